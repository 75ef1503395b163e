// Per-component cycle counts of the bit predictor, for bench/component_timers.sh.
// Compiled in only with -DLOMIX_COMPONENT_TIMERS=1; otherwise LOMIX_TIME
// expands to nothing and the build is unchanged. The counts are global (one
// run at a time) and read the time-stamp counter, so they include stalls.
#pragma once

#include <cstdint>

#if defined(LOMIX_COMPONENT_TIMERS) && LOMIX_COMPONENT_TIMERS
#include <x86intrin.h>
#endif

namespace lomix::timers {

enum Component {
  kMatch,          // the match predictor
  kByteContexts,   // setting every model's contexts at the byte start
  kHashedMaps,     // the hashed context maps' per-bit work
  kRunsSelectors,  // run tables, boosts, text direct maps and selector values
  kMixer,          // training, weight prefetch and dot products
  kPredictor,      // a whole bit: the predictor's update with the SSE stages
  kComponents
};

// Cycles by component and by the bit position predicted (kPredictor: whole bits).
struct Totals {
  std::uint64_t cycles[kComponents][8] = {};
  std::uint64_t bits[8] = {};
  int position = 0;  // of the bit being predicted
};

inline Totals& totals() {
  static Totals t;
  return t;
}

#if defined(LOMIX_COMPONENT_TIMERS) && LOMIX_COMPONENT_TIMERS
class Scope {
 public:
  explicit Scope(Component c) : component_(c), start_(__rdtsc()) {}
  ~Scope() { totals().cycles[component_][totals().position] += __rdtsc() - start_; }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  Component component_;
  std::uint64_t start_;
};

class BitScope {
 public:
  explicit BitScope(int position) : position_(position & 7), start_(__rdtsc()) { totals().position = position_; }
  ~BitScope() {
    totals().cycles[kPredictor][position_] += __rdtsc() - start_;
    ++totals().bits[position_];
  }
  BitScope(const BitScope&) = delete;
  BitScope& operator=(const BitScope&) = delete;

 private:
  int position_;
  std::uint64_t start_;
};

#define LOMIX_TIMER_JOIN2(a, b) a##b
#define LOMIX_TIMER_JOIN(a, b) LOMIX_TIMER_JOIN2(a, b)
#define LOMIX_TIME(component) ::lomix::timers::Scope LOMIX_TIMER_JOIN(lomixTimer, __LINE__)(::lomix::timers::component)
#define LOMIX_TIME_BIT(position) ::lomix::timers::BitScope LOMIX_TIMER_JOIN(lomixBitTimer, __LINE__)(position)
#define LOMIX_TIMERS_ON 1
#else
#define LOMIX_TIME(component) static_cast<void>(0)
#define LOMIX_TIME_BIT(position) static_cast<void>(0)
#define LOMIX_TIMERS_ON 0
#endif

}  // namespace lomix::timers
