// Secondary estimation: per context a piecewise-linear curve of 33 points over
// the logit domain. A read interpolates the curve at the logit of a
// probability; the following update moves the two points it used toward the
// bit. The entries are 16-bit probabilities (times 65536).
#pragma once

#include <cstdint>

#include "modelling/aligned_array.h"
#include "modelling/bits.h"

namespace lomix {

class SseMap {
 public:
  // n contexts of 33 entries (n*66 counted bytes), each curve = logistic*16.
  void create(MemoryMeter& meter, int contexts);

  // s in -2047..2047, context 0..n-1; returns a 12-bit probability.
  int read(int s, int context) {
    index_ = ((s + 2048) >> 7) + context * 33;
    const int w = s & 127;
    return (entries_[index_] * (128 - w) + entries_[index_ + 1] * w) >> 11;
  }

  // Trains the two entries of the last read toward the bit at shift `rate`.
  void update(int bit, int rate) {
    const int target = bit * 65536 + (bit << rate) - 2 * bit;
    std::uint16_t* e = &entries_[index_];
    e[0] = static_cast<std::uint16_t>(e[0] + shiftRightArithmetic(target - e[0], rate));
    e[1] = static_cast<std::uint16_t>(e[1] + shiftRightArithmetic(target - e[1], rate));
  }

  // Asks for the context's curve (66 bytes, up to two cache lines) to be
  // brought in; a read of it follows later.
  void prefetch(int context) const {
    const char* row = reinterpret_cast<const char*>(entries_.data() + static_cast<std::size_t>(context) * 33);
    __builtin_prefetch(row);
    __builtin_prefetch(row + 65);
  }

  int contexts() const { return contexts_; }
  int entry(int i) const { return entries_[i]; }
  int lastIndex() const { return index_; }

 private:
  int index_ = 0;
  int contexts_ = 0;
  AlignedArray<std::uint16_t> entries_;
};

}  // namespace lomix
