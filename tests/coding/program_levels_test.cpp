// The lomix program at levels 1-3: archives of several files restore exactly,
// an empty archive is 12 bytes ending in the flush byte 0, and the statistics
// line reports the counted memory peak in Kb.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace lomix {
namespace {

std::string lomix(const std::string& arguments) { return "'" + test::lomixBinary() + "' " + arguments; }

// Model memory per level: history, SSE maps, mixer, order map, run tables and
// match table, divided by 1024.
const int kPeakKb[4] = {0, 37062536 / 1024, 42960776 / 1024, 54757256 / 1024};
// The built-in dictionary loaded for the text file: its word hash table
// (2^21 slots of 4 bytes), word store and tables, counted on top of the model.
const int kDictionaryKb = 8929;

TEST(ProgramLevels, SeveralFilesRestoreExactly) {
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
      {"text.txt", test::corpusSlice("classic/calgary/paper2", 20000)},
      {"empty", {}},
      {"elf.bin", test::corpusSlice("bin/busybox", 15000)},
      {"mz.dll", test::corpusSlice("bin/msvcrt.dll", 8000)},
      {"one", {'x'}},
  };
  for (int level = 1; level <= 3; ++level) {
    test::TempDir dir;
    std::string names;
    for (const auto& f : files) {
      test::writeFile(dir.file(f.first), f.second);
      names += " " + f.first;
    }
    const std::string archive = "a" + std::to_string(level) + ".lmx";
    const test::CommandResult made =
        test::runCommand(lomix("-" + std::to_string(level) + " " + archive + names), dir.path());
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string stats = ", " + std::to_string(kPeakKb[level] + kDictionaryKb) + " Kb\n";
    ASSERT_GE(made.out.size(), stats.size());
    EXPECT_EQ(made.out.substr(made.out.size() - stats.size()), stats) << made.out;
    const std::vector<std::uint8_t> bytes = test::readFile(dir.file(archive));
    const std::string header = "lomix -" + std::to_string(level) + "\r\n";
    ASSERT_GE(bytes.size(), header.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(header.size())), header);

    test::TempDir out;
    const test::CommandResult restored = test::runCommand(lomix("'" + dir.file(archive) + "'"), out.path());
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    for (const auto& f : files) EXPECT_EQ(test::readFile(out.file(f.first)), f.second) << f.first << " at " << level;
  }
}

// The program writes no archive without files (the archiver itself makes the
// 12-byte archive of no files: tests/cli/archive_run_test.cpp); one of 12
// bytes, with its one flush byte, reads back as empty at every coded level.
TEST(ProgramLevels, EmptyArchiveIsTwelveBytes) {
  for (int level = 1; level <= 3; ++level) {
    test::TempDir dir;
    const test::CommandResult made = test::runCommand(lomix("-" + std::to_string(level) + " e.lmx"), dir.path(), "\n");
    EXPECT_EQ(made.exitCode, 1) << level;
    EXPECT_EQ(made.err, "no files to archive\n") << level;
    EXPECT_FALSE(std::filesystem::exists(dir.file("e.lmx"))) << level;
    test::writeFile(dir.file("e.lmx"), std::string("lomix -") + std::to_string(level) + std::string("\r\n\x1a\0", 4));
    const test::CommandResult read = test::runCommand(lomix("-x e.lmx"), dir.path());
    EXPECT_EQ(read.exitCode, 0) << level << read.err;
    EXPECT_EQ(read.out.substr(read.out.find('\n') + 1), "12 -> 0\n") << level;
  }
}

}  // namespace
}  // namespace lomix
