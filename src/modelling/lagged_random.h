// The run's one pseudo-random sequence: a lagged XOR generator over 64 words
// (taps 24 and 9 behind/ahead of the index). Drawn only by the bit-history
// update, so encoder and decoder draw the same words in the same order.
#pragma once

#include <cstdint>

namespace lomix {

class LaggedRandom {
 public:
  LaggedRandom();  // seeded; the first next() gives 2423102128
  std::uint32_t next() {
    ++index_;
    words_[index_ & 63] = words_[(index_ - 24) & 63] ^ words_[(index_ + 9) & 63];
    return words_[index_ & 63];
  }
  std::uint32_t word(int i) const { return words_[i & 63]; }
  std::uint32_t draws() const { return index_; }  // modulo 2^32

 private:
  std::uint32_t words_[64];
  std::uint32_t index_ = 0;  // wraps modulo 2^32; only its low 6 bits matter
};

}  // namespace lomix
