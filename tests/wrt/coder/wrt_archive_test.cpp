// WRT inside archives: which files get WRT and which fall back to kind 0
// (with the verification's messages), how kind bytes are read back, and what
// extraction does when a WRT file cannot be restored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "wrt/coder/wrt_archive_runs.h"

namespace lomix::test {
namespace {

namespace fs = std::filesystem;

// A text with enough words of the test dictionary for the text test to
// choose it (at least 25 hits among its first words).
std::string dictionaryText(const std::string& lead = "") {
  std::string text = lead;
  for (int i = 0; i < 6; ++i) text += "The hello world, and of to in is it that was; ";
  return text + "understanding.\n";
}

std::string mzFile() { return std::string("MZ\x90\x00\x03", 5) + "binary part\x80\xff"; }

class WrtArchiveTest : public testing::Test {
 protected:
  void SetUp() override { copyDirectoryFiles(testDataPath("wrt/coder"), dictionaries); }

  // Creates a level-0 archive "a.lmx" of the given files in `source`.
  ArchiveRun create(const std::vector<std::pair<std::string, std::string>>& files,
                    const std::string& dictionaryDirectory) {
    std::vector<std::string> names;
    for (const auto& [name, text] : files) {
      writeFile(source.file(name), text);
      names.push_back(name);
    }
    return runArchiveIn(source.path(), "a.lmx", names, '0', dictionaryDirectory);
  }

  std::vector<StreamEntry> entries() { return levelZeroEntries(readFile(source.file("a.lmx"))); }

  // Extracts `archive` into `target` with the given dictionary directory.
  ArchiveRun extract(const std::vector<std::uint8_t>& archive, const std::string& dictionaryDirectory) {
    writeFile(target.file("a.lmx"), archive);
    return runArchiveIn(target.path(), "a.lmx", {}, '0', dictionaryDirectory);
  }

  TempDir source;
  TempDir target;
  TempDir dictionaryHome;
  const std::string dictionaries = dictionaryHome.file("dict");
};

TEST_F(WrtArchiveTest, TextGetsWrtAndIsReportedAsText) {
  const std::string text = dictionaryText();
  const ArchiveRun run = create({{"story.txt", text}}, dictionaries);
  ASSERT_EQ(run.exitCode, 0);
  const std::vector<StreamEntry> e = entries();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, 4);
  EXPECT_LT(e[0].length, text.size());
  EXPECT_NE(run.out.find(": -> " + std::to_string(e[0].length) + " (text) "), std::string::npos) << run.out;
}

// Files whose WRT stream does not restore them are stored unchanged (kind 0)
// after the verification's message.
struct FallbackCase {
  const char* name;
  std::string text;
  bool badDictionary;   // the chosen dictionary fails to load
  std::string message;  // expected in the output
};

class WrtFallbackTest : public WrtArchiveTest, public testing::WithParamInterface<FallbackCase> {};

TEST_P(WrtFallbackTest, StoresFileUnchanged) {
  const FallbackCase& c = GetParam();
  const std::string directory = c.badDictionary ? testDataPath("wrt/coder/bad-charset") : dictionaries;
  const ArchiveRun run = create({{"file.txt", c.text}}, directory);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("(text)"), std::string::npos) << run.out;
  const std::vector<StreamEntry> e = entries();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, 0);
  EXPECT_EQ(e[0].length, c.text.size());
  const ArchiveRun back = extract(readFile(source.file("a.lmx")), directory);
  EXPECT_EQ(back.exitCode, 0);
  EXPECT_EQ(readFile(target.file("file.txt")), readFile(source.file("file.txt")));
}

INSTANTIATE_TEST_SUITE_P(Verification, WrtFallbackTest,
                         testing::Values(FallbackCase{"CapitalsUpToTheWordLimit",
                                                      dictionaryText(std::string(1023, 'A') + "b "), false,
                                                      "(stored without text coding: byte 1023 did not restore) "},
                                         // Nothing is said of an empty file.
                                         FallbackCase{"EmptyFile", "", false, "0\tfile.txt:  ->    1   \n"},
                                         FallbackCase{"DictionaryThatDoesNotLoad", dictionaryText("the "), true,
                                                      "(the 2nd and the 3rd line length are different)\n"
                                                      "(stored without text coding: it restored only 0 bytes) "}),
                         [](const testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

// Any kind byte but 3 and 4 is read as plain bytes; 3 is read like 4.
TEST_F(WrtArchiveTest, KindBytesSelectTheDecoder) {
  ASSERT_EQ(create({{"story.txt", dictionaryText()}, {"prog.exe", mzFile()}}, dictionaries).exitCode, 0);
  const std::vector<std::uint8_t> archive = readFile(source.file("a.lmx"));
  const std::vector<StreamEntry> e = entries();
  ASSERT_EQ(e.size(), 2u);
  ASSERT_EQ(e[0].kind, 4);
  ASSERT_EQ(e[1].kind, 2);
  const struct {
    std::size_t entry;
    std::uint8_t kind;
  } cases[] = {{0, 3}, {1, 1}, {1, 5}, {1, 0}, {1, 255}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> changed = archive;
    changed[e[c.entry].kindOffset] = c.kind;
    TempDir into;
    writeFile(into.file("a.lmx"), changed);
    const ArchiveRun run = runArchiveIn(into.path(), "a.lmx", {}, '0', dictionaries);
    EXPECT_EQ(run.exitCode, 0) << int{c.kind} << run.out;
    for (const char* name : {"story.txt", "prog.exe"})
      EXPECT_EQ(readFile(into.file(name)), readFile(source.file(name))) << name << " kind " << int{c.kind};
  }
}

// A WRT file that cannot be restored is not left behind; its console line
// says "failed", the stream stays in step for the next file, and the run
// ends with exit code 1.
TEST_F(WrtArchiveTest, MissingDictionaryFailsThatFileOnly) {
  ASSERT_EQ(create({{"story.txt", dictionaryText()}, {"prog.exe", mzFile()}}, dictionaries).exitCode, 0);
  TempDir empty;
  const ArchiveRun run = extract(readFile(source.file("a.lmx")), empty.path());
  EXPECT_EQ(run.exitCode, 1);
  // The loader's message comes first and the line ends with "failed".
  EXPECT_NE(run.out.find("story.txt: Can't open dictionary "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(".dic\nfailed     \n18\tprog.exe: extracted  \n"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(target.file("story.txt")));
  EXPECT_EQ(readFile(target.file("prog.exe")), readFile(source.file("prog.exe")));
}

TEST_F(WrtArchiveTest, CorruptedWordCodeFailsThatFileOnly) {
  ASSERT_EQ(create({{"one.txt", dictionaryText()}, {"two.txt", dictionaryText("Second: ")}}, dictionaries).exitCode, 0);
  std::vector<std::uint8_t> archive = readFile(source.file("a.lmx"));
  const std::vector<StreamEntry> e = entries();
  ASSERT_EQ(e.size(), 2u);
  ASSERT_EQ(e[0].kind, 4);
  ASSERT_EQ(e[1].kind, 4);
  // The first body byte of one.txt: the marker of "The", then the code of
  // "the"; 0x94 names word 21, beyond the 20 of the dictionary.
  const std::size_t body = e[0].kindOffset + 1 + 10;
  ASSERT_EQ(e[0].name, "one.txt");
  ASSERT_EQ(archive[body], 64);
  ASSERT_EQ(archive[body + 1], 0x80);
  archive[body + 1] = 0x94;
  const ArchiveRun run = extract(archive, dictionaries);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("one.txt: File is corrupted!\nfailed     \n"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(target.file("one.txt")));
  EXPECT_EQ(readFile(target.file("two.txt")), readFile(source.file("two.txt")));

  // Comparing against the original reports the damaged file as differing.
  writeFile(target.file("one.txt"), readFile(source.file("one.txt")));
  const ArchiveRun compare = runArchiveIn(target.path(), "a.lmx", {}, '0', dictionaries);
  EXPECT_NE(compare.out.find("one.txt: File is corrupted!\ndiffer at 0: stored data end\n"), std::string::npos)
      << compare.out;
  EXPECT_NE(compare.out.find("two.txt: identical  \n"), std::string::npos) << compare.out;

  // An existing file that ends where decoding gave up is not "identical".
  writeFile(target.file("one.txt"), std::string());
  const ArchiveRun againstEmpty = runArchiveIn(target.path(), "a.lmx", {}, '0', dictionaries);
  EXPECT_EQ(againstEmpty.exitCode, 1);
  EXPECT_NE(againstEmpty.out.find("one.txt: File is corrupted!\nfailed     \n"), std::string::npos) << againstEmpty.out;
}

}  // namespace
}  // namespace lomix::test
