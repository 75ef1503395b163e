// BitPredictor: the SSE context hashes, the miss registers and score, the
// update rate, and the counted memory of a whole run.
#include "coding/bit_predictor.h"

#include <gtest/gtest.h>

#include "coding/run_context.h"

namespace lomix {
namespace {

// Fixed values pin the hash, because a changed context would change the predictions and so the
// coded bytes. The loops then check that results stay below 65536, the number of contexts in
// stages 2 to 6. The partial byte starts at 1, its value before any bit of a byte is known.
TEST(BitPredictor, HashLastThreeBytes) {
  const struct { int b, m1, m2, c0, context; } cases[] = {{101, 104, 116, 1, 26156}, {0, 0, 0, 1, 2}};
  for (const auto& c : cases) EXPECT_EQ(BitPredictor::hashLastThreeBytes(c.b, c.m1, c.m2, c.c0), c.context);
  for (int b = 0; b < 256; b += 3) {
    for (int c0 = 1; c0 < 256; c0 += 5) ASSERT_LT(BitPredictor::hashLastThreeBytes(b, 255 - b, b ^ 0x5A, c0), 65536);
  }
}

// The range runs past 65535, so values wider than 16 bits must also give a context below 65536.
TEST(BitPredictor, HashHistoryValue) {
  const struct {
    std::uint32_t v;
    int c0, context;
  } cases[] = {{0, 1, 46603}, {65535, 1, 6418}};
  for (const auto& c : cases) EXPECT_EQ(BitPredictor::hashHistoryValue(c.v, c.c0), c.context);
  for (std::uint32_t v = 0; v < 0x40000; v += 977) ASSERT_LT(BitPredictor::hashHistoryValue(v, 200), 65536);
}

// The score is half the sum, rounded down, and at most 15: 23 gives 11, 10 gives 5 and 7 gives 3.
TEST(BitPredictor, MissScore) {
  const struct {
    std::uint32_t history;
    int count, score;
  } cases[] = {
      {0xA5, 3, 11},                // 3 + 6 + 0 + 3 + 2 + 8 + 1 = 23
      {0x1FFF, 13, 15},             // capped
      {0, 0, 0},        {1, 1, 5},  // 1 + 8 + 1 = 10
      {0x180, 2, 3},                // bits 7 and 8: 2 + 2*2 + 1 = 7
  };
  for (const auto& c : cases) EXPECT_EQ(BitPredictor::missScore(c.history, c.count), c.score) << c.history;
}

// Both limits belong to the lower rate: 4718592 is 4.5 times 2^20 and still gives 6, one more
// gives 7. The second limit is 14.5 times 2^20.
TEST(BitPredictor, SseRateSteps) {
  const struct { int bytePosition, rate; } cases[] = {{0, 6}, {4718592, 6}, {4718593, 7}, {15204352, 7}, {15204353, 8}};
  for (const auto& c : cases) EXPECT_EQ(BitPredictor::sseRate(c.bytePosition), c.rate) << c.bytePosition;
}

// The error is the prediction itself for a 0 and 4095 minus the prediction for a 1. A miss starts
// at 1104, a big miss at 1792.
TEST(BitPredictor, MissThresholdsUseThePredictionOfTheCodedBit) {
  const struct {
    int prediction, bit;
    bool miss, bigMiss;
  } cases[] = {
      {2304, 1, true, false},  // err 1791
      {2303, 1, true, true},   // err 1792
      {1104, 0, true, false}, {1103, 0, false, false}, {1792, 0, true, true}, {4095, 1, false, false},
  };
  for (const auto& c : cases) {
    RunContext run(1);
    BitPredictor& p = run.predictor();
    p.prediction = c.prediction;
    p.update(c.bit);
    // The newest bit's result is in the lowest position of each register.
    EXPECT_EQ(p.missHistory() & 1, c.miss ? 1u : 0u) << c.prediction << "/" << c.bit;
    EXPECT_EQ(p.bigMissHistory() & 1, c.bigMiss ? 1u : 0u) << c.prediction << "/" << c.bit;
    EXPECT_EQ(p.bigMissCount(), c.bigMiss ? 1 : 0);
  }
}

// The count climbs by one up to 13 and then stays, as each new miss pushes an old one out of the
// window.
TEST(BitPredictor, BigMissCountCoversThirteenBits) {
  RunContext run(1);
  BitPredictor& p = run.predictor();
  for (int i = 0; i < 40; ++i) {
    // Set again in each pass because update() replaces it with the prediction for the next bit.
    p.prediction = 4095;  // every 0 is a big miss
    p.update(0);
    EXPECT_EQ(p.bigMissCount(), i + 1 < 13 ? i + 1 : 13);
    ASSERT_GE(p.prediction, 0);
    ASSERT_LE(p.prediction, 4095);
  }
}

TEST(BitPredictor, FirstUpdateTrainsContextZeroOfEveryStage) {
  RunContext run(1);
  run.predictor().update(1);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_GT(run.predictor().stage(k).entry(0), 0) << k;
    EXPECT_EQ(run.predictor().stage(k).contexts(), k == 1 ? 256 : 65536);
  }
}

TEST(RunContext, MemoryPeakIsTheCountedSumOfTheTables) {
  // History, SSE maps (21,643,776), mixer, order map, run tables, match table.
  const struct {
    int level;
    std::int64_t peak;
  } cases[] = {{1, 37062536}, {2, 42960776}, {3, 54757256}};
  for (const auto& c : cases) {
    RunContext run(c.level);
    // Until the first update only the history is counted, 2^20 bytes at level 1; the update brings
    // in the other tables.
    EXPECT_EQ(run.memoryPeak(), std::int64_t{1} << (19 + c.level)) << "before the first bit";
    run.predictor().update(0);
    EXPECT_EQ(run.memoryPeak(), c.peak) << c.level;
  }
}

}  // namespace
}  // namespace lomix
