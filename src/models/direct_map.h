// A table of adaptive probabilities indexed directly by a small context and
// the partial byte: each context owns a block of 256 16-bit entries (chance of
// a 1 times 65536, all 32768 at start), one per partial-byte value. Per bit the
// entry read for the previous bit is trained and the entry for the next bit
// gives one mixer input. Entries stay within 256..65281.
#pragma once

#include <cstdint>

#include "modelling/aligned_array.h"
#include "modelling/bits.h"
#include "modelling/logit_mixer.h"
#include "modelling/numeric_tables.h"

namespace lomix {

class DirectMap {
 public:
  // entries: a multiple of 256 (counted 2*entries bytes, no alignment).
  void create(MemoryMeter& meter, std::uint32_t entries);

  // Chooses the block of the context; only the low bits of cx that fit in
  // entries/256 blocks are used.
  void setContext(std::uint32_t cx) { base_ = (cx * 256u) & (entries_ - 256u); }

  // Trains the entry read last with codedBit, then reads the entry of
  // partialByte in the current block and returns its logit / 4 (next) or
  // adds it to the mixer (mix).
  int next(int codedBit, int partialByte) {
    const int t = table_[current_];
    // +256 rounds so that a 0 leaves 256 and a 1 leaves 65281 unchanged.
    table_[current_] = static_cast<std::uint16_t>(t + shiftRightArithmetic(codedBit * 65536 - t + 256, 9));
    current_ = base_ + static_cast<std::uint32_t>(partialByte);
    return stretchedInput(table_[current_]);
  }
  void mix(LogitMixer& mixer, int codedBit, int partialByte) { mixer.add(next(codedBit, partialByte)); }

  std::uint32_t entries() const { return entries_; }
  std::uint32_t base() const { return base_; }
  std::uint32_t current() const { return current_; }
  int entry(std::uint32_t i) const { return table_[i]; }

 private:
  AlignedArray<std::uint16_t> table_;
  std::uint32_t entries_ = 0;
  std::uint32_t base_ = 0;
  std::uint32_t current_ = 0;
};

}  // namespace lomix
