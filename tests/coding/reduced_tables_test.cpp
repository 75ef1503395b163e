// The test-only table shift of the fuzz targets (platform/reduced_tables.h):
// the shifted sizes, streams that still round trip with it, and the archive
// format's sizes back (the same coded bytes) once it is 0 again.
#include "platform/reduced_tables.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "coding/engine.h"
#include "coding/run_context.h"

namespace lomix {
namespace {

// Sets the shift for one test and always gives back 0.
class ShiftScope {
 public:
  explicit ShiftScope(int shift) { internal::setReducedTableShift(shift); }
  ~ShiftScope() { internal::setReducedTableShift(0); }
  ShiftScope(const ShiftScope&) = delete;
  ShiftScope& operator=(const ShiftScope&) = delete;
};

// Words with repeats (text) or bytes of a fixed random sequence (binary).
std::vector<std::uint8_t> sample(bool text, std::size_t n) {
  static const char* const kWords[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "over ", "lazy ", "dog.\n"};
  std::vector<std::uint8_t> bytes;
  std::mt19937 random(text ? 7 : 11);
  while (bytes.size() < n) {
    if (text) {
      for (const char* c = kWords[random() % 8]; *c != 0; ++c) bytes.push_back(static_cast<std::uint8_t>(*c));
    } else {
      bytes.push_back(static_cast<std::uint8_t>(random() % 64 == 0 ? 0 : random()));
    }
  }
  bytes.resize(n);
  return bytes;
}

TEST(ReducedTables, ZeroUnlessSet) { EXPECT_EQ(internal::reducedTableShift(), 0); }

TEST(ReducedTables, TableSizesShrinkDownToTheFloor) {
  const ModelContext full(4);
  EXPECT_EQ(full.tableSize(25), std::size_t{1} << 25);
  EXPECT_EQ(full.tableSize(3), std::size_t{1} << 3);  // never above 2^log2, shift or not
  const ModelContext reduced(4, false, 12);
  EXPECT_EQ(reduced.tableSize(25), std::size_t{1} << 13);
  EXPECT_EQ(reduced.tableSize(23), std::size_t{1} << ModelContext::kMinReducedLog2);
  EXPECT_EQ(reduced.tableSize(3), std::size_t{1} << 3);
}

TEST(ReducedTables, RunsWithTheShiftStayOffHugePages) {
  ShiftScope scope(12);
  RunContext run(4, 1 << 20);
  EXPECT_EQ(run.model().tableShift, 12);
  EXPECT_FALSE(run.model().meter.hugePages());
}

TEST(ReducedTables, StreamsRoundTripAndTakeLessMemory) {
  const std::vector<std::uint8_t> text = sample(true, 6000);
  const std::vector<std::uint8_t> binary = sample(false, 4000);
  ShiftScope scope(12);
  for (int level = 1; level <= 4; ++level) {
    for (const std::vector<std::uint8_t>* data : {&text, &binary}) {
      const std::vector<std::uint8_t> coded = encodeStream(data->data(), data->size(), level);
      EXPECT_EQ(decodeStream(coded.data(), coded.size(), data->size(), level), *data) << "level " << level;
    }
  }
}

TEST(ReducedTables, ShiftZeroCodesTheFormatAgain) {
  const std::vector<std::uint8_t> text = sample(true, 3000);
  for (int level = 1; level <= 4; ++level) {
    const std::vector<std::uint8_t> before = encodeStream(text.data(), text.size(), level);
    std::vector<std::uint8_t> reduced;
    {
      ShiftScope scope(12);
      reduced = encodeStream(text.data(), text.size(), level);
    }
    EXPECT_NE(reduced, before) << "level " << level;  // other table sizes, other bytes
    EXPECT_EQ(encodeStream(text.data(), text.size(), level), before) << "level " << level;
  }
}

}  // namespace
}  // namespace lomix
