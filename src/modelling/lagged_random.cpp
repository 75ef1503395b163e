/*
 * Seeds the 64 words from two constants, so each generator starts alike.
 */
#include "modelling/lagged_random.h"

namespace lomix {

LaggedRandom::LaggedRandom() {
  words_[0] = 123456789u;
  words_[1] = 987654321u;
  for (int i = 2; i < 64; ++i) words_[i] = ((words_[i - 2] * 23u) >> 4) + words_[i - 1] * 11u;
}

}  // namespace lomix
