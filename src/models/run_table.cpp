/*
 * Keeps the last following byte and its run length per context hash, with recently used records at
 * the front of a bucket. next must settle the current record before it calls lookup, which may
 * move records.
 */
#include "models/run_table.h"

#include <cstring>

namespace lomix {

namespace {
inline std::uint16_t checksumAt(const std::uint8_t* r) { return static_cast<std::uint16_t>(r[0] | (r[1] << 8)); }
inline void setChecksum(std::uint8_t* r, std::uint16_t chk) {
  r[0] = static_cast<std::uint8_t>(chk & 255);
  r[1] = static_cast<std::uint8_t>(chk >> 8);
}
}  // namespace

void RunTable::create(MemoryMeter& meter, std::uint32_t records) {
  bytes_.create(meter, static_cast<std::size_t>(records) * 4, kSpareRecords * 4, 64);
  mask_ = records - 1;
  current_ = lookup(0);
}

std::uint32_t RunTable::lookup(std::uint32_t h) {
  const std::uint16_t chk = static_cast<std::uint16_t>(((h >> 16) ^ h) & 0xFFFFu);
  const std::uint32_t first = firstRecord(h);
  std::uint8_t* bucket = &bytes_[static_cast<std::size_t>(first) * 4];
  int taken = -1;
  std::uint8_t record[4];
  for (int j = 0; j < 7; ++j) {
    std::uint8_t* r = bucket + 4 * j;
    if (r[2] == 0) {
      setChecksum(r, chk);
      taken = j;
      break;
    }
    if (checksumAt(r) == chk) {
      taken = j;
      break;
    }
  }
  if (taken >= 0) {
    std::memcpy(record, bucket + 4 * taken, 4);
  } else {
    // All seven records hold other checksums: record 5 goes only if its count is below record 6's,
    // so a tie drops record 6.
    taken = bucket[4 * 6 + 2] > bucket[4 * 5 + 2] ? 5 : 6;
    setChecksum(record, chk);
    record[2] = 0;
    record[3] = 0;
  }
  if (taken > 0) {
    // A hit at 2 shifts records 0 and 1 to 1 and 2, then goes to 0.
    std::memmove(bucket + 4, bucket, static_cast<std::size_t>(4 * taken));
    std::memcpy(bucket, record, 4);
  }
  return first * 4;
}

void RunTable::next(int c, std::uint32_t h) {
  std::uint8_t* r = &bytes_[current_];
  if (r[2] == 0 || r[3] != c) {
    r[2] = 1;
    r[3] = static_cast<std::uint8_t>(c);
  } else if (r[2] < 255) {
    // Stops at 255, since wrapping to 0 would mark the record empty.
    ++r[2];
  }
  current_ = lookup(h);
}

}  // namespace lomix
