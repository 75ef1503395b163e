// The exact integer tables and the random sequence: every value is archive
// format, so the examples are pinned and the table-building rules checked
// over their whole range.
#include "modelling/numeric_tables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "modelling/bits.h"
#include "modelling/lagged_random.h"

namespace lomix {
namespace {

// Pins the integer tables, the random sequence and the bit helpers to exact values, then checks
// rules that tie them together over whole ranges. logit is tested as a one-sided inverse of
// logistic, and log16 against the floating-point logarithm. Pair carries one input with its
// expected output for the pinned cases. Each test builds what it needs, so the tests can run in
// any order.
struct Pair {
  int in;
  int out;
};

TEST(NumericTables, LogisticValues) {
  const Pair cases[] = {{0, 2047},   {2047, 4094}, {-2047, 1}, {2048, 4095}, {100000, 4095}, {-2048, 0},   {-99999, 0},
                        {128, 2549}, {-128, 1546}, {64, 2298}, {-1, 2043},   {1, 2051},      {1920, 4093}, {-1920, 2}};
  for (const Pair& c : cases) EXPECT_EQ(logistic(c.in), c.out) << "x = " << c.in;
}

TEST(NumericTables, LogitValues) {
  const Pair cases[] = {{0, -2047}, {1, -2047}, {2047, 0}, {2048, 1}, {4094, 1984}, {4095, 2047}};
  for (const Pair& c : cases) EXPECT_EQ(logit(c.in), c.out) << "p = " << c.in;
}

// logit(p) is the first x at which logistic reaches p: logit(2048) = 1, since logistic(0) = 2047
// and logistic(1) = 2051. The loop stops before 4095 because logit(4095) = 2047 while
// logistic(2047) is only 4094.
TEST(NumericTables, LogitIsTheSmallestPreimageOfLogistic) {
  for (int p = 0; p < 4095; ++p) {
    const int x = logit(p);
    ASSERT_GE(logistic(x), p) << "p = " << p;
    if (x > -2047) {
      ASSERT_LT(logistic(x - 1), p) << "p = " << p;
    }
  }
}

TEST(NumericTables, Log16Values) {
  const Pair cases[] = {{0, 0},     {1, 0},     {2, 16},     {3, 25},     {4, 32},     {100, 106},
                        {255, 127}, {256, 128}, {2047, 175}, {4096, 192}, {65535, 255}};
  for (const Pair& c : cases) EXPECT_EQ(log16(c.in), c.out) << "n = " << c.in;
}

TEST(NumericTables, Log16IsMonotoneAndNearSixteenLog2) {
  for (int n = 3; n < 65536; ++n) {
    ASSERT_LE(log16(n - 1), log16(n)) << n;
    const double exact = 16.0 * std::log2(static_cast<double>(n));
    // The table may lag by almost a whole unit: log16(65535) is 255 where the exact value is just
    // under 256.
    ASSERT_NEAR(log16(n), exact, 1.01) << n;
  }
}

TEST(LaggedRandom, SeedAndFirstDraws) {
  LaggedRandom random;
  EXPECT_EQ(random.word(0), 123456789u);
  EXPECT_EQ(random.word(1), 987654321u);
  EXPECT_EQ(random.word(2), 2451732073u);
  EXPECT_EQ(random.word(63), 3913802403u);
  EXPECT_EQ(random.next(), 2423102128u);
  EXPECT_EQ(random.next(), 4176306563u);
  EXPECT_EQ(random.next(), 2472776840u);
}

TEST(LaggedRandom, IndependentInstancesGiveTheSameSequence) {
  LaggedRandom a;
  LaggedRandom b;
  for (int i = 0; i < 1000; ++i) a.next();
  LaggedRandom c;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(b.next(), c.next());
  EXPECT_NE(a.next(), LaggedRandom().next());
}

TEST(Bits, ShiftsAndTruncation) {
  // The shift must round towards minus infinity: -3 >> 1 gives -2, where division would give -1.
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
  const struct {
    int x, k, floor;
  } shifts[] = {{-1, 1, -1},
                {-2, 1, -1},
                {-3, 1, -2},
                {-2048, 7, -16},
                {-2047, 7, -16},
                {-129, 7, -2},
                {5, 1, 2},
                {-2147483647 - 1, 31, -1},
                {-2147483647 - 1, 8, -8388608}};
  for (const auto& c : shifts) EXPECT_EQ(shiftRightArithmetic(c.x, c.k), c.floor) << c.x << " >> " << c.k;
  const Pair truncations[] = {{32767, 32767},  {32768, -32768}, {65535, -1},    {65536, 0},
                              {-32769, 32767}, {-1, -1},        {98304, -32768}};
  for (const Pair& c : truncations) EXPECT_EQ(toInt16(c.in), c.out) << c.in;
  EXPECT_EQ(toInt32(0x80000000u), -2147483647 - 1);
  EXPECT_EQ(toInt32(0xFFFFFFFFu), -1);
  EXPECT_EQ(toInt32(5u), 5);
}

}  // namespace
}  // namespace lomix
