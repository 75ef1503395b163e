/*
 * Remembers across calls which entry gave the last prediction, so that each call first trains that
 * entry with the bit since coded and only then moves on.
 */
#include "models/direct_map.h"

#include "modelling/bits.h"
#include "modelling/numeric_tables.h"

namespace lomix {

void DirectMap::create(MemoryMeter& meter, std::uint32_t entries) {
  table_.create(meter, entries);
  entries_ = entries;
  for (std::uint32_t i = 0; i < entries; ++i) table_[i] = 32768;
  base_ = 0;
  current_ = 0;
}

void DirectMap::mix(LogitMixer& mixer, int codedBit, int partialByte) {
  const int t = table_[current_];
  // +256 rounds so that a 0 leaves 256 and a 1 leaves 65281 unchanged.
  table_[current_] = static_cast<std::uint16_t>(t + shiftRightArithmetic(codedBit * 65536 - t + 256, 9));
  current_ = base_ + static_cast<std::uint32_t>(partialByte);
  // The shift by 4 makes the 12-bit index of logit: an untrained 32768 becomes 2048, whose logit 1
  // gives the input 0.
  mixer.add(shiftRightArithmetic(logit(table_[current_] >> 4), 2));
}

}  // namespace lomix
