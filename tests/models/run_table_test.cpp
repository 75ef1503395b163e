// RunTable: move-to-front buckets of 7 records, replacement, and the spare
// records past the end of the table.
#include "models/run_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace lomix {
namespace {

struct Record {
  int checksum, count, byte;
};

Record recordAt(RunTable& t, std::uint32_t index) {
  const std::uint8_t* r = t.bytes() + 4 * index;
  return {r[0] | (r[1] << 8), r[2], r[3]};
}

std::uint16_t checksumOf(std::uint32_t h) { return static_cast<std::uint16_t>(((h >> 16) ^ h) & 0xFFFF); }

// A hash whose bucket starts at record `index` (h*7 = index mod records),
// varied by `salt` in the checksum bits.
std::uint32_t hashForIndex(std::uint32_t index, std::uint32_t records, std::uint32_t salt) {
  // 7 * 0xB6DB6DB7 = 1 mod 2^32
  std::uint32_t h = (index + salt * records) * 0xB6DB6DB7u;
  return h;
}

TEST(RunTable, CreationClaimsRecordZeroForHashZero) {
  MemoryMeter meter;
  RunTable t;
  t.create(meter, 1024);
  EXPECT_EQ(meter.total(), 4 * 1024 + 64);
  EXPECT_EQ(t.current(), 0u);
  EXPECT_EQ(t.count(), 0);
  EXPECT_EQ(t.byte(), 0);
}

TEST(RunTable, NextCountsRepeatsAndRestarts) {
  MemoryMeter meter;
  RunTable t;
  t.create(meter, 1024);
  const struct { int byte, count; } steps[] = {{'a', 1}, {'a', 2}, {'a', 3}, {'b', 1}, {'b', 2}};
  for (const auto& s : steps) {
    const std::uint32_t before = t.current();
    t.next(s.byte, 0);  // the same hash: the same record stays current
    EXPECT_EQ(t.current(), before);
    EXPECT_EQ(t.count(), s.count);
    EXPECT_EQ(t.byte(), s.byte);
  }
  for (int i = 0; i < 300; ++i) t.next('b', 0);
  EXPECT_EQ(t.count(), 255);
}

TEST(RunTable, LookupMovesTheRecordToTheFront) {
  MemoryMeter meter;
  RunTable t;
  t.create(meter, 1024);
  const std::uint32_t base = 100;
  std::uint32_t h[3];
  for (std::uint32_t s = 0; s < 3; ++s) h[s] = hashForIndex(base, 1024, s + 1);
  for (std::uint32_t s = 0; s < 3; ++s) {
    ASSERT_EQ((h[s] * 7u) & 1023u, base);
    EXPECT_EQ(t.lookup(h[s]), 4 * base);
    t.bytes()[4 * base + 2] = static_cast<std::uint8_t>(10 + s);  // give it a count
  }
  // Bucket now holds h2, h1, h0. Looking up h0 brings it to the front.
  t.lookup(h[0]);
  const int expected[3] = {0, 2, 1};
  for (int j = 0; j < 3; ++j) {
    const Record r = recordAt(t, base + static_cast<std::uint32_t>(j));
    EXPECT_EQ(r.checksum, checksumOf(h[expected[j]])) << j;
    EXPECT_EQ(r.count, 10 + expected[j]) << j;
  }
}

TEST(RunTable, FullBucketReplacesTheLowerCountOfTheLastTwo) {
  const struct {
    int count5, count6;
    int dropped;  // slot whose record goes
  } cases[] = {{3, 7, 5}, {7, 3, 6}, {4, 4, 6}};
  for (const auto& c : cases) {
    MemoryMeter meter;
    RunTable t;
    t.create(meter, 1024);
    const std::uint32_t base = 40;
    for (int j = 0; j < 7; ++j) {
      std::uint8_t* r = t.bytes() + 4 * (base + static_cast<std::uint32_t>(j));
      r[0] = static_cast<std::uint8_t>(j);
      r[1] = 0xAB;  // checksums that no lookup below has
      r[2] = static_cast<std::uint8_t>(j == 5 ? c.count5 : j == 6 ? c.count6 : 20 + j);
      r[3] = static_cast<std::uint8_t>('a' + j);
    }
    const std::uint32_t h = hashForIndex(base, 1024, 9);
    ASSERT_NE(checksumOf(h) >> 8, 0xAB);
    t.lookup(h);
    const Record front = recordAt(t, base);
    EXPECT_EQ(front.checksum, checksumOf(h));
    EXPECT_EQ(front.count, 0);
    EXPECT_EQ(front.byte, 0);
    // The others shift up by one place, the dropped record disappears.
    std::vector<int> bytes;
    for (std::uint32_t j = 1; j < 7; ++j) bytes.push_back(recordAt(t, base + j).byte);
    std::vector<int> expected;
    for (int j = 0; j < 7; ++j) {
      if (j != c.dropped) expected.push_back('a' + j);
    }
    EXPECT_EQ(bytes, expected) << c.count5 << "/" << c.count6;
  }
}

TEST(RunTable, BucketAtTheEndUsesTheSpareRecords) {
  MemoryMeter meter;
  RunTable t;
  const std::uint32_t records = 256;
  t.create(meter, records);
  const std::uint32_t last = records - 1;
  std::uint32_t h[7];
  for (std::uint32_t s = 0; s < 7; ++s) {
    h[s] = hashForIndex(last, records, s + 1);
    EXPECT_EQ(t.lookup(h[s]), 4 * last);
    t.bytes()[4 * last + 2] = 1;
    t.bytes()[4 * last + 3] = static_cast<std::uint8_t>('0' + s);
  }
  // Seven records, six of them past the end, all readable again.
  for (std::uint32_t j = 0; j < 7; ++j) EXPECT_EQ(recordAt(t, last + j).byte, '0' + 6 - static_cast<int>(j)) << j;
  t.lookup(h[0]);
  EXPECT_EQ(recordAt(t, last).byte, '0');
  // The table does not wrap: record 0 is still the one of hash 0.
  EXPECT_EQ(recordAt(t, 0).checksum, 0);
  EXPECT_EQ(recordAt(t, 0).count, 0);
}

}  // namespace
}  // namespace lomix
