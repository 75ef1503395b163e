/*
 * Keeps one process-wide shift in a relaxed atomic, clamped on writing to
 * 0..kMaxReducedTableShift: 20 is stored as 16, -1 as 0.
 */
#include "platform/reduced_tables.h"

#include <algorithm>
#include <atomic>

namespace lomix::internal {

namespace {
std::atomic<int> g_shift{0};
}  // namespace

void setReducedTableShift(int shift) {
  g_shift.store(std::clamp(shift, 0, kMaxReducedTableShift), std::memory_order_relaxed);
}

int reducedTableShift() { return g_shift.load(std::memory_order_relaxed); }

}  // namespace lomix::internal
