// Bit-history states: one byte summarising the bits seen in a context (counts
// of zeros and ones, and their order while the counts are small), advanced
// through a constant table of 253 states. Rows 253..255 are all zero: a state
// read from an unrelated byte may land there; it has zero counts and moves to 0.
#pragma once

#include <cstdint>

#include "modelling/bits.h"
#include "modelling/lagged_random.h"

namespace lomix {

namespace HistoryStateTable {
// Row s: next state after a 0, after a 1, count of zeros, count of ones.
extern const std::uint8_t rows[256][4];
inline int next(int state, int bit) { return rows[state][bit]; }
inline int zeros(int state) { return rows[state][2]; }
inline int ones(int state) { return rows[state][3]; }
}  // namespace HistoryStateTable

// The table's next state, damped: a move to a state of 204 or more draws one
// random word and is undone to the state four below unless the word's low
// 32-k bits are all zero, k = (452 - ns) >> 3.
inline int advanceState(int state, int bit, LaggedRandom& random) {
  int ns = HistoryStateTable::next(state, bit);
  if (ns >= 204) {
    const std::uint32_t r = random.next();
    const int k = (452 - ns) >> 3;
    if ((r << k) != 0) ns -= 4;
  }
  return ns;
}

// Adaptive probability (16-bit, chance of a 1) per bit-history state. The
// caller updates with the coded bit, then reads the next state.
class HistoryMap {
 public:
  HistoryMap() { init(); }
  // Starts every state at (ones + 1) / (zeros + ones + 2), one-sided counts
  // weighted by 128.
  void init();
  // Trains the entry read last toward the bit.
  void update(int bit) {
    const int t = probability_[last_];
    probability_[last_] = static_cast<std::uint16_t>(t + shiftRightArithmetic((bit != 0 ? 65790 : 0) - t, 8));
  }
  int read(int state) {
    last_ = state;
    return probability_[state];
  }
  int probability(int state) const { return probability_[state]; }

 private:
  int last_ = 0;
  std::uint16_t probability_[256];
};

}  // namespace lomix
