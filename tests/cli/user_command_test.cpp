// The program as its users run it: modes, which mode a command chooses, the
// names a new archive stores, exit codes, streams and the messages. Each case
// is a row of a table: the files present, shell commands that prepare the
// directory, the command under test, the lines expected on standard output
// and standard error, the exit code and the files expected afterwards. Every
// row runs the real program in its own temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cli/messages.h"
#include "support/test_support.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace lomix::cli {
namespace {

namespace fs = std::filesystem;
using test::CommandResult;
using test::readFile;
using test::runCommand;
using test::TempDir;
using test::writeFile;

// The same type describes a file to create before the command and a file to look for after it.
// runCases joins the name to the row's temporary directory, so names are relative to that
// directory.
struct File {
  std::string name;  // a name ending in '/' is a directory
  // Ignored for a directory. In Case::after it holds either the exact bytes of the file or
  // kAbsent.
  std::string content;
};

// Expected afterwards: the content, or that the file does not exist.
const char kAbsent[] = "\x01(absent)";

// The tables fill this aggregate by position, so a new member belongs at the end with a default
// value, or the existing rows must change. A row that leaves out err still demands an empty
// standard error, while a row that leaves out after has no file checked.
struct Case {
  const char* label;
  std::vector<File> files;
  std::string setup;    // run first; must succeed (its output is not checked)
  std::string command;  // `lomix` runs the built program, $LOMIX is its path
  // The status of the whole shell line: for `a && b` it comes from the last program that ran, for
  // a pipeline from its last program.
  int code;
  // Expected lines. A line beginning with '~' is a regular expression for the
  // whole line; "{dir}" stands for the case's directory without its leading '/'.
  std::vector<std::string> out = {};
  std::vector<std::string> err = {};
  // Looked up after the command has ended. Only the files named here are checked, so another file
  // left in the directory does not fail the row.
  std::vector<File> after = {};
};

// The statistics line "<in> -> <out>" with or without its figures of time.
std::string stats(long long from, long long to) {
  // The byte counts are fixed, the figures of time are not, so the rest of the line is an optional
  // group. stats(32, 7) accepts "32 -> 7" alone or followed by " (" and anything, but not "32 ->
  // 70". When creating, the first figure is the size of the input; when extracting, it is the size
  // of the archive.
  return "~" + std::to_string(from) + " -> " + std::to_string(to) + "( \\(.*)?";
}
// For rows whose sizes cannot be written down, such as an archive that stores the path of the
// temporary directory. A minus sign does not match.
const std::string kAnyStats = "~[0-9]+ -> [0-9]+( \\(.*)?";

// Splits at '\n' and treats it as the end of a line, not as a separator: "a\n" and "a" both give
// one line, "a\n\nb" gives three with an empty one in the middle, and empty text gives none. An
// empty expected list therefore means that nothing at all was written.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    // Text without a final newline still yields its last line; start then becomes size + 1, which
    // ends the loop.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "--help" with "-" turned into "\-" becomes "\-\-help" and the loop ends. The
// searched text must not be empty, since an empty one is found at each position and the loop would
// not finish.
std::string replaceAll(std::string s, const std::string& what, const std::string& with) {
  for (std::string::size_type at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) {
    s.replace(at, what.size(), with);
  }
  return s;
}

// Compares one stream line by line. The checks are of the EXPECT kind, so a wrong line does not
// hide the lines after it, nor the checks runCases makes afterwards.
void expectLines(const std::string& actual, const std::vector<std::string>& expected, const std::string& dir,
                 const std::string& what) {
  const std::vector<std::string> lines = linesOf(actual);
  // A wrong count prints the whole stream; the loop below then compares only the lines both sides
  // have, which keeps the two indexes in range.
  EXPECT_EQ(lines.size(), expected.size()) << what << ":\n" << actual;
  for (std::size_t i = 0; i < lines.size() && i < expected.size(); ++i) {
    // substr(1) drops the leading '/' and so relies on an absolute directory. Archives store names
    // without that '/', while a row that expects the full path writes "/{dir}" itself.
    const std::string want = replaceAll(expected[i], "{dir}", dir.substr(1));
    // The empty check comes first because an expected line may be blank. A literal line that
    // begins with '~' has to be written as a pattern.
    if (!want.empty() && want[0] == '~') {
      EXPECT_TRUE(std::regex_match(lines[i], std::regex(want.substr(1))))
          << what << " line " << i + 1 << ": " << lines[i] << "\n  does not match " << want.substr(1);
    } else {
      EXPECT_EQ(lines[i], want) << what << " line " << i + 1;
    }
  }
}

// Puts the definition of a shell function in front of the row's command, so that a row can write
// plain `lomix` in pipelines, subshells and after `cd`. "$@" in quotes hands over names with
// spaces or control bytes unchanged. The path stands in single quotes and must not contain one.
// The definition ends with ';', so the exit status is that of the row's own command.
std::string shell(const std::string& command) {
  return "LOMIX='" + test::lomixBinary() + "'; lomix() { \"$LOMIX\" \"$@\"; }; " + command;
}

// Takes a row through four steps: create the files, run the setup, run the command, then compare
// exit code, streams and files. The ASSERT checks return from this function, so a failed setup or
// a missing expected file also ends the rows after it, whereas a failed EXPECT lets them run.
void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Adds the label to the messages of failures in this pass, including those raised inside
    // expectLines, which does not know the row.
    SCOPED_TRACE(c.label);
    // Declared inside the loop, so no row sees the files of another.
    TempDir dir;
    for (const File& f : c.files) {
      if (!f.name.empty() && f.name.back() == '/') {
        fs::create_directories(dir.file(f.name));
      } else {
        // Lets a row name "src/m1" without listing "src/" first.
        fs::create_directories(fs::path(dir.file(f.name)).parent_path());
        writeFile(dir.file(f.name), f.content);
      }
    }
    if (!c.setup.empty()) {
      const CommandResult prepared = runCommand(shell(c.setup), dir.path());
      // The setup's output is shown here because it is the only clue to why the preparation
      // failed.
      ASSERT_EQ(prepared.exitCode, 0) << prepared.out << prepared.err;
    }
    const CommandResult r = runCommand(shell(c.command), dir.path());
    EXPECT_EQ(r.exitCode, c.code);
    expectLines(r.out, c.out, dir.path(), "standard output");
    expectLines(r.err, c.err, dir.path(), "standard error");
    for (const File& f : c.after) {
      // The name may contain {dir} too: a file archived under its absolute path is restored below
      // the current directory, as in "o/{dir}/m1".
      const std::string path = dir.file(replaceAll(f.name, "{dir}", dir.path().substr(1)));
      if (f.content == kAbsent) {
        // symlink_status does not follow a link, so even a link that points nowhere counts as
        // present and fails the check.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << f.name;
      } else {
        // Stops before the read below when the file is missing.
        ASSERT_TRUE(fs::exists(path)) << f.name;
        const auto bytes = readFile(path);
        // Compares all bytes, including zeros and line ends, which matters for archives.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), f.content) << f.name;
      }
    }
  }
}

// Two files stored unchanged at level 0 (kind 2: "MZ"), under src/.
const std::vector<File> kTwo = {{"src/m1", "MZ1"}, {"src/m2", "MZ22"}};
// Made without the checksum trailer, so that the sizes below are the
// container's alone.
const std::string kMakeTwo = "(cd src && lomix --no-checksums -0 ../a.lmx m1 m2 >/dev/null)";
// The archive of kTwo: 10 + 6 + 6 + 1 + 4 + 5 bytes.
constexpr long long kTwoSize = 32;
// What the checksum trailer adds to a level-0 archive of n files without
// dictionaries: magic, version, flags, text checksum, stream length, count
// (26 bytes), 25 per file, the dictionary count, then length, checksum and
// closing magic (16 bytes).
constexpr long long trailer(int n) { return 26 + 25LL * n + 1 + 16; }

// The first list is taken by value, so the shared kTwo stays as it is and the extended copy is
// returned.
std::vector<File> with(std::vector<File> files, const std::vector<File>& more) {
  files.insert(files.end(), more.begin(), more.end());
  return files;
}

// The rows that need an archive build it with kMakeTwo, whose subshell works inside src/. The
// archive thus holds the bare names m1 and m2 while the row's directory has neither, so a plain
// run extracts them. Rows about comparing add their own m1 and m2 through with().
TEST(UserCommand, WhichModeACommandChooses) {
  // Sizes follow the layout that kTwoSize adds up. For d/a, d/b and e the archive has 10 bytes of
  // heading, name lines of 7, 7 and 5 bytes, 1 end byte and three times 4 bytes of data: 42, hence
  // stats(42, 9). The position in "differ at 3" counts from zero: "MZ2x" against "MZ22" first
  // differs at byte 3, where 'x' is 120 and '2' is 50. Literals that contain a zero byte carry an
  // explicit length, because the string would otherwise end there.
  runCases({
      {"a level option and names create",
       {{"m1", "MZ1"}, {"m2", "MZ22"}},
       "",
       "lomix --no-checksums -0 a.lmx m1 m2",
       0,
       {"3\tm1:  ->    4   ", "4\tm2:  ->    5   ", stats(7, kTwoSize)},
       {},
       {{"a.lmx", std::string("lomix -0\r\n3\tm1\r\n4\tm2\r\n\x1a\x02MZ1\x02MZ22")}}},
      {"creating over an existing archive is refused, the archive untouched",
       kTwo,
       kMakeTwo + " && cp a.lmx before && cp src/m1 .",
       "lomix -6 a.lmx m1",
       1,
       {},
       {"a.lmx: archive exists (-f replaces it)"},
       {{"a.lmx", std::string("lomix -0\r\n3\tm1\r\n4\tm2\r\n\x1a\x02MZ1\x02MZ22")}}},
      {"-f replaces it",
       kTwo,
       kMakeTwo + " && cp src/m2 .",
       "lomix -f0 a.lmx m2 && lomix -l a.lmx",
       0,
       {"4\tm2:  ->    5   ", stats(4, 22 + trailer(1)), "a.lmx: level 0, 1 file, 4 bytes, checksums",
        "           4  mz     m2"},
       {}},
      {"without a level a missing archive is created at level 4",
       {{"m1", "MZ1"}},
       "",
       "lomix a.lmx m1 && head -c 8 a.lmx && echo",
       0,
       {"~3\tm1:  -> +[0-9]+ +", kAnyStats, "lomix -4"},
       {}},
      {"without a level an existing archive is extracted, and the run says so",
       kTwo,
       kMakeTwo,
       "lomix a.lmx",
       0,
       {"3\tm1: extracted  ", "4\tm2: extracted  ", "a.lmx: 2 extracted", stats(kTwoSize, 7)},
       {},
       {{"m1", "MZ1"}, {"m2", "MZ22"}, {"src/a.lmx", kAbsent}}},
      {"existing files are compared: a difference is exit code 1",
       with(kTwo, {{"m1", "MZ1"}, {"m2", "MZ2x"}}),
       kMakeTwo,
       "lomix a.lmx",
       1,
       {"3\tm1: identical  ", "4\tm2: differ at 3: file=120 archive=50", "a.lmx: 1 identical, 1 differ",
        stats(kTwoSize, 7)},
       {},
       {{"m2", "MZ2x"}}},
      {"an existing file that is shorter",
       with(kTwo, {{"m1", "MZ1"}, {"m2", "MZ2"}}),
       kMakeTwo,
       "lomix a.lmx",
       1,
       {"3\tm1: identical  ", "4\tm2: file is shorter", "a.lmx: 1 identical, 1 differ", stats(kTwoSize, 7)},
       {}},
      {"an existing file that is longer",
       with(kTwo, {{"m1", "MZ1x"}, {"m2", "MZ22"}}),
       kMakeTwo,
       "lomix a.lmx",
       1,
       {"3\tm1: file is longer", "4\tm2: identical  ", "a.lmx: 1 identical, 1 differ", stats(kTwoSize, 7)},
       {}},
      {"-x extracts and never creates",
       {{"m1", "MZ1"}},
       "",
       "lomix -x a.lmx m1",
       1,
       {},
       {"a.lmx: No such file or directory"},
       {{"a.lmx", kAbsent}}},
      {"-x with an existing archive",
       kTwo,
       kMakeTwo,
       "lomix -x a.lmx",
       0,
       {"3\tm1: extracted  ", "4\tm2: extracted  ", "a.lmx: 2 extracted", stats(kTwoSize, 7)},
       {}},
      {"names after an existing archive select; a name not in it is exit code 1",
       kTwo,
       kMakeTwo,
       "lomix a.lmx m2 zz",
       1,
       {"4\tm2: extracted  ", "a.lmx: 1 extracted, 1 not in the archive", stats(kTwoSize, 7)},
       {"zz: not in the archive"},
       {{"m1", kAbsent}, {"m2", "MZ22"}}},
      {"a directory name selects the names below it",
       {{"d/a", "MZa"}, {"d/b", "MZb"}, {"e", "MZe"}},
       "lomix --no-checksums -0 s.lmx d e >/dev/null && mkdir o",
       "cd o && lomix -x ../s.lmx d/",
       0,
       {"3\td/a: extracted  ", "3\td/b: extracted  ", "../s.lmx: 2 extracted", stats(42, 9)},
       {},
       {{"o/d/a", "MZa"}, {"o/d/b", "MZb"}, {"o/e", kAbsent}}},
      {"a leading '/' selects a name stored without it",
       {{"d/a", "MZa"}, {"e", "MZe"}},
       "lomix --no-checksums -0 s.lmx d e >/dev/null && mkdir o",
       "cd o && lomix -x ../s.lmx /d/a //e",
       0,
       {"3\td/a: extracted  ", "3\te: extracted  ", "../s.lmx: 2 extracted", stats(31, 6)},
       {},
       {{"o/d/a", "MZa"}, {"o/e", "MZe"}}},
      {"only names that match nothing: nothing is extracted",
       kTwo,
       kMakeTwo,
       "lomix -x a.lmx m",
       1,
       {},
       {"m: not in the archive"},
       {{"m1", kAbsent}}},
      {"-C extracts below a directory; the dictionary stays here",
       kTwo,
       kMakeTwo + " && mkdir out",
       "lomix -C out a.lmx",
       0,
       {"3\tm1: extracted  ", "4\tm2: extracted  ", "a.lmx: 2 extracted", stats(kTwoSize, 7)},
       {},
       {{"out/m1", "MZ1"}, {"out/m2", "MZ22"}, {"m1", kAbsent}, {"out/temp_VELD_dict1.dic", kAbsent}}},
      {"-C keeps the safety rules below the directory",
       {{"h.lmx", std::string("lomix -0\r\n1\t../x\r\n1\t/y\r\n\x1a\0a\0b", 29)}, {"out/", ""}},
       "",
       "lomix -C out h.lmx",
       1,
       {"1\t../x: skipped    ", "1\t/y: skipped    ", "h.lmx: 2 skipped", stats(29, 2)},
       {"../x: name leads outside the current directory, not extracted",
        "/y: name leads outside the current directory, not extracted"},
       {{"x", kAbsent}}},
      {"-C a missing directory",
       kTwo,
       kMakeTwo,
       "lomix -Cnowhere a.lmx",
       1,
       {},
       {"nowhere: No such file or directory"}},
      {"-C for create reads the names below the directory",
       {{"d/m", "MZm"}},
       "",
       "lomix -0 -C d a.lmx m && lomix -l a.lmx",
       0,
       {"3\tm:  ->    4   ", stats(3, 20 + trailer(1)), "a.lmx: level 0, 1 file, 3 bytes, checksums",
        "           3  mz     m"},
       {}},
      {"-l lists names, sizes and the level",
       kTwo,
       kMakeTwo,
       "lomix -l a.lmx",
       0,
       {"a.lmx: level 0, 2 files, 7 bytes, no checksums", "           3  -      m1", "           4  -      m2"},
       {}},
      {"-l with names",
       kTwo,
       kMakeTwo,
       "lomix -l a.lmx m2 zz",
       1,
       {"a.lmx: level 0, 1 file, 4 bytes, no checksums", "           4  -      m2"},
       {"zz: not in the archive"}},
      {"-l of a file that is no archive",
       {{"bad.lmx", "junk\r\n"}},
       "",
       "lomix -l bad.lmx",
       1,
       {},
       {"bad.lmx: not a lomix file"}},
      {"-l of a missing archive", {}, "", "lomix -l none.lmx", 1, {}, {"none.lmx: No such file or directory"}},
      {"-t without checksums decodes every file and says there was nothing to check",
       kTwo,
       kMakeTwo,
       "lomix -t a.lmx",
       1,
       {"3\tm1: decoded    ", "4\tm2: decoded    ", "2 files decoded; the archive has no checksums to check"},
       {}},
      {"-t with checksums",
       kTwo,
       "(cd src && lomix -0 ../a.lmx m1 m2 >/dev/null)",
       "lomix -t a.lmx",
       0,
       {"3\tm1: ok         ", "4\tm2: ok         ", "2 files tested, all match their checksums"},
       {}},
      {"-v says which mode the run took",
       kTwo,
       kMakeTwo,
       "lomix -v a.lmx",
       0,
       {"Extracting a.lmx (files that exist are compared)", "3\tm1: extracted  ", "4\tm2: extracted  ",
        "a.lmx: 2 extracted", stats(kTwoSize, 7)}},
      {"-q: nothing but errors", kTwo, kMakeTwo, "lomix -q a.lmx", 0, {}, {}, {{"m1", "MZ1"}}},
      {"-q shows a file that differs on standard error",
       with(kTwo, {{"m1", "MZ1"}, {"m2", "MZ2x"}}),
       kMakeTwo,
       "lomix -q a.lmx",
       1,
       {},
       {"4\tm2: differ at 3: file=120 archive=50"}},
      {"-q when creating",
       {{"m1", "MZ1"}},
       "",
       "lomix -q0 a.lmx m1 missing",
       1,
       {},
       {"missing: No such file or directory"}},
  });
}

// Covers which inputs reach the archive and under what name. An input that is named but left out
// gives exit code 1 even if the others are stored, except for the archive itself, which gives a
// message and code 0. Entries skipped while walking a directory do not change the code and are
// named under -v.
TEST(UserCommand, WhatANewArchiveStores) {
  // The names separate byte order from alphabetical order: 'B' is 66, 'a' 97 and 'b' 98, so d/B
  // comes before d/a/x and d/b. other/g lies outside d, so it would show up in the listing if a
  // link inside d were followed.
  const std::vector<File> tree = {{"d/b", "MZb"}, {"d/a/x", "MZx"}, {"d/B", "MZB"}, {"other/g", "MZg"}};
  // Rows without --no-checksums add trailer(n) to the container's size. For m1 alone that is 10 +
  // 6 + 1 + 4 = 21 bytes plus 26 + 25 + 1 + 16 = 68, together 89. The row with "$PWD/m1" uses
  // kAnyStats because the stored name is as long as the temporary directory's path.
  runCases({
      {"a missing input is left out: exit code 1",
       {{"m1", "MZ1"}},
       "",
       "lomix --no-checksums -0 a.lmx m1 missing",
       1,
       {"3\tm1:  ->    4   ", stats(3, 21)},
       {"missing: No such file or directory"},
       {{"a.lmx", std::string("lomix -0\r\n3\tm1\r\n\x1a\x02MZ1")}}},
      {"no input at all: no archive",
       {},
       "",
       "lomix -0 a.lmx nope other",
       1,
       {},
       {"nope: No such file or directory", "other: No such file or directory", "no files to archive"},
       {{"a.lmx", kAbsent}}},
      {"no names on standard input: no archive, no prompt",
       {},
       "",
       "lomix typo.lmx < /dev/null",
       1,
       {},
       {"no files to archive"},
       {{"typo.lmx", kAbsent}, {"temp_VELD_dict1.dic", kAbsent}}},
      {"an empty directory: no archive",
       {{"e/", ""}},
       "",
       "lomix -0 a.lmx e",
       1,
       {},
       {"no files to archive"},
       {{"a.lmx", kAbsent}}},
      {"names from a pipe: no prompt",
       {{"m1", "MZ1"}, {"m2", "MZ22"}},
       "",
       "printf 'm1\\nm2\\n' | lomix -0 a.lmx",
       0,
       {"3\tm1:  ->    4   ", "4\tm2:  ->    5   ", stats(7, kTwoSize + trailer(2))},
       {}},
      {"a directory stores the regular files below it in byte order",
       tree,
       "",
       "lomix -0 a.lmx d >/dev/null && lomix -l a.lmx",
       0,
       {"a.lmx: level 0, 3 files, 9 bytes, checksums", "           3  mz     d/B", "           3  mz     d/a/x",
        "           3  mz     d/b"},
       {}},
      {"symbolic links below a directory are not followed",
       tree,
       "ln -s ../other d/link && ln -s b d/flink",
       "lomix -0 a.lmx d >/dev/null && lomix -l a.lmx",
       0,
       {"a.lmx: level 0, 3 files, 9 bytes, checksums", "           3  mz     d/B", "           3  mz     d/a/x",
        "           3  mz     d/b"},
       {}},
      {"-v names what a directory held but was not stored",
       tree,
       "ln -s ../other d/link && mkfifo d/fifo",
       "lomix -0 -v a.lmx d",
       0,
       {"Creating a.lmx at level 0", "3\td/B:  ->    4   ", "3\td/a/x:  ->    4   ", "3\td/b:  ->    4   ", kAnyStats},
       {"d/fifo: not a regular file, not stored", "d/link: symbolic link below a directory, not followed"}},
      {"a FIFO named is left out: exit code 1",
       {{"m1", "MZ1"}},
       "mkfifo f",
       "lomix -0 a.lmx f m1",
       1,
       {"3\tm1:  ->    4   ", stats(3, 21 + trailer(1))},
       {"f: not a regular file, left out"}},
      {"a named symbolic link is followed",
       tree,
       "ln -s other lnk",
       "lomix -0 a.lmx lnk >/dev/null && lomix -l a.lmx",
       0,
       {"a.lmx: level 0, 1 file, 3 bytes, checksums", "           3  mz     lnk/g"},
       {}},
      {"a leading '/' is removed with a message, and the file restores",
       {{"m1", "MZ1"}},
       "",
       "lomix -0 a.lmx \"$PWD/m1\" && mkdir o && cd o && lomix -q ../a.lmx",
       0,
       {"3\t{dir}/m1:  ->    4   ", kAnyStats},
       {"Removing leading '/' from names"},
       {{"o/{dir}/m1", "MZ1"}}},
      {"a name with a '..' component is refused",
       {{"x", "MZx"}, {"w/ok", "MZ1"}},
       "",
       "cd w && lomix -0 a.lmx ../x ok",
       1,
       {"3\tok:  ->    4   ", stats(3, 21 + trailer(1))},
       {"../x: name with a '..' component cannot be restored, left out"}},
      {"the archive is not stored into itself",
       {{"d/m", "MZm"}},
       "lomix -0 d/a.lmx d/m >/dev/null",
       "lomix -f0 d/a.lmx d && lomix -l d/a.lmx",
       0,
       {"3\td/m:  ->    4   ", stats(3, 22 + trailer(1)), "d/a.lmx: level 0, 1 file, 3 bytes, checksums",
        "           3  mz     d/m"},
       {"d/a.lmx: is the archive, left out"}},
      {"an empty file: nothing about text coding",
       {{"e", ""}},
       "",
       "lomix -0 a.lmx e",
       0,
       {"0\te:  ->    1   ", stats(0, 17 + trailer(1))},
       {}},
      {"-- ends the options",
       {{"-m", "MZ1"}},
       "",
       "lomix -0 -- -a.lmx -m && lomix -l -- -a.lmx",
       0,
       {"3\t-m:  ->    4   ", stats(3, 21 + trailer(1)), "-a.lmx: level 0, 1 file, 3 bytes, checksums",
        "           3  mz     -m"},
       {}},
      {"names are shown with control bytes escaped",
       {},
       "printf MZ > \"$(printf 'a\\033[2Jb')\"",
       "lomix -0 a.lmx a*b \"$(printf 'x\\ty\\\\')\"",
       1,
       {"2\ta\\033[2Jb:  ->    3   ", kAnyStats},
       {"x\\ty\\\\: No such file or directory"}},
      {"redirected output is clean: no progress",
       {},
       "printf MZ > big && head -c 40000 /dev/zero >> big",
       "lomix -0 a.lmx big",
       0,
       {"40002\tbig:  -> 40003   ", stats(40002, 40025 + trailer(1))},
       {}},
  });
}

// Archives here are written out byte by byte, since they hold names and sizes that a run of the
// program on real files would not store.
TEST(UserCommand, ExtractionExitCodesAndStatistics) {
  // The second figure counts skipped files as well: "/abs" and "ok" hold 2 bytes each, so the row
  // expects 4 although only one was written. The archive's 31 bytes are 10 for the heading, 8 and
  // 6 for the name lines, 1 end byte and twice 3 for the data. With the size -2 the archive is 10
  // + 8 + 1 = 19 bytes, and the total stays at 0.
  runCases({
      {"a refused name is skipped: exit code 1",
       {{"h.lmx", std::string("lomix -0\r\n2\t/abs\r\n2\tok\r\n\x1a\0MZ\0MZ", 31)}},
       "",
       "lomix h.lmx",
       1,
       {"2\t/abs: skipped    ", "2\tok: extracted  ", "h.lmx: 1 extracted, 1 skipped", stats(31, 4)},
       {"/abs: name leads outside the current directory, not extracted"},
       {{"ok", "MZ"}}},
      {"an archive from a pipe is refused: that is what -d is for",
       kTwo,
       kMakeTwo,
       "cat a.lmx | lomix /dev/stdin",
       1,
       {},
       {"/dev/stdin: not a regular file (lomix -d reads an archive from a pipe)"},
       {{"temp_VELD_dict1.dic", kAbsent}}},
      {"a negative size ends the walk, with no negative total",
       {{"n.lmx", std::string("lomix -0\r\n-2\tneg\r\n\x1a")}},
       "",
       "lomix n.lmx",
       0,
       {"-2\tneg: n.lmx: no files", "19 -> 0"},
       {}},
      {"a stored name with control bytes is shown escaped",
       {{"e.lmx", std::string("lomix -0\r\n2\t\x1b[31mred\r\n\x1a\0MZ", 27)}},
       "",
       "lomix e.lmx",
       0,
       {"2\t\\033[31mred: extracted  ", "e.lmx: 1 extracted", stats(27, 2)},
       {}},
  });
}

// In stream mode standard output carries the data itself, so the expected lines are the restored
// content and any progress or statistics line there would fail the row. Messages go to standard
// error.
TEST(UserCommand, Streams) {
  // Data from standard input is stored under the name "stdin", and a named file loses its
  // directory: d/m1 is listed as m1. The row that keeps the first 25 bytes compares the container
  // without its trailer: 10 for the heading, 9 for the name line, 1 end byte and 5 for the data.
  runCases({
      {"-c reads standard input, -d restores it",
       {},
       "",
       "printf 'hello\\n' | lomix -c -1 > s.lmx && lomix -d < s.lmx",
       0,
       {"hello"},
       {},
       {{"temp_VELD_dict1.dic", kAbsent}}},
      {"-c -d decompresses, as tar asks",
       {},
       "",
       "printf MZab | lomix -c0 > s.lmx && lomix -c -d < s.lmx && head -c 25 s.lmx > p",
       0,
       {"MZab"},
       {},
       {{"p", std::string("lomix -0\r\n4\tstdin\r\n\x1a\x02MZab")}}},
      {"the level is ignored when decompressing",
       {},
       "",
       "printf abc | lomix -c -2 > s.lmx && lomix -c -2 -d < s.lmx",
       0,
       {"abc"},
       {}},
      {"-c of a named file, -d of a named archive",
       {{"d/m1", "MZ1"}},
       "",
       "lomix -c -0 d/m1 > s.lmx && lomix -l s.lmx && lomix -d s.lmx",
       0,
       {"s.lmx: level 0, 1 file, 3 bytes, checksums", "           3  mz     m1", "MZ1"},
       {}},
      {"an empty stream", {}, "", "lomix -c < /dev/null > s.lmx && lomix -d < s.lmx | wc -c", 0, {"0"}, {}},
      {"-d of an archive of two files",
       kTwo,
       kMakeTwo,
       "lomix -d < a.lmx",
       1,
       {},
       {"stdin: holds 2 files, a stream holds one (use lomix -x)"}},
      {"-d of something else", {}, "", "printf junk | lomix -d", 1, {}, {"stdin: not a lomix file"}},
      {"-c of a missing file", {}, "", "lomix -c nope > s.lmx", 1, {}, {"nope: No such file or directory"}},
      {"-c takes one file",
       {{"a", "1"}, {"b", "2"}},
       "",
       "lomix -c a b",
       1,
       {},
       {"Bad option -c (takes one file at most)"}},
  });
}

// GNU tar starts the program given with -I as a filter and adds -d when it extracts. The same
// text, for example "lomix -c -1", therefore has to compress in one direction and, with -d added,
// decompress in the other.
TEST(UserCommand, TarRoundTripThroughTheStreamMode) {
  const CommandResult gnu = runCommand("tar --version", ".");
  // Skips the test both when tar cannot be run and when another tar answers, as the behaviour of
  // -I is that of GNU tar.
  if (gnu.exitCode != 0 || gnu.out.find("GNU tar") == std::string::npos) GTEST_SKIP() << "GNU tar is not installed";
  TempDir work;
  fs::create_directories(work.file("src/tree/a/b"));
  // An empty directory and a space in a name exist only in tar's own records, so they come back
  // only if the stream is restored exactly.
  fs::create_directories(work.file("src/tree/empty dir"));
  writeFile(work.file("src/tree/top.txt"), test::corpusSlice("classic/calgary/paper2", 9000));
  writeFile(work.file("src/tree/a/b/bin"), test::corpusSlice("bin/busybox", 20000));
  writeFile(work.file("src/tree/a/with space"), "x");
  writeFile(work.file("src/tree/a/zero"), "");
  fs::create_directories(work.file("out"));
  for (const char* program : {"lomix -c", "lomix -c -1"}) {
    SCOPED_TRACE(program);
    // tar starts the program itself and cannot see the function made by shell(), so the path is
    // inserted here. This works even if the path contains "lomix", because replaceAll does not
    // search inserted text.
    const std::string filter = replaceAll(program, "lomix", "'" + test::lomixBinary() + "'");
    // Run from src, so the stored names begin with tree/ and the archive lands beside src and out.
    const CommandResult made = runCommand("tar -I \"" + filter + "\" -cf ../t.tar.lmx tree", work.file("src"));
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.err, "");
    const auto archive = readFile(work.file("t.tar.lmx"));
    // Guards the read of the first seven bytes below.
    ASSERT_GE(archive.size(), 7u);
    // The level digit that follows is left out of the comparison, since the two filters use
    // different levels.
    EXPECT_EQ(std::string(archive.begin(), archive.begin() + 7), "lomix -");
    // Removes the tree of the previous pass; otherwise an extraction that wrote nothing could
    // still pass the comparison.
    fs::remove_all(work.file("out/tree"));
    const CommandResult restored = runCommand("tar -I \"" + filter + "\" -xf ../t.tar.lmx", work.file("out"));
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(restored.err, "");
    // diff returns 0 only if names and contents agree throughout both trees.
    const CommandResult same = runCommand("diff -r src/tree out/tree", work.path());
    EXPECT_EQ(same.exitCode, 0) << same.out;
    EXPECT_TRUE(fs::is_directory(work.file("out/tree/empty dir")));
    // Neither direction may leave the dictionary in the directory where tar was started.
    EXPECT_FALSE(fs::exists(work.file("src/temp_VELD_dict1.dic")));
    EXPECT_FALSE(fs::exists(work.file("out/temp_VELD_dict1.dic")));
  }
}

TEST(UserCommand, VersionNamesTheBuiltInDictionary) {
  const auto dictionary = readFile(test::testDataPath("../../data/dictionary.dic"));
  // Without this a missing or cut-off dictionary would be hashed and reported as a mere difference
  // in the version line.
  ASSERT_GT(dictionary.size(), 300000u);
  // 16 hexadecimal digits and the closing zero. The format pads with zeros, so a small hash keeps
  // its width.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(XXH64(dictionary.data(), dictionary.size(), 0)));
  TempDir dir;
  const CommandResult r = runCommand(shell("lomix --version"), dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, std::string("lomix 0.1.0, built-in dictionary xxh64:") + hash + "\n");
  EXPECT_FALSE(fs::exists(dir.file("temp_VELD_dict1.dic")));
}

// Every option the usage text names is one the program takes, and the man
// page and the README describe each of them.
TEST(UserCommand, UsageTextMatchesTheProgram) {
  const std::string usage = usageText();
  std::vector<std::string> options;
  // Group 1 is the character in front of the option, group 2 the option itself; "--" alone matches
  // as well. The character behind it is only looked at, not consumed, so in "-c -d" the one space
  // can end the first match and begin the second.
  const std::regex option("(^|[\n (|])(-[0-9A-Za-z]|--[a-z]*)(?=[ ,)\n])");
  // The iterator refers to usage, which must therefore outlive the loop.
  for (std::sregex_iterator it(usage.begin(), usage.end(), option), end; it != end; ++it) {
    // (-I is tar's own option in the tar examples.)
    if ((*it)[2] != "-I") options.push_back((*it)[2]);
  }
  // Proves that the pattern found something: with an empty list the loop below would pass without
  // a check.
  for (const char* expected :
       {"-0", "-9", "-f", "-x", "-C", "-l", "-c", "-d", "-q", "-v", "-h", "--help", "--version", "--"}) {
    EXPECT_NE(std::find(options.begin(), options.end(), expected), options.end()) << expected;
  }
  const auto man = readFile(test::testDataPath("../../docs/man/lomix.1"));
  const auto readme = readFile(test::testDataPath("../../README.md"));
  const std::string manText(man.begin(), man.end()), readmeText(readme.begin(), readme.end());
  TempDir dir;
  for (const std::string& o : options) {
    SCOPED_TRACE(o);
    // The option followed by -h: taken, so the usage text follows.
    const std::string arguments = o == "-C" ? "-C . -h" : o == "--" ? "-h --" : o + " -h";
    // -C needs a value and so gets the current directory. After "--" a -h would be taken as a
    // name, so there it stands in front.
    const CommandResult r = runCommand(shell("lomix " + arguments), dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, usage);
    if (o.size() == 2 && o[1] >= '0' && o[1] <= '9') continue;  // the levels are documented as a range
    // The manual's source writes a hyphen as "\-", so --help is searched as "\-\-help".
    EXPECT_NE(manText.find(replaceAll(o, "-", "\\-")), std::string::npos);
    // Only the opening backtick is searched for, so an option followed by its value inside the
    // backticks is found too.
    EXPECT_NE(readmeText.find("`" + o), std::string::npos);
  }
}

TEST(UserCommand, MessagesShowNamesEscapedAndFiguresIn64Bits) {
  // Bytes without a short escape appear as three octal digits, so a digit that follows cannot be
  // read as part of the number. The literal with \x9b is split in two because "31" would otherwise
  // extend the hexadecimal escape.
  const struct {
    std::string name;
    std::string shown;
  } names[] = {
      {"plain/name.txt", "plain/name.txt"},
      {"tab\there", "tab\\there"},
      {std::string("nul\0x", 5), "nul\\000x"},
      {"\x1b]0;title\x07", "\\033]0;title\\a"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},  // printable UTF-8 stays
      {"c1\xc2\x9b"
       "31m",
       "c1\\302\\23331m"},  // a C1 control (CSI) does not
      {"bad\xff", "bad\\377"},
      {"del\x7f", "del\\177"},
  };
  for (const auto& n : names) EXPECT_EQ(escapeName(n.name), n.shown) << n.shown;

  Summary s;
  // 5 << 30 is 5368709120, beyond 32 bits, where only 1073741824 would be left. The archive size
  // 3000000000 fits 32 bits unsigned but would turn negative as a signed value.
  s.inputBytes = 5LL << 30;
  s.archiveBytes = 3000000000LL;
  EXPECT_EQ(summaryText(s, false), "5368709120 -> 3000000000");
  // With true the archive's size comes first, as for extraction.
  EXPECT_EQ(summaryText(s, true), "3000000000 -> 5368709120");
  s.milliseconds = 1000;
  // 5 << 40 bytes divided by 1024 is 5368709120 Kb, so this figure also needs 64 bits after the
  // division.
  s.memoryPeak = 5LL << 40;
  EXPECT_NE(summaryText(s, false).find(", 5368709120 Kb"), std::string::npos) << summaryText(s, false);
}

}  // namespace
}  // namespace lomix::cli
