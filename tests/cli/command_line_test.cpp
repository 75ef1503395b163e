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

// UsageAndOptionErrorsWriteNoDictionary compares standard output with this text byte for byte, so
// a change to the program's help, even of one blank, has to be repeated here.
const char kUsage[] =
    "lomix archiver\n"
    "\n"
    "To compress:\n"
    "  lomix -level archive files...  (archive will be created; a directory\n"
    "                                  stores the regular files below it)\n"
    "  find dir -type f | lomix -level archive  (file names read from input)\n"
    "  lomix archive files...  (the same at the default level, if archive does not exist)\n"
    "  -f  replace an existing archive (otherwise: archive exists)\n"
    "  --no-checksums  leave out the checksums (the archive of older versions)\n"
    "\n"
    "level: -0 = store, -1 -2 -3 = faster (uses 0.5, 35, 41, 52 MiB)\n"
    "-4 -5 -6 -7 -8 -9 = smaller (uses 142, 253, 475, 919, 1807, 3583 MiB)\n"
    "level -4 is default\n"
    "\n"
    "To extract or compare:\n"
    "  lomix archive [names...]     (extracts to stored names, compares existing files)\n"
    "  lomix -x archive [names...]  (the same, never creates)\n"
    "  -C dir  extract below dir\n"
    "\n"
    "To test: lomix -t archive  (decodes every file, checks its checksum, writes nothing)\n"
    "To view contents: lomix -l archive\n"
    "\n"
    "To compress a stream (as xz and zstd):\n"
    "  lomix -c [-level] [file] > file.lmx     lomix -d < file.lmx > file\n"
    "  tar -I 'lomix -c' -cf dir.tar.lmx dir   tar -I 'lomix -c' -xf dir.tar.lmx\n"
    "\n"
    "-q quiet (errors only), -v verbose, -- ends the options,\n"
    "-h or --help this text, --version the version and the dictionary's fingerprint,\n"
    "--write-dictionary also writes the built-in dictionary temp_VELD_dict1.dic here\n"
    "\n";

// The quotes keep a binary path with blanks together as one word. The arguments stay unquoted so
// that the shell splits them and runs the substitutions and redirections a case puts in them.
std::string lomix(const std::string& arguments) { return "'" + test::lomixBinary() + "' " + arguments; }

// Each row pins the exit code and both streams exactly. The usage text goes to standard output
// even when the run fails with 1, as for "-5" with no archive name, while a bad option leaves
// standard output empty.
TEST(CommandLine, UsageAndOptionErrorsWriteNoDictionary) {
  const struct {
    const char* label;
    // Shell text, not a ready argument list. In the last two rows printf builds a minus sign
    // (octal 055) followed by byte 1 or byte 233 (octal 351). The expected message shows a blank
    // in place of that byte, so it reads the same as for a minus sign alone.
    std::string arguments;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      {"no arguments", "", 0, kUsage, ""},
      {"level option only", "-5", 1, kUsage, ""},
      {"minus sign alone", "- a.lmx", 1, "", "Bad option -  (use -0 to -9)\n"},
      {"letter", "-z a.lmx", 1, "", "Bad option -z (use -0 to -9)\n"},
      {"letter after a known one", "-xz a.lmx", 1, "", "Bad option -z (use -0 to -9)\n"},
      {"letter before a digit", "-a5 a.lmx", 1, "", "Bad option -a (use -0 to -9)\n"},
      {"long option", "--level a.lmx", 1, "", "Bad option --level (use -0 to -9, or --help)\n"},
      {"two digits", "-10 a.lmx", 1, "", "Bad option -10 (use -0 to -9)\n"},
      {"two equal digits", "-44 a.lmx", 1, "", "Bad option -44 (use -0 to -9)\n"},
      {"two level options", "-4 -6 a.lmx f", 1, "", "Bad option -6 (one level option at most)\n"},
      {"two levels in one", "-4c6 a.lmx", 1, "", "Bad option -6 (one level option at most)\n"},
      {"-C at the end", "-C", 1, "", "Bad option -C (needs a directory)\n"},
      {"two modes", "-l -x a.lmx", 1, "", "Bad option -l (use one of -l, -t, -x, -c and -d)\n"},
      {"-C with a stream", "-c -C d", 1, "", "Bad option -C (does not go with -c or -d)\n"},
      {"-h", "-h", 0, kUsage, ""},
      {"--help after options", "-6 -q --help a.lmx", 0, kUsage, ""},
      {"options only", "-q -v", 1, kUsage, ""},
      {"control character", "\"$(printf '\\055\\001')\" a.lmx", 1, "", "Bad option -  (use -0 to -9)\n"},
      {"byte above 127", "\"$(printf '\\055\\351')\" a.lmx", 1, "", "Bad option -  (use -0 to -9)\n"},
  };
  for (const auto& c : cases) {
    // A new directory for each row, so that a file left by one run cannot decide the existence
    // checks of the next.
    TempDir dir;
    const CommandResult r = runCommand(lomix(c.arguments), dir.path());
    EXPECT_EQ(r.exitCode, c.code) << c.label;
    EXPECT_EQ(r.out, c.out) << c.label;
    EXPECT_EQ(r.err, c.err) << c.label;
    EXPECT_FALSE(fs::exists(dir.file("temp_VELD_dict1.dic"))) << c.label;
    // A refused command line must stop before the archive is created, also where a.lmx was named.
    EXPECT_FALSE(fs::exists(dir.file("a.lmx"))) << c.label;
  }
}

TEST(CommandLine, OptionDigitSetsTheHeaderLevel) {
  const struct {
    // Placed before the archive name. "-q3" shows that the digit may follow a letter in the same
    // argument, "-3 --" that the level survives the end of the options, and the empty string gives
    // the default, 4.
    const char* option;
    const char* header;
  } cases[] = {{"-q3", "lomix -3\r\n"}, {"-0", "lomix -0\r\n"}, {"-3 --", "lomix -3\r\n"}, {"", "lomix -4\r\n"}};
  for (const auto& c : cases) {
    TempDir dir;
    writeFile(dir.file("m"), "MZ");
    const CommandResult r = runCommand(lomix(std::string(c.option) + " a.lmx m"), dir.path());
    EXPECT_EQ(r.exitCode, 0) << c.option << r.err;
    EXPECT_EQ(readFile(dir.file("a.lmx")).size() >= 10, true);
    const auto bytes = readFile(dir.file("a.lmx"));
    // The header is 10 bytes: "lomix -" is 7, the digit 1, CR and LF 2. The bytes after it are not
    // compared here.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), c.header) << c.option;
    // The built-in dictionary is read from the program itself: no file of
    // it is left in the directory.
    EXPECT_FALSE(fs::exists(dir.file("temp_VELD_dict1.dic"))) << c.option;
  }
}

TEST(CommandLine, ErrorExitCodes) {
  TempDir dir;
  writeFile(dir.file("bad.lmx"), "not an archive\r\n");
  // Present so that in the third case the only thing lacking is the directory "missing".
  writeFile(dir.file("x"), "MZ");
  // A good header and a list line promising 5 bytes for x, but neither the byte 26 that ends the
  // list nor any data. The run gets past the header check and must then report the archive as
  // incomplete.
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

// The input has no newline after m2, and the expected archive holds m1 alone: a name is taken only
// when its line is ended. The exit code is still 0.
TEST(CommandLine, NamesOnStandardInput) {
  TempDir dir;
  writeFile(dir.file("m1"), "MZ1");
  writeFile(dir.file("m2"), "MZ22");
  // With no file names after the archive name, they are read from standard input. Without
  // checksums no trailer follows the data, so the whole archive can be compared below.
  const CommandResult r = runCommand(lomix("--no-checksums -0 a.lmx"), dir.path(), "m1\nm2");
  EXPECT_EQ(r.exitCode, 0);
  // Standard input is not a terminal: no prompt.
  EXPECT_EQ(r.out.substr(0, 10), "3\tm1:  -> ");
  const auto bytes = readFile(dir.file("a.lmx"));
  // The header, one line of size, tab and name, byte 1A to end the list, then byte 02 and the
  // three bytes of m1.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("lomix -0\r\n3\tm1\r\n\x1a\x02MZ1"));
}

TEST(CommandLine, DirectoryTreeFromFindRestoresElsewhere) {
  TempDir work;
  fs::create_directories(work.file("src/tree/a/b"));
  writeFile(work.file("src/tree/top.txt"), corpusSlice("classic/calgary/paper2", 9000));
  writeFile(work.file("src/tree/a/b/bin"), corpusSlice("bin/busybox", 20000));
  writeFile(work.file("src/tree/a/mz"), corpusSlice("bin/msvcrt.dll", 5000));
  // Left empty, so the extracting run has to create tree, tree/a and tree/a/b itself.
  fs::create_directories(work.file("out"));
  // Running in src makes the stored names start with "tree/". find promises no order, so sort
  // fixes it. The exit code of the pipeline is that of lomix, its last command.
  const CommandResult made = runCommand("find tree -type f | sort | " + lomix("-0 ../t.lmx"), work.file("src"));
  // ASSERT rather than EXPECT, because everything below needs this archive.
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const CommandResult restored = runCommand(lomix("../t.lmx"), work.file("out"));
  ASSERT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_EQ(restored.err, "");
  for (const char* name : {"tree/top.txt", "tree/a/b/bin", "tree/a/mz"}) {
    EXPECT_EQ(readFile(work.file(std::string("out/") + name)), readFile(work.file(std::string("src/") + name))) << name;
  }
  // Names after an existing archive select what is extracted or compared.
  const CommandResult again = runCommand(lomix("../t.lmx tree/a extra"), work.file("out"));
  // One name that is not found makes the run fail, although both selected files are identical.
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err, "extra: not in the archive\n");
  EXPECT_NE(again.out.find("tree/a/b/bin: identical  \n"), std::string::npos);
  EXPECT_NE(again.out.find("tree/a/mz: identical  \n"), std::string::npos);
  // "tree/a" selects the two files below it. tree/top.txt lies outside, so it may not be
  // mentioned, and the totals are 2 identical and 1 missing.
  EXPECT_EQ(again.out.find("top.txt"), std::string::npos);
  EXPECT_NE(again.out.find("../t.lmx: 2 identical, 1 not in the archive\n"), std::string::npos);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That test sits in
// an #if of its own because a preprocessor without __has_feature could not parse the call.
#define LOMIX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOMIX_UNDER_ASAN 1
#endif
#endif

TEST(CommandLine, OutOfMemory) {
#ifdef LOMIX_UNDER_ASAN
  // AddressSanitizer reserves a huge range of addresses for its shadow memory, far beyond the
  // limit set below.
  GTEST_SKIP() << "address space limits do not work under AddressSanitizer";
#else
  TempDir dir;
  writeFile(dir.file("m"), "MZ");
  // Level 9 needs gigabytes; 200 MB of address space cannot hold it.
  const CommandResult r = runCommand("ulimit -v 200000 && " + lomix("-9 a.lmx m"), dir.path());
  // ulimit -v counts in KiB, and && keeps lomix from running unlimited if the limit cannot be set.
  // A failed allocation has to end as an ordinary error with code 1, not as a crash.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Out of memory\n");
#endif
}

}  // namespace
}  // namespace lomix::cli
