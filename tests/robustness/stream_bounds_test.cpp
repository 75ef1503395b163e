// Bounds on what a damaged archive can make extraction do: WRT stream
// lengths that no file of the listed size needs, list sizes that are huge or
// negative, and the longest WRT stream the encoder can write.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "robustness/archive_fixtures.h"
#include "robustness/robustness_harness.h"
#include "wrt/coder/wrt_transform.h"

namespace lomix::robustness {
namespace {

TEST(StreamLength, PlausibleOnlyWithinWhatTheListedSizeNeeds) {
  struct Case {
    std::uint32_t length;
    int listedSize;
    bool plausible;
  } const cases[] = {
      {0, 100, false},
      {3, 100, false},
      {4, 0, true},
      {1024, 0, true},
      {1025, 0, false},
      {4 * 100 + 1024, 100, true},
      {4 * 100 + 1025, 100, false},
      {0x7FFFFFFFu, INT_MAX, true},
      {0x80000000u, INT_MAX, false},
      {0xFFFFFFFFu, INT_MAX, false},
      {0x7FFFFFFFu, -1, true},  // no listed size: only the format's own limits
      {3, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " for " + std::to_string(c.listedSize));
    EXPECT_EQ(plausibleStreamLength(c.length, c.listedSize), c.plausible);
  }
}

class DamagedStreamLengthTest : public testing::Test {
 protected:
  void SetUp() override {
    files = corpusFiles({"classic/calgary/paper1", "classic/canterbury/fields.c"}, 2000);
    archive = createArchive(sandbox, files, '0');
    entries = levelZeroEntries(archive);
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_EQ(entries[0].kind, 4);
    ASSERT_EQ(entries[1].kind, 4);
  }

  Sandbox sandbox;
  std::vector<ExistingFile> files;
  std::vector<std::uint8_t> archive;
  std::vector<StreamEntry> entries;
};

TEST_F(DamagedStreamLengthTest, IntactArchiveRestoresAtEveryTestedLevel) {
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    const std::vector<std::uint8_t> bytes = level == 0 ? archive : recodeLevelZeroArchive(archive, level);
    const ExtractOutcome outcome = extractArchive(sandbox, bytes.data(), bytes.size());
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(outcome.bytesWritten, 4000);
  }
}

// A stream length that is too short for its own field, or longer than the
// file can need, fails that file without copying gigabytes of padding: at
// levels 1..9 the coder never runs out of bytes, so only the bound ends it.
TEST_F(DamagedStreamLengthTest, ImplausibleLengthFailsTheFileQuickly) {
  const std::uint32_t bound = static_cast<std::uint32_t>(maxStreamLength(entries[0].listedSize));
  for (std::uint32_t length : {0u, 3u, bound + 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFF0u}) {
    for (int level : {0, 1, 2}) {
      SCOPED_TRACE(std::to_string(length) + " at level " + std::to_string(level));
      std::vector<std::uint8_t> damaged = archive;
      setBigEndianAt(damaged, entries[0].kindOffset + 1, length);
      if (level > 0) damaged = recodeLevelZeroArchive(damaged, level);
      const ExtractOutcome outcome = extractArchive(sandbox, damaged.data(), damaged.size());
      ASSERT_TRUE(outcome.ran);
      EXPECT_EQ(outcome.exitCode, 1);
      EXPECT_NE(outcome.output.find("paper1: failed     \n"), std::string::npos) << outcome.output;
      EXPECT_LE(outcome.bytesWritten, 4000);
      EXPECT_TRUE(outcome.onlyInside);
    }
  }
}

// The longest length that is still plausible is taken at its word: the copy
// stops at the end of a level-0 archive, and the file fails.
TEST_F(DamagedStreamLengthTest, LengthAtTheBoundCopiesToTheArchiveEnd) {
  std::vector<std::uint8_t> damaged = archive;
  setBigEndianAt(damaged, entries[1].kindOffset + 1,
                 static_cast<std::uint32_t>(maxStreamLength(entries[1].listedSize)));
  const ExtractOutcome outcome = extractArchive(sandbox, damaged.data(), damaged.size());
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.output.find("paper1: extracted  \n"), std::string::npos) << outcome.output;
  // The copy reads past the end of the coded stream: the archive is
  // reported as ending early.
  EXPECT_NE(outcome.output.find("fields.c: failed: archive is incomplete\n"), std::string::npos) << outcome.output;
}

// List sizes: a negative one ends the walk, one past 32 bits saturates and
// then ends it through the running total; huge sizes are what the listed
// bound of these runs refuses.
TEST(ListSizes, NegativeAndOverflowingSizesEndTheWalk) {
  Sandbox sandbox;
  struct Case {
    const char* name;
    std::string list;
    int entries;
    bool runs;
  } const cases[] = {
      {"negative", "-5\ta\r\n0\tb\r\n", 0, true},
      {"minimum", "-2147483648\ta\r\n", 0, true},
      {"saturates", "99999999999999999999\ta\r\n-1\tb\r\n", 1, false},
      {"total wraps", "2147483000\ta\r\n2147483000\tb\r\n", 1, false},
      {"zero then negative", "0\ta\r\n-1\tb\r\n", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = "lomix -0\r\n" + c.list;
    const std::vector<std::uint8_t> bytes = buildArchive(text, {0}, 0);
    const ListSummary summary = summarizeList(bytes.data(), bytes.size());
    EXPECT_EQ(summary.entries, c.entries);
    EXPECT_TRUE(summary.lomixHeader);
    EXPECT_EQ(withinRunBounds(summary), c.runs);
  }
  // The first entry of "zero then negative" restores an empty file, the second ends the walk.
  const std::vector<std::uint8_t> bytes = buildArchive("lomix -0\r\n0\ta\r\n-1\tb\r\n", {0}, 0);
  const ExtractOutcome outcome = extractArchive(sandbox, bytes.data(), bytes.size());
  ASSERT_TRUE(outcome.ran);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_NE(outcome.output.find("0\ta: extracted  \n-1\tb: "), std::string::npos) << outcome.output;
}

// Names as long as a list line allows: a component past the system's limit
// is reported and its data skipped, a deep path is made below the current
// directory; the run goes on either way, and ends with exit 1 for the file
// it could not write.
TEST(ListNames, LongNamesStayInsideAndTheRunGoesOn) {
  Sandbox sandbox;
  std::string deep;
  while (deep.size() < 480) deep += "d/";
  deep += "f";
  const std::string longComponent(500, 'n');
  const std::string text = "lomix -0\r\n1\t" + longComponent + "\r\n1\t" + deep + "\r\n1\tlast\r\n";
  const std::vector<std::uint8_t> bytes = buildArchive(text, {0, 'a', 0, 'b', 0, 'c'}, 0);
  const ExtractOutcome outcome = extractArchive(sandbox, bytes.data(), bytes.size());
  ASSERT_TRUE(outcome.ran);
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.output.find(longComponent + ": skipped    \n"), std::string::npos) << outcome.output;
  EXPECT_NE(outcome.output.find(deep + ": extracted  \n"), std::string::npos) << outcome.output;
  EXPECT_NE(outcome.output.find("last: extracted  \n"), std::string::npos) << outcome.output;
  EXPECT_EQ(outcome.bytesWritten, 2);
  EXPECT_TRUE(outcome.onlyInside);
}

// The encoder's worst cases against the bound, with one-letter words that
// get three-byte codes: a capital before punctuation ("A." is a capital
// marker, three code bytes, a space, a drop-space marker and the '.'),
// lower-case words between punctuation, reserved bytes behind escapes.
TEST(StreamLength, EncoderStaysWithinTheBound) {
  Sandbox sandbox;
  std::string dictionary = "1\n\n\n\n\n\n\n\n\n\n\n\n\n";
  for (int i = 0; i < 3920; ++i) dictionary += "w" + std::to_string(i) + "\n";
  for (char c = 'a'; c <= 'z'; ++c) dictionary += std::string(1, c) + "\n";
  struct Case {
    const char* name;
    std::string unit;
    double perByte;  // at least this many stream bytes per text byte
  } const cases[] = {
      {"capital and period", "A.", 3.4},        {"letters between punctuation", ".(a", 2.9},
      {"capitals then lower case", "ABc", 2.3}, {"reserved bytes", "\x0c@\x07", 1.9},
      {"high bytes", "\xC3\xA9\xFF", 1.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    while (text.size() < 3000) text += c.unit;
    for (std::uint32_t options : {0x4CDu, 0x4CCu}) {
      const long length = wrtStreamLength(sandbox, text, dictionary, options);
      const int n = static_cast<int>(text.size());
      EXPECT_LE(length, maxStreamLength(n));
      EXPECT_GE(static_cast<double>(length), c.perByte * n);  // the case is as bad as meant
    }
  }
}

}  // namespace
}  // namespace lomix::robustness
