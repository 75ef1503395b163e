// Every byte coded in the run, in a circular buffer of 2^(19+level) bytes:
// stream byte k lives at index k & (size - 1). Positions below 0 wrap the
// same way (two's complement), so any 32-bit position names a byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "modelling/aligned_array.h"

namespace lomix {

class HistoryBuffer {
 public:
  void create(MemoryMeter& meter, std::size_t size) {
    bytes_.create(meter, size, 0, 0, TableAccess::kSequential);
    mask_ = static_cast<std::uint32_t>(size - 1);
  }
  std::uint32_t size() const { return mask_ + 1; }
  // The byte at stream position `position` modulo the size.
  std::uint8_t at(std::uint32_t position) const { return bytes_[position & mask_]; }
  void put(std::uint32_t position, std::uint8_t b) { bytes_[position & mask_] = b; }

 private:
  AlignedArray<std::uint8_t> bytes_;
  std::uint32_t mask_ = 0;
};

}  // namespace lomix
