// Direct maps: block selection by context, the rounding that bounds the
// entries, and which entry is trained and read in each call.
#include "models/direct_map.h"

#include <gtest/gtest.h>

#include "modelling/model_context.h"
#include "modelling/numeric_tables.h"
#include "text_model_feeder.h"

namespace lomix {
namespace {

// Checks how a DirectMap picks a block of 256 entries from a context, trains an entry and feeds
// the mixer. Each mix call first trains the entry chosen by the call before and then reads the new
// one, so training lags a call behind. The map and the mixer count on separate meters, which lets
// a test compare the map's memory alone. The last suite feeds text through the sparse model and
// looks at the blocks its direct maps chose.
struct MapFixture {
  MapFixture() { mixer.create(mixerMeter, 8, 1, 1, 0); }
  MemoryMeter meter;  // the map's
  MemoryMeter mixerMeter;
  LogitMixer mixer;
};

struct BaseCase {
  std::uint32_t entries;
  std::uint32_t context;
  std::uint32_t base;
};
// Found by GoogleTest through argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const BaseCase& c, std::ostream* os) { *os << c.entries << " entries, context " << c.context; }

class DirectMapBaseTest : public ::testing::TestWithParam<BaseCase> {};

// The base is context * 256 reduced modulo the table size. 2048 entries hold 8 blocks, so context
// 11 lands in block 3 at 0x300, and context 8 wraps to 0.
TEST_P(DirectMapBaseTest, UsesOnlyTheContextBitsThatFit) {
  MapFixture f;
  DirectMap map;
  map.create(f.meter, GetParam().entries);
  map.setContext(GetParam().context);
  EXPECT_EQ(map.base(), GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DirectMapBaseTest,
                         ::testing::Values(BaseCase{65536, 0x1FF, 0xFF00}, BaseCase{65536, 0x12345, 0x4500},
                                           BaseCase{4096, 0x13, 0x300}, BaseCase{16384, 63, 63 * 256},
                                           BaseCase{16384, 64, 0}, BaseCase{2048, 3, 0x300}, BaseCase{2048, 11, 0x300},
                                           BaseCase{2048, 8, 0}));

struct BoundCase {
  int bit;
  int bound;
};
void PrintTo(const BoundCase& c, std::ostream* os) { *os << "bit " << c.bit; }

class DirectMapBoundTest : public ::testing::TestWithParam<BoundCase> {};

// Each step adds (target - entry + 256) >> 9, with target 65536 or 0. Upwards, 65280 still gains 1
// and 65281 gains nothing; downwards, 257 loses 1 and 256 stays. Thus entry >> 4 keeps within 16
// to 4080.
TEST_P(DirectMapBoundTest, RepeatedBitsStopAtTheBound) {
  MapFixture f;
  DirectMap map;
  map.create(f.meter, 256);
  int previous = 32768;
  for (int i = 0; i < 4000; ++i) {
    f.mixer.update(0);
    map.mix(f.mixer, GetParam().bit, 1);  // trains entry 1 from the second call on
    const int t = map.entry(1);
    // The conditional operator binds more loosely than &&, so each branch is a complete pair of
    // conditions.
    ASSERT_TRUE(GetParam().bit == 0 ? t <= previous && t >= 256 : t >= previous && t <= 65281) << i << " " << t;
    previous = t;
  }
  EXPECT_EQ(map.entry(1), GetParam().bound);
  // The input is the entry's logit / 4.
  EXPECT_EQ(f.mixer.input(0), shiftRightArithmetic(logit(GetParam().bound >> 4), 2));
}

INSTANTIATE_TEST_SUITE_P(Bits, DirectMapBoundTest, ::testing::Values(BoundCase{0, 256}, BoundCase{1, 65281}));

TEST(DirectMap, TrainsThePreviousEntryAndReadsInTheNewBlock) {
  MapFixture f;
  DirectMap map;
  map.create(f.meter, 1024);
  EXPECT_EQ(f.meter.total(), 2048);
  map.setContext(1);
  f.mixer.update(0);
  map.mix(f.mixer, 1, 5);  // trains entry 0 (never read), reads 256 + 5
  // 33024 >> 9 is 64, so the entry becomes 32832.
  EXPECT_EQ(map.entry(0), 32768 + ((65536 - 32768 + 256) >> 9));
  EXPECT_EQ(map.current(), 261u);
  EXPECT_EQ(f.mixer.input(0), 0);  // logit(2048) / 4
  map.setContext(2);               // a new byte: the next call trains 261, reads 512 + 1
  f.mixer.update(0);
  map.mix(f.mixer, 0, 1);
  // -32512 / 512 is -63.5 and the shift rounds down to -64, giving 32704. Changing the context did
  // not lose the pending entry 261.
  EXPECT_EQ(map.entry(261), 32768 + shiftRightArithmetic(-32768 + 256, 9));
  EXPECT_EQ(map.current(), 513u);
  EXPECT_EQ(map.entry(513), 32768);
}

struct SparseCase {
  std::string input;
  int map;  // 0..8
  std::uint32_t base;
};
// Escaped because the inputs contain line feeds and bytes outside ASCII.
void PrintTo(const SparseCase& c, std::ostream* os) { *os << '"' << test::escaped(c.input) << "\" map " << c.map; }

class SparseDirectContextTest : public ::testing::TestWithParam<SparseCase> {};

TEST_P(SparseDirectContextTest, BlockChosenAtTheByteStart) {
  test::TextModelFeeder feeder;
  ASSERT_TRUE(feeder.feed(GetParam().input));
  EXPECT_EQ(feeder.sparse().directMap(GetParam().map).base(), GetParam().base);
}

// Block numbers are multiplied by 256 to give the base. For "xyz", maps 0 and 1 use the last and
// the second last byte; after "ab?", map 1 uses '.' instead of 'b'.
INSTANTIATE_TEST_SUITE_P(Contexts, SparseDirectContextTest,
                         ::testing::Values(
                             // The column after a space counts modulo 8: 4 and 12 share a block.
                             SparseCase{"\nab ", 8, 4 * 256}, SparseCase{"\nabcdefghij ", 8, 4 * 256},
                             SparseCase{"\nabc ", 8, 5 * 256}, SparseCase{"\nab", 8, 0},
                             // Words since the sentence end, when the last byte is of class 1.
                             SparseCase{"one two \x85", 7, 2 * 256}, SparseCase{"one two x", 7, 0},
                             SparseCase{"one. two \xcf", 7, 1 * 256}, SparseCase{"xyz", 0, 'z' * 256u},
                             SparseCase{"xyz", 1, 'y' * 256u}, SparseCase{"xyz", 3, 0},
                             SparseCase{"ab?", 1, '.' * 256u}, SparseCase{"ab.", 2, 'a' * 256u}));

}  // namespace
}  // namespace lomix
