#include "modelling/history_state.h"

#include <cstring>

namespace lomix {

namespace {

// The starting probabilities, the same for every map: computed once.
struct StartingProbabilities {
  std::uint16_t value[256];
  StartingProbabilities() {
    for (int s = 0; s < 256; ++s) {
      int a = HistoryStateTable::zeros(s);
      int b = HistoryStateTable::ones(s);
      if (a == 0) b *= 128;
      if (b == 0) a *= 128;
      value[s] = static_cast<std::uint16_t>(((b + 1) * 65536) / (a + b + 2));
    }
  }
};

}  // namespace

void HistoryMap::init() {
  static const StartingProbabilities kStart;
  std::memcpy(probability_, kStart.value, sizeof probability_);
}

}  // namespace lomix
