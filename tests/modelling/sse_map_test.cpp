// SseMap: interpolation between two control points and their training.
#include "modelling/sse_map.h"

#include <gtest/gtest.h>

#include "modelling/numeric_tables.h"

namespace lomix {
namespace {

// Checks the curves of SseMap, each made of 33 two-byte entries per context. A read selects two
// neighbouring entries and blends them, and the next update trains that same pair, so a test has
// to read before it can train a chosen place. Fresh entries follow logistic at steps of 128,
// scaled by 16.
TEST(SseMap, FreshCurveIsLogisticTimesSixteen) {
  MemoryMeter meter;
  SseMap map;
  map.create(meter, 3);
  EXPECT_EQ(meter.total(), 3 * 66);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(map.entry(c * 33 + 0), 0);
    EXPECT_EQ(map.entry(c * 33 + 16), 32752);
    EXPECT_EQ(map.entry(c * 33 + 32), 65520);
    EXPECT_EQ(map.entry(c * 33 + 17), logistic(128) * 16);
  }
}

TEST(SseMap, ReadPicksTwoEntriesAndWeights) {
  MemoryMeter meter;
  SseMap map;
  map.create(meter, 4);
  // The expected values follow from s + 2048: its high bits give the entry, its low 7 bits the
  // weight of the next one. For s = -1 that is 2047, so entry 15 and weight 127. The weights add
  // up to 128, hence the shift by 11 from 16-bit entries to a 12-bit result.
  const struct {
    int s, context, index, expected;
  } cases[] = {
      {-2047, 0, 0, (0 * 127 + 32 * 1) >> 11},                        // entries 0 and 1, w = 1
      {0, 0, 16, 2047},                                               // entry 16 alone
      {2047, 0, 31, (4093 * 16 * 1 + 65520 * 127) >> 11},             // entries 31 and 32, w = 127
      {1, 2, 2 * 33 + 16, (32752 * 127 + logistic(128) * 16) >> 11},  // logit(2048) = 1: w = 1
      {-1, 3, 3 * 33 + 15, (logistic(-128) * 16 * 1 + 32752 * 127) >> 11},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map.read(c.s, c.context), c.expected) << c.s;
    EXPECT_EQ(map.lastIndex(), c.index) << c.s;
  }
}

TEST(SseMap, FirstUpdateTrainsEntriesZeroAndOneOfContextZero) {
  MemoryMeter meter;
  SseMap map;
  map.create(meter, 2);
  map.update(1, 3);
  // target 65536 + 8 - 2 = 65542
  EXPECT_EQ(map.entry(0), (65542 - 0) >> 3);
  EXPECT_EQ(map.entry(1), 32 + ((65542 - 32) >> 3));
  EXPECT_EQ(map.entry(2), 48);
}

TEST(SseMap, UpdateStaysWithinSixteenBitsAtEveryRate) {
  for (int rate = 3; rate <= 9; ++rate) {
    MemoryMeter meter;
    SseMap map;
    map.create(meter, 1);
    map.read(2047, 0);
    for (int i = 0; i < 20000; ++i) {
      // For bit 1 the target is 65536 + 2^rate - 2, so an entry at 65534 still gains 1, while at
      // 65535 the shifted difference is 0 and it stops short of overflowing.
      map.update(1, rate);
      ASSERT_LE(map.entry(32), 65535) << rate;
    }
    EXPECT_EQ(map.entry(31), 65535) << rate;
    EXPECT_EQ(map.entry(32), 65535) << rate;
    for (int i = 0; i < 20000; ++i) map.update(0, rate);
    EXPECT_EQ(map.entry(31), 0) << rate;
    EXPECT_EQ(map.entry(32), 0) << rate;
  }
}

}  // namespace
}  // namespace lomix
