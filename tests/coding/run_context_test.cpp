// When a run's tables go on huge pages: from an input of 2^(15 + level)
// bytes, never with the test-only table shift (see reduced_tables_test).
#include "coding/run_context.h"

#include <gtest/gtest.h>

namespace lomix {
namespace {

TEST(RunContext, HugePagesFromAnInputOf1Over128OfTheLargestTable) {
  const struct {
    int level;
    std::int64_t listedBytes;
    bool huge;
  } cases[] = {
      {1, 0, false},
      {1, 65535, false},
      {1, 65536, true},
      {4, 524287, false},
      {4, 524288, true},
      {4, 768771, true},
      {6, 768771, false},
      {6, 2 << 20, true},
      {9, (16 << 20) - 1, false},
      {9, 16 << 20, true},
      {9, std::int64_t{1} << 40, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunContext::usesHugePages(c.level, c.listedBytes), c.huge) << c.level << " " << c.listedBytes;
  }
  EXPECT_TRUE(RunContext(4, 1 << 19).model().meter.hugePages());
  EXPECT_FALSE(RunContext(4, 100000).model().meter.hugePages());
}

}  // namespace
}  // namespace lomix
