// A hash table of 4-byte records (16-bit checksum, 8-bit count with 0 for
// empty, the byte that followed) remembering which byte followed a context
// and how many times in a row. A bucket is the 7 records from the hash's index
// on, not wrapped at the end: 6 spare records follow the table.
#pragma once

#include <cstdint>

#include "modelling/aligned_array.h"
#include "modelling/prefetch.h"

namespace lomix {

class RunTable {
 public:
  // records: a power of two. Counted 4*records + 64 bytes. The current record
  // becomes the one for hash 0.
  void create(MemoryMeter& meter, std::uint32_t records);

  // The record for h, moved to the front of its bucket (index of its first
  // byte in the table). Replaces the lower-count of the last two records when
  // the bucket has no match and no empty record.
  std::uint32_t lookup(std::uint32_t h);

  // Counts c after the current record (restarting at 1 on a different byte),
  // then makes the record for h current.
  void next(int c, std::uint32_t h);

  // Asks for the bucket lookup(h) reads (a speed hint only): 28 bytes, which
  // may end in the next line.
  void prefetch(std::uint32_t h) const {
    const std::uint8_t* bucket = bytes_.data() + static_cast<std::size_t>(firstRecord(h)) * 4;
    prefetchLine(bucket);
    prefetchLine(bucket + 27);
  }

  int count() const { return bytes_[current_ + 2]; }
  int byte() const { return bytes_[current_ + 3]; }
  std::uint32_t current() const { return current_; }
  std::uint8_t* bytes() { return bytes_.data(); }
  std::uint32_t records() const { return mask_ + 1; }

  static constexpr int kSpareRecords = 6;

 private:
  // The index of the first record of h's bucket.
  std::uint32_t firstRecord(std::uint32_t h) const { return (h * 7u) & mask_; }

  AlignedArray<std::uint8_t> bytes_;
  std::uint32_t mask_ = 0;
  std::uint32_t current_ = 0;  // byte offset of the current record
};

}  // namespace lomix
