/*
 * Keeps a fixed table of file names that a signal handler can walk without allocating or locking.
 * Registration fills a free slot, unregistering frees it, and the handler unlinks what is still
 * active and then lets the signal end the process.
 */
#include "platform/interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <initializer_list>

namespace lomix::platform {

namespace {

struct Unfinished {
  volatile std::sig_atomic_t active = 0;
  int directoryFd = AT_FDCWD;
  char name[4096] = {};
};

constexpr int kSlots = 4;
Unfinished slots[kSlots];

void removeAndEnd(int signal) {
  for (Unfinished& slot : slots) {
    if (slot.active) ::unlinkat(slot.directoryFd, slot.name, 0);
  }
  std::signal(signal, SIG_DFL);
  // The signal is blocked while its handler runs, so this one stays pending and ends the process
  // by the default action once the handler returns.
  std::raise(signal);
}

}  // namespace

void installInterruptCleanup() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = removeAndEnd;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous;
    // A signal the caller ignores (nohup, a background job) stays ignored.
    if (::sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
  std::signal(SIGXFSZ, SIG_IGN);
}

int registerUnfinished(int directoryFd, const char* name) {
  const std::size_t length = std::strlen(name);
  for (int i = 0; i < kSlots; ++i) {
    Unfinished& slot = slots[i];
    if (slot.active || length >= sizeof slot.name) continue;
    slot.directoryFd = directoryFd;
    std::memcpy(slot.name, name, length + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // Set last: a handler that sees the slot active must find the whole name, and the fence keeps
    // the compiler from moving the copy below this store.
    slot.active = 1;
    return i;
  }
  return -1;
}

void unregisterUnfinished(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  slots[slot].active = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace lomix::platform
