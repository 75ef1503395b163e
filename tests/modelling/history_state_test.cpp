// Bit-history states, the damping of advanceState and HistoryMap.
#include "modelling/history_state.h"

#include <gtest/gtest.h>

namespace lomix {
namespace {

// Checks the bit-history table, the random damping of its moves, and the map from states to 16-bit
// probabilities. The table supplies the undamped next state, against which the result of
// advanceState is judged. Copies of the random generator, taken before a call, show how many draws
// that call made and which value it saw. In the HistoryMap tests, read selects an entry and the
// following updates train it.
int drawsMade(const LaggedRandom& before, const LaggedRandom& after) {
  return static_cast<int>(after.draws() - before.draws());
}

TEST(HistoryStateTable, CountsAndTransitionsAtTheEnds) {
  const struct {
    int state, on0, on1, zeros, ones;
  } rows[] = {{0, 1, 2, 0, 0},        {1, 3, 5, 1, 0},        {2, 4, 6, 0, 1},        {200, 120, 204, 0, 28},
              {204, 120, 208, 0, 29}, {249, 249, 135, 41, 0}, {252, 140, 252, 0, 41}, {253, 0, 0, 0, 0},
              {254, 0, 0, 0, 0},      {255, 0, 0, 0, 0}};
  for (const auto& r : rows) {
    EXPECT_EQ(HistoryStateTable::next(r.state, 0), r.on0) << r.state;
    EXPECT_EQ(HistoryStateTable::next(r.state, 1), r.on1) << r.state;
    EXPECT_EQ(HistoryStateTable::zeros(r.state), r.zeros) << r.state;
    EXPECT_EQ(HistoryStateTable::ones(r.state), r.ones) << r.state;
  }
  // No state leads past 252, so states 253 to 255 are never reached by a transition; their own
  // rows lead back to 0.
  for (int s = 0; s < 256; ++s) {
    ASSERT_LE(HistoryStateTable::next(s, 0), 252);
    ASSERT_LE(HistoryStateTable::next(s, 1), 252);
    ASSERT_LE(HistoryStateTable::zeros(s) + HistoryStateTable::ones(s), 42) << s;
  }
}

TEST(AdvanceState, DrawsOnlyForNextStatesFrom204) {
  for (int s = 0; s < 256; ++s) {
    for (int bit = 0; bit < 2; ++bit) {
      LaggedRandom random;
      random.next();  // any point of the sequence
      const LaggedRandom before = random;
      const int ns = advanceState(s, bit, random);
      const int plain = HistoryStateTable::next(s, bit);
      ASSERT_EQ(drawsMade(before, random), plain >= 204 ? 1 : 0) << s << " on " << bit;
      // State 200 on a 1 has plain next state 204, so one draw decides between 204 and 200; on a 0
      // it goes to 120 with no draw and no choice.
      ASSERT_TRUE(ns == plain || (plain >= 204 && ns == plain - 4)) << s << " on " << bit;
    }
  }
}

TEST(AdvanceState, DampingKeepsTheMoveOnlyWhenTheLowBitsAreZero) {
  // State 200 on a 1 goes to 204 (k = 31: bit 0 decides), 204 to 208 (k = 30:
  // bits 0 and 1 decide). Find draws with the wanted low bits in the sequence.
  const struct {
    int state;
    std::uint32_t lowMask;
    int kept;
  } cases[] = {{200, 1u, 204}, {204, 3u, 208}, {244, 0x7Fu, 248}};
  for (const auto& c : cases) {
    int keptSeen = 0, undoneSeen = 0;
    LaggedRandom random;
    for (int i = 0; i < 4000; ++i) {
      // Drawing from a copy reveals the value advanceState is about to use while leaving random at
      // the same point.
      LaggedRandom peek = random;
      const std::uint32_t r = peek.next();
      const int ns = advanceState(c.state, 1, random);
      if ((r & c.lowMask) == 0) {
        ASSERT_EQ(ns, c.kept) << c.state << " draw " << r;
        ++keptSeen;
      } else {
        ASSERT_EQ(ns, c.kept - 4) << c.state << " draw " << r;
        ++undoneSeen;
      }
    }
    // With mask 0x7F only about one draw in 128 keeps the move, roughly 31 of 4000; the counters
    // prove that both branches were exercised.
    EXPECT_GT(keptSeen, 0) << c.state;
    EXPECT_GT(undoneSeen, 0) << c.state;
  }
}

TEST(AdvanceState, RowsPastTheTableHaveNoCountsAndGoToZeroWithoutADraw) {
  for (int s = 253; s < 256; ++s) {
    for (int bit = 0; bit < 2; ++bit) {
      LaggedRandom random;
      const std::uint32_t expectedNext = LaggedRandom(random).next();
      EXPECT_EQ(advanceState(s, bit, random), 0);
      EXPECT_EQ(random.next(), expectedNext) << "no draw for state " << s;
    }
  }
}

TEST(HistoryMap, InitialProbabilities) {
  const struct {
    int state, probability;
  } cases[] = {{0, 32768}, {1, 504},     {2, 65031},   {4, 32768},   {3, 254},    {16, 21845},
               {249, 12},  {252, 65523}, {251, 62487}, {253, 32768}, {255, 32768}};
  // States 1 and 2, and 249 and 252, have mirrored counts and start at probabilities that sum to
  // 65535: 504 + 65031 and 12 + 65523.
  HistoryMap map;
  for (const auto& c : cases) EXPECT_EQ(map.read(c.state), c.probability) << "state " << c.state;
}

TEST(HistoryMap, UpdateTrainsTheEntryReadLast) {
  HistoryMap map;
  map.read(1);  // 504
  map.update(1);
  // 65286 >> 8 is 255, giving 759. The 0 below takes the same step downwards, from 65031 to 64776.
  EXPECT_EQ(map.probability(1), 504 + ((65790 - 504) >> 8));
  EXPECT_EQ(map.probability(0), 32768);
  map.read(2);  // 65031
  map.update(0);
  EXPECT_EQ(map.probability(2), 65031 - ((65031 + 255) >> 8));  // floor of a negative step
}

TEST(HistoryMap, ConvergesWithinSixteenBits) {
  HistoryMap map;
  map.read(0);
  for (int i = 0; i < 5000; ++i) {
    map.update(1);
    ASSERT_LE(map.probability(0), 65535);
  }
  // The target 65790 is 65535 + 255: at 65534 the step is 256 >> 8 = 1, at 65535 it is 255 >> 8 =
  // 0, so the entry reaches the top and stays there.
  EXPECT_EQ(map.probability(0), 65535);
  for (int i = 0; i < 5000; ++i) map.update(0);
  EXPECT_EQ(map.probability(0), 0);
}

TEST(HistoryMap, AnEntryOfOneBecomesZeroAfterOneZero) {
  HistoryMap map;
  map.read(7);
  // The guard ends the loop if the entry stalls above 1, so the assertion fails instead of the
  // test hanging.
  int guard = 0;
  while (map.probability(7) > 1 && guard++ < 10000) map.update(0);
  // The step is floor(-t / 256): -1 for every t in 1..256, so 1 goes to 0.
  ASSERT_EQ(map.probability(7), 1);
  map.update(0);
  EXPECT_EQ(map.probability(7), 0);
}

}  // namespace
}  // namespace lomix
