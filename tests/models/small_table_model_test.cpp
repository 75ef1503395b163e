// Small-table model: the byte and pair distances and the contexts built from
// them and from the last bytes.
#include "models/small_table_model.h"

#include <gtest/gtest.h>

#include <string>

#include "text_model_feeder.h"

namespace lomix {
namespace {

using test::TextModelFeeder;

// One distance and the bucket expected for it. The cases below reach from bucket 0 to bucket 511,
// so a bucket needs nine bits.
struct BucketCase {
  std::uint32_t distance;
  int bucket;
};
// gtest finds PrintTo through the namespace of its argument, so it has to stay beside BucketCase;
// without it a failing case is shown as raw bytes.
void PrintTo(const BucketCase& c, std::ostream* os) { *os << "distance " << c.distance; }

class DistanceBucketTest : public ::testing::TestWithParam<BucketCase> {};

TEST_P(DistanceBucketTest, LogarithmicInThreeRanges) {
  EXPECT_EQ(SmallTableModel::distanceBucket(GetParam().distance), GetParam().bucket) << GetParam().distance;
}

// The expected values follow 16 times the base-2 logarithm, rounded down: 2 gives 16, and 100
// gives 106.3, so 106. From 65536 on the distance is first divided by 256 and 128 is added; from 1
// << 24 on it is divided by 65536 and 256 is added. The ranges join without a gap: 65535 gives 255
// and 65536 gives 256, (1 << 24) - 1 gives 383 and 1 << 24 gives 384.
INSTANTIATE_TEST_SUITE_P(Distances, DistanceBucketTest,
                         ::testing::Values(BucketCase{0, 0}, BucketCase{1, 0}, BucketCase{2, 16}, BucketCase{100, 106},
                                           BucketCase{65535, 255}, BucketCase{65536, 128 + 128},  // log16(256) + 128
                                           BucketCase{1u << 17, 272},                             // log16(512) + 128
                                           BucketCase{(1u << 24) - 1, 255 + 128},
                                           BucketCase{1u << 24, 128 + 256},  // log16(256) + 256
                                           BucketCase{0xFFFFFFFFu, 255 + 256}));

// Ties the capacity of each map to the context count of its model, so a changed kContexts that
// does not reach the map fails here.
TEST(TextModels, MapsAddTheInputsPerContextTheirCountsAssume) {
  TextModelFeeder feeder;
  EXPECT_EQ(feeder.word().map().inputsPerContext(), kIndexedContextInputs);
  EXPECT_EQ(feeder.word().map().capacity(), WordModel::kContexts);
  EXPECT_EQ(feeder.sparse().map().inputsPerContext(), kIndexedContextInputs);
  EXPECT_EQ(feeder.sparse().map().capacity(), SparseModel::kContexts);
  EXPECT_EQ(feeder.smallTable().map().inputsPerContext(), kPlainContextInputs);
  EXPECT_EQ(feeder.smallTable().map().capacity(), SmallTableModel::kContexts);
  // Five table sizes, 253952 bytes together, at the feeder's default level 4.
  EXPECT_EQ(feeder.smallTable().map().tableBytes(), 8192u + 16384 + 65536 + 32768 + 131072);
}

struct ContextCase {
  std::string input;
  int context;  // index among the 16, in map order
  std::uint32_t value;
};
void PrintTo(const ContextCase& c, std::ostream* os) {
  *os << '"' << test::escaped(c.input) << "\" context " << c.context;
}

class SmallTableContextTest : public ::testing::TestWithParam<ContextCase> {};

// The feeder calls predict() after the last bit too, so the value read here is the context set for
// the byte that would come next.
TEST_P(SmallTableContextTest, ContextValue) {
  TextModelFeeder feeder;
  ASSERT_TRUE(feeder.feed(GetParam().input));
  EXPECT_EQ(feeder.smallTable().contextValue(GetParam().context), GetParam().value);
}

constexpr std::uint32_t kPairAb = 0x6162;

// For "a?" the pair reads 0x2E3F. The mask of context 3 clears the low half of the older byte,
// giving 0x203F and then 0x203F00. A pair seen for the first time is measured from position 0 as
// well: "ab" has distance 2, bucket 16, and adds 16 >> 2 = 4.
INSTANTIATE_TEST_SUITE_P(Distances, SmallTableContextTest,
                         ::testing::Values(
                             // A byte seen 10 bytes ago: d = 10, (10 >> 2) + c1 * 256.
                             ContextCase{"x123456789x", 0, 2 + 'x' * 256u},
                             // d stops at 255.
                             ContextCase{"x" + std::string(300, 'y') + "x", 0, (255 >> 2) + 'x' * 256u},
                             // A first occurrence is measured from position 0.
                             ContextCase{"abcdefghijklmnopqrst", 0, (20 >> 2) + 't' * 256u},
                             // The pair "ab" seen 100 bytes ago: f = log16(100) = 106.
                             ContextCase{"ab" + std::string(98, 'z') + "ab", 1, (106 >> 2) + kPairAb * 512u},
                             ContextCase{"ab", 1, (16 >> 2) + kPairAb * 512u}, ContextCase{"zab", 2, kPairAb},
                             // When the last byte is '?' the byte before it reads '.'.
                             ContextCase{"a?", 2, '.' * 256u + '?'},
                             ContextCase{"a?", 3, (('.' * 256u + '?') & 0xF0FFu) * 256u},
                             ContextCase{"a?", 1, (16 >> 2) + ('.' * 256u + '?') * 512u},
                             ContextCase{"abcde", 5, 1 + 0x2000u}, ContextCase{"abcdefgh", 5, 0x2000u},
                             ContextCase{"xyz", 12, 0x78797Au * 8u}, ContextCase{"wxyz", 15, 0x78797Au},
                             ContextCase{"ab", 14, 'b' * 524288u}));

}  // namespace
}  // namespace lomix
