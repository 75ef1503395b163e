// Round trips of real files through the whole program with the embedded
// dictionary: create an archive of corpus slices at a level, extract it in
// another directory, compare. Text, markup, UTF-8 and Latin-1 texts, Cyrillic
// UTF-8 (which makes the encoder restart without folding) and binaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "wrt/coder/wrt_archive_runs.h"

namespace lomix::test {
namespace {

struct Slice {
  const char* corpusFile;
  std::size_t offset;
  const char* name;  // in the archive
};

constexpr std::size_t kSliceBytes = 12 * 1024;

const Slice kSlices[] = {
    {"classic/canterbury/alice29.txt", 20000, "alice.txt"},
    {"text/enwik8-prefix.xml", 300000, "wiki.xml"},
    {"text/fortunes-de.txt", 100000, "fortunes-de.txt"},
    {"more/swanns-way-en-latin1.txt", 200000, "swann.txt"},
    {"text/war-and-peace-ru.txt", 500000, "war-ru.txt"},
    {"code/glibc-2.36-malloc-stdio-libio-string.c", 40000, "glibc.c"},
    {"bin/busybox", 60000, "busybox"},
    {"classic/canterbury/kennedy.xls", 0, "kennedy.xls"},
};

std::vector<std::uint8_t> sliceOf(const Slice& slice) {
  return corpusSlice(slice.corpusFile, slice.offset, kSliceBytes);
}

class WrtRoundTripTest : public testing::TestWithParam<char> {};

TEST_P(WrtRoundTripTest, RestoresEveryFile) {
  const char level = GetParam();
  TempDir source, target;
  std::vector<std::string> names;
  for (const Slice& slice : kSlices) {
    writeFile(source.file(slice.name), sliceOf(slice));
    names.push_back(slice.name);
  }
  const ArchiveRun create =
      runArchiveIn(source.path(), "a.lmx", names, level, source.path(), /*writeEmbeddedDictionary=*/true);
  ASSERT_EQ(create.exitCode, 0) << create.out;
  // English text goes through WRT at every level.
  EXPECT_NE(create.out.find("alice.txt: -> "), std::string::npos) << create.out;
  if (level == '0') {
    for (const StreamEntry& entry : levelZeroEntries(readFile(source.file("a.lmx")))) {
      if (entry.name != "kennedy.xls" && entry.name != "busybox") {
        EXPECT_EQ(entry.kind, 4) << entry.name;
      }
    }
  }

  writeFile(target.file("a.lmx"), readFile(source.file("a.lmx")));
  const ArchiveRun extract =
      runArchiveIn(target.path(), "a.lmx", {}, level, target.path(), /*writeEmbeddedDictionary=*/true);
  ASSERT_EQ(extract.exitCode, 0) << extract.out;
  for (const std::string& name : names) EXPECT_TRUE(readFile(target.file(name)) == readFile(source.file(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Levels, WrtRoundTripTest, testing::Values('0', '1', '4'),
                         [](const testing::TestParamInfo<char>& info) { return std::string("Level") + info.param; });

}  // namespace
}  // namespace lomix::test
