/*
 * Fills the starting probabilities of the bit-history states from their counts of zeros and ones.
 */
#include "modelling/history_state.h"

namespace lomix {

void HistoryMap::init() {
  for (int s = 0; s < 256; ++s) {
    int a = HistoryStateTable::zeros(s);
    int b = HistoryStateTable::ones(s);
    // Zeros 0, ones 1: b becomes 128 and the entry 129 * 65536 / 130 = 65031.
    if (a == 0) b *= 128;
    if (b == 0) a *= 128;
    probability_[s] = static_cast<std::uint16_t>(((b + 1) * 65536) / (a + b + 2));
  }
}

}  // namespace lomix
