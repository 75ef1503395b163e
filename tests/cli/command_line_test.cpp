// The lomix program itself: usage text, the level option, exit codes, names
// on standard input and a round trip of a directory tree. Each case runs the
// real binary in its own temporary directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace lomix::cli {
namespace {

namespace fs = std::filesystem;
using test::CommandResult;
using test::corpusSlice;
using test::readFile;
using test::runCommand;
using test::TempDir;
using test::writeFile;

const char kUsage[] =
    "lomix archiver\n"
    "\n"
    "To compress:\n"
    "  lomix -level archive files... (archive will be created)\n"
    "or (Windows):\n"
    "  dir/b | lomix archive  (file names read from input)\n"
    "\n"
    "level: -0 = store, -1 -2 -3 = faster (uses 21, 28, 42 MB)\n"
    "-4 -5 -6 -7 -8 = smaller (uses 120, 225, 450, 900, 1800 MB)\n"
    "level -4 is default\n"
    "\n"
    "To extract or compare:\n"
    "  lomix archive  (extracts to stored names)\n"
    "\n"
    "To view contents: more < archive\n"
    "\n";

std::string lomix(const std::string& arguments) { return "'" + test::lomixBinary() + "' " + arguments; }

TEST(CommandLine, UsageAndOptionErrorsWriteNoDictionary) {
  const struct {
    const char* label;
    std::string arguments;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      {"no arguments", "", 0, kUsage, ""},
      {"level option only", "-5", 1, kUsage, ""},
      {"minus sign alone", "- a.lmx", 1, "", "Bad option -  (use -0 to -9)\n"},
      {"letter", "-x a.lmx", 1, "", "Bad option -x (use -0 to -9)\n"},
      {"letter before a digit", "-a5 a.lmx", 1, "", "Bad option -a (use -0 to -9)\n"},
      {"second minus", "-- a.lmx", 1, "", "Bad option -- (use -0 to -9)\n"},
      {"control character", "\"$(printf '\\055\\001')\" a.lmx", 1, "", "Bad option -  (use -0 to -9)\n"},
      {"byte above 127", "\"$(printf '\\055\\351')\" a.lmx", 1, "", "Bad option -  (use -0 to -9)\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const CommandResult r = runCommand(lomix(c.arguments), dir.path());
    EXPECT_EQ(r.exitCode, c.code) << c.label;
    EXPECT_EQ(r.out, c.out) << c.label;
    EXPECT_EQ(r.err, c.err) << c.label;
    EXPECT_FALSE(fs::exists(dir.file("temp_VELD_dict1.dic"))) << c.label;
    EXPECT_FALSE(fs::exists(dir.file("a.lmx"))) << c.label;
  }
}

TEST(CommandLine, OptionDigitSetsTheHeaderLevel) {
  const struct {
    const char* option;
    const char* header;
  } cases[] = {{"-3x", "lomix -3\r\n"}, {"-0", "lomix -0\r\n"}, {"", "lomix -4\r\n"}};
  for (const auto& c : cases) {
    TempDir dir;
    writeFile(dir.file("m"), "MZ");
    const CommandResult r = runCommand(lomix(std::string(c.option) + " a.lmx m"), dir.path());
    EXPECT_EQ(r.exitCode, 0) << c.option << r.err;
    EXPECT_EQ(readFile(dir.file("a.lmx")).size() >= 10, true);
    const auto bytes = readFile(dir.file("a.lmx"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), c.header) << c.option;
    // The built-in dictionary is read from the program itself: no file of
    // it is left in the directory.
    EXPECT_FALSE(fs::exists(dir.file("temp_VELD_dict1.dic"))) << c.option;
  }
}

TEST(CommandLine, ErrorExitCodes) {
  TempDir dir;
  writeFile(dir.file("bad.lmx"), "not an archive\r\n");
  writeFile(dir.file("cut.lmx"), "lomix -0\r\n5\tx\r\n");
  const struct {
    const char* label;
    std::string arguments;
    std::string err;
  } cases[] = {
      {"not a lomix file", "bad.lmx", "bad.lmx: not a lomix file\n"},
      {"incomplete", "cut.lmx", "Archive cut.lmx is incomplete\n"},
      {"archive cannot be created", "missing/a.lmx x", "missing/a.lmx: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const CommandResult r = runCommand(lomix(c.arguments), dir.path());
    EXPECT_EQ(r.exitCode, 1) << c.label;
    EXPECT_EQ(r.err, c.err) << c.label;
  }
}

TEST(CommandLine, NamesOnStandardInput) {
  TempDir dir;
  writeFile(dir.file("m1"), "MZ1");
  writeFile(dir.file("m2"), "MZ22");
  const CommandResult r = runCommand(lomix("--no-checksums -0 a.lmx"), dir.path(), "m1\nm2");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.substr(0, 57), "Enter names of files to compress, followed by blank line\n");
  const auto bytes = readFile(dir.file("a.lmx"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("lomix -0\r\n3\tm1\r\n\x1a\x02MZ1"));
}

TEST(CommandLine, DirectoryTreeFromFindRestoresElsewhere) {
  TempDir work;
  fs::create_directories(work.file("src/tree/a/b"));
  writeFile(work.file("src/tree/top.txt"), corpusSlice("classic/calgary/paper2", 9000));
  writeFile(work.file("src/tree/a/b/bin"), corpusSlice("bin/busybox", 20000));
  writeFile(work.file("src/tree/a/mz"), corpusSlice("bin/msvcrt.dll", 5000));
  fs::create_directories(work.file("out"));
  const CommandResult made =
      runCommand("find tree -type f | sort | " + lomix("-0 ../t.lmx"), work.file("src"));
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const CommandResult restored = runCommand(lomix("../t.lmx"), work.file("out"));
  ASSERT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_EQ(restored.err, "");
  for (const char* name : {"tree/top.txt", "tree/a/b/bin", "tree/a/mz"}) {
    EXPECT_EQ(readFile(work.file(std::string("out/") + name)), readFile(work.file(std::string("src/") + name)))
        << name;
  }
  const CommandResult again = runCommand(lomix("../t.lmx extra"), work.file("out"));
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_NE(again.out.find("No more files to extract\n"), std::string::npos);
  EXPECT_EQ(again.out.find("extracted"), std::string::npos);
}

#if defined(__SANITIZE_ADDRESS__)
#define LOMIX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOMIX_UNDER_ASAN 1
#endif
#endif

TEST(CommandLine, OutOfMemory) {
#ifdef LOMIX_UNDER_ASAN
  GTEST_SKIP() << "address space limits do not work under AddressSanitizer";
#else
  TempDir dir;
  writeFile(dir.file("m"), "MZ");
  // Level 9 needs gigabytes; 200 MB of address space cannot hold it.
  const CommandResult r = runCommand("ulimit -v 200000 && " + lomix("-9 a.lmx m"), dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Out of memory\n");
#endif
}

}  // namespace
}  // namespace lomix::cli
