// Whole runs of the archiver through runArchive: round trips, the list and
// its order, the text part's errors and the safe extraction rules.
#include "cli/archive_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/line_reader.h"
#include "support/test_support.h"
#include "wrt/dictionary/embedded_dictionary.h"

namespace lomix::cli {
namespace {

namespace fs = std::filesystem;
using test::corpusSlice;
using test::readFile;
using test::ScopedWorkingDirectory;
using test::TempDir;
using test::writeFile;
using Bytes = std::vector<std::uint8_t>;

struct RunResult {
  int code;
  std::string out;
  std::string err;
};

RunResult runIn(const std::string& directory, RunOptions options) {
  // Holds until the function returns, so the archive name and the file names in options resolve
  // against directory during the run.
  ScopedWorkingDirectory cwd(directory);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  RunResult r;
  r.code = runArchive(options);
  r.out = ::testing::internal::GetCapturedStdout();
  r.err = ::testing::internal::GetCapturedStderr();
  return r;
}

RunOptions create(const std::string& archive, std::vector<std::string> names, char level = '0') {
  RunOptions o;
  o.archive = archive;
  o.names = std::move(names);
  o.levelChar = level;
  o.writeChecksums = false;  // these runs check the bytes of the format without a trailer
  return o;
}

RunOptions extract(const std::string& archive) {
  RunOptions o;
  // Sets no mode: a run on an archive that exists extracts, even when names are given, as
  // NamesAfterAnExistingArchiveAreIgnored shows.
  o.archive = archive;
  return o;
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Names of the list lines of an archive, in order.
std::vector<std::string> listedNames(const std::string& archive) {
  std::vector<std::string> names;
  std::FILE* f = std::fopen(archive.c_str(), "rb");
  // Drops the header line. The loop keeps what follows the tab, so 5, tab, m3 gives m3; a line
  // without a tab would be kept whole, because npos + 1 wraps to 0.
  readLine(f);
  while (std::optional<std::string> line = readLine(f)) names.push_back(line->substr(line->find('\t') + 1));
  std::fclose(f);
  return names;
}

// Console lines without the statistics line (the last one, which holds times).
std::string withoutStatistics(const std::string& out) {
  // Starting at size - 2 steps over the final line feed, so the search finds the one before the
  // last line. For "A\nS\n" it starts at 2, finds 1 and keeps "A\n"; a single line gives an empty
  // string.
  const std::string::size_type end = out.rfind('\n', out.size() - 2);
  return end == std::string::npos ? std::string() : out.substr(0, end + 1);
}

std::string statistics(const std::string& out) {
  const std::string::size_type end = out.rfind('\n', out.size() - 2);
  return end == std::string::npos ? out : out.substr(end + 1);
}

class ArchiveFlowTest : public ::testing::Test {
 protected:
  void put(const std::string& name, const Bytes& content) {
    fs::create_directories(fs::path(source.file(name)).parent_path());
    writeFile(source.file(name), content);
  }
  TempDir source;
  // Separate from source, so a first extraction finds none of the files there and has to create
  // them instead of comparing.
  TempDir target;
};

TEST_F(ArchiveFlowTest, RoundTripAtLevel0ThroughAnotherDirectory) {
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"paper.txt", corpusSlice("classic/calgary/paper1", 20000)},
      {"sub/deeper/code.c", corpusSlice("classic/canterbury/fields.c", 6000)},
      {"lib.dll", corpusSlice("bin/msvcrt.dll", 30000)},
      {"sub/pic", corpusSlice("classic/calgary/pic", 17000)},
      {"empty", {}},
      {"sub/high", Bytes(3000, 0xFF)},
  };
  std::vector<std::string> names;
  for (const auto& f : files) {
    put(f.first, f.second);
    names.push_back(f.first);
  }
  // The path leads from source to target by way of .., which relies on both temporary directories
  // having the same parent.
  const RunResult made =
      runIn(source.path(), create("../" + fs::path(target.path()).filename().string() + "/a.lmx", names));
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.err, "");

  const RunResult restored = runIn(target.path(), extract("a.lmx"));
  ASSERT_EQ(restored.code, 0) << restored.err;
  for (const auto& f : files) EXPECT_EQ(readFile(target.file(f.first)), f.second) << f.first;
  EXPECT_EQ(std::count(restored.out.begin(), restored.out.end(), '\n'), 7);
  EXPECT_NE(restored.out.find("0\tempty: extracted  \n"), std::string::npos);

  // A second extraction compares every file and changes nothing.
  const RunResult compared = runIn(target.path(), extract("a.lmx"));
  ASSERT_EQ(compared.code, 0);
  for (const auto& f : files) {
    EXPECT_NE(compared.out.find(std::to_string(f.second.size()) + "\t" + f.first + ": "), std::string::npos);
  }
  const std::string lines = withoutStatistics(compared.out);
  // Each line feed must have the padded word, eleven characters, right before it; the ++p moves
  // past the one just found.
  for (std::string::size_type p = 0; (p = lines.find("\n", p)) != std::string::npos; ++p) {
    EXPECT_EQ(lines.compare(p - 11, 11, "identical  "), 0) << lines;  // after any progress field
  }
}

TEST_F(ArchiveFlowTest, Level0LayoutOfAnExecutable) {
  put("m.exe", bytes("MZab"));
  ASSERT_EQ(runIn(source.path(), create("x.lmx", {"m.exe"})).code, 0);
  // Header, one list line, byte 26, then the kind byte 2 and the four bytes unchanged. With the
  // checksums off nothing follows the last file's data.
  EXPECT_EQ(text(readFile(source.file("x.lmx"))), std::string("lomix -0\r\n4\tm.exe\r\n\x1a\x02MZab"));
}

TEST_F(ArchiveFlowTest, EmptyArchive) {
  const struct {
    char level;
    std::string bytes;
  } cases[] = {{'0', "lomix -0\r\n\x1a"}, {'1', std::string("lomix -1\r\n\x1a\0", 12)}};
  // The level 0 archive is 10 header bytes and byte 26, so 11 bytes. Level 1 adds one zero byte
  // from the coder's flush; its explicit length of 12 keeps that zero, at which a plain literal
  // would end.
  for (const auto& c : cases) {
    const std::string archive = std::string("empty") + c.level + ".lmx";
    RunOptions o = create(archive, {}, c.level);
    std::FILE* none = std::tmpfile();
    // With no names in the options the run prompts and reads them from this source; the empty file
    // ends the list at once.
    o.nameSource = none;
    const RunResult made = runIn(source.path(), o);
    std::fclose(none);
    ASSERT_EQ(made.code, 0);
    EXPECT_EQ(made.out, "Enter names of files to compress, followed by blank line\n0 -> " +
                            std::to_string(c.bytes.size()) + "\n");
    EXPECT_EQ(text(readFile(source.file(archive))), c.bytes);
    const RunResult read = runIn(source.path(), extract(archive));
    EXPECT_EQ(read.code, 0);
    EXPECT_EQ(read.out, std::to_string(c.bytes.size()) + " -> 0\n");
  }
}

TEST_F(ArchiveFlowTest, RoundTripAtLevel1) {
  put("t.txt", corpusSlice("classic/canterbury/alice29.txt", 3000));
  put("m.exe", corpusSlice("bin/msvcrt.dll", 2000));
  put("e", {});
  ASSERT_EQ(runIn(source.path(),
                  create("../" + fs::path(target.path()).filename().string() + "/l1.lmx", {"t.txt", "m.exe", "e"}, '1'))
                .code,
            0);
  const RunResult r = runIn(target.path(), extract("l1.lmx"));
  ASSERT_EQ(r.code, 0) << r.err;
  for (const char* name : {"t.txt", "m.exe", "e"}) EXPECT_EQ(readFile(target.file(name)), readFile(source.file(name)));
}

TEST_F(ArchiveFlowTest, NamesFromTheNameSource) {
  put("m1", bytes("MZ1"));
  put("m2", bytes("MZ2"));
  put("m3", bytes("MZ3"));
  const struct {
    const char* label;
    std::string input;
    std::vector<std::string> listed;
  } cases[] = {
      {"a last line without line feed is dropped", "m1\nm2\nm3", {"m1", "m2"}},
      {"an empty line ends the list", "m3\n\nm1\n", {"m3"}},
      {"CR LF lines", "m2\r\nm1\r\n", {"m2", "m1"}},
      {"byte 26 ends the input", "m1\n\x1am2\n", {"m1"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case needs a new archive name, because a second run on an existing archive would
    // extract instead of create.
    const std::string archive = "s" + std::to_string(n++) + ".lmx";
    std::FILE* input = std::tmpfile();
    std::fputs(c.input.c_str(), input);
    std::rewind(input);
    RunOptions o = create(archive, {});
    o.nameSource = input;
    const RunResult r = runIn(source.path(), o);
    std::fclose(input);
    EXPECT_EQ(r.code, 0) << c.label;
    EXPECT_EQ(listedNames(source.file(archive)), c.listed) << c.label;
  }
}

TEST_F(ArchiveFlowTest, EqualKeysKeepInputOrderAndDuplicatesStayTwice) {
  // The MZ start makes all of them executables, so their order key is the same and only the input
  // order is left to decide. Each holds five bytes.
  for (const char* name : {"m1", "m2", "m3"}) put(name, bytes(std::string("MZ-") + name));
  const std::vector<std::string> names = {"m3", "m1", "m2", "m1"};
  ASSERT_EQ(runIn(source.path(), create("../" + fs::path(target.path()).filename().string() + "/o.lmx", names)).code,
            0);
  EXPECT_EQ(listedNames(target.file("o.lmx")), names);
  const RunResult r = runIn(target.path(), extract("o.lmx"));
  // The second m1 finds the file the first one has just written, so it is compared and reported as
  // identical.
  EXPECT_EQ(withoutStatistics(r.out),
            "5\tm3: extracted  \n5\tm1: extracted  \n5\tm2: extracted  \n5\tm1: identical  \n");
}

TEST_F(ArchiveFlowTest, NamesThatCannotBeStoredAreLeftOut) {
  put("m1", bytes("MZ1"));
  // A line break is legal in a POSIX file name but would split the list line, so such a file can
  // exist and still not be listed.
  put("line\nbreak", bytes("MZ"));
  put("carriage\rreturn", bytes("MZ"));
  fs::create_directories(source.file("adir"));
  ASSERT_EQ(::mkfifo(source.file("afifo").c_str(), 0600), 0);
  // With a one-digit size, "1\t" + 509 characters is the longest line that reads back.
  const std::string longest = std::string(254, 'a') + "/" + std::string(254, 'b');
  // One byte more, 254 + 1 + 255 = 510, gives a line of 512 characters with the digit and the tab.
  // The slash keeps each part within the usual limit of 255 bytes for a file name.
  const std::string tooLong = std::string(254, 'a') + "/" + std::string(255, 'c');
  // One byte of content keeps the size at one digit, which the lengths above count on.
  put(longest, bytes("M"));
  put(tooLong, bytes("M"));
  const RunResult r =
      runIn(source.path(),
            create("x.lmx", {"missing", "adir", "afifo", "line\nbreak", "carriage\rreturn", tooLong, longest, "m1"}));
  EXPECT_EQ(r.code, 0);
  // The messages come in list order, which the order key decides.
  const std::string messages[] = {
      "missing: No such file or directory\n",
      "adir: not a regular file, left out\n",
      "afifo: not a regular file, left out\n",
      // Names are shown with control bytes escaped.
      "line\\nbreak: name holds a line break or the byte 26, left out\n",
      "carriage\\rreturn: name holds a line break or the byte 26, left out\n",
      tooLong + ": name too long for the archive list, left out\n",
  };
  // The order of the messages is not checked, so each is searched for on its own. Equal total
  // length then shows that stderr holds nothing else.
  std::size_t length = 0;
  for (const std::string& m : messages) {
    EXPECT_NE(r.err.find(m), std::string::npos) << m;
    length += m.size();
  }
  EXPECT_EQ(r.err.size(), length);
  EXPECT_EQ(listedNames(source.file("x.lmx")), std::vector<std::string>({longest, "m1"}));
}

TEST_F(ArchiveFlowTest, SizesOf2GigabytesAreRefused) {
  // Extends an empty file with truncate, which sets the size without writing data. The ASSERT in
  // the lambda leaves only the lambda, not the test.
  auto sparse = [&](const std::string& name, long long size) {
    writeFile(source.file(name), Bytes{});
    ASSERT_EQ(::truncate(source.file(name).c_str(), size), 0);
  };
  // Each half is within the limit, but the two add up to 2^31 = 2147483648, one more than a signed
  // 32-bit integer can hold.
  sparse("half1", 1LL << 30);
  sparse("half2", 1LL << 30);
  sparse("huge", 1LL << 31);
  sparse("bigger", 5LL << 30);  // 5 GiB: wraps to 1 GiB in 32 bits
  const struct {
    const char* label;
    std::vector<std::string> names;
  } cases[] = {
      {"one file of 2^31 bytes", {"huge"}},
      {"a file past 2^32", {"bigger"}},
      {"two files totalling 2^31", {"half1", "half2"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string archive = "big" + std::to_string(n++) + ".lmx";
    const RunResult r = runIn(source.path(), create(archive, c.names));
    EXPECT_EQ(r.code, 1) << c.label;
    EXPECT_EQ(r.err, "File sizes must total less than 2 gigabytes\n") << c.label;
    // A create run that stops leaves no archive (nor its temporary file).
    EXPECT_FALSE(fs::exists(source.file(archive))) << c.label;
    for (const auto& entry : fs::directory_iterator(source.path())) {
      // With a start position of 0, rfind matches only at the beginning, so any result other than
      // npos means a name that starts with .lomix-.
      EXPECT_EQ(entry.path().filename().string().rfind(".lomix-", 0), std::string::npos) << entry.path();
    }
  }
}

TEST_F(ArchiveFlowTest, ArchivesThatAreNotLomixFiles) {
  const struct {
    const char* label;
    std::string content;
  } cases[] = {
      {"empty file", ""},
      {"other header", "lomix 0\r\n\x1a"},
      {"case matters", "LOMIX -0\r\n\x1a"},
      {"header without line end", "lomix -0"},
      {"header ended by 26", "lomix -0\x1a"},
  };
  for (const auto& c : cases) {
    writeFile(target.file("bad.lmx"), c.content);
    const RunResult r = runIn(target.path(), extract("bad.lmx"));
    EXPECT_EQ(r.code, 1) << c.label;
    EXPECT_EQ(r.err, "bad.lmx: not a lomix file\n") << c.label;
    EXPECT_EQ(r.out, "") << c.label;
  }
  // A directory exists under this name, so the run goes the way of extraction and reports it like
  // a file with a wrong header.
  fs::create_directories(target.file("dir.lmx"));
  const RunResult dir = runIn(target.path(), extract("dir.lmx"));
  EXPECT_EQ(dir.code, 1);
  EXPECT_EQ(dir.err, "dir.lmx: not a lomix file\n");
}

TEST_F(ArchiveFlowTest, IncompleteArchive) {
  // The list ends without byte 26. The run must notice this before it creates a file, as the last
  // check shows.
  writeFile(target.file("cut.lmx"), "lomix -0\r\n3\ta\r\n");
  const RunResult r = runIn(target.path(), extract("cut.lmx"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Archive cut.lmx is incomplete\n");
  EXPECT_FALSE(fs::exists(target.file("a")));
}

TEST_F(ArchiveFlowTest, ArchiveThatCannotBeCreated) {
  const RunResult r = runIn(source.path(), create("no/such/dir/x.lmx", {"a"}));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "no/such/dir/x.lmx: No such file or directory\n");
}

TEST_F(ArchiveFlowTest, HandMadeArchiveKindsAndParents) {
  // Any kind byte other than 3 and 4 stores plain bytes.
  writeFile(target.file("h.lmx"), std::string("lomix -0\r\n3\tout/deep/a\r\n2\tb\r\n1\tc\r\n\x1a") +
                                      std::string("\0abc", 4) + "\x05xy" + "\x01z");
  // The stream gives kind 0 with abc, kind 5 with xy and kind 1 with z. The length 4 for the first
  // piece keeps its leading zero byte, at which the string would otherwise end.
  const RunResult r = runIn(target.path(), extract("h.lmx"));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(withoutStatistics(r.out), "3\tout/deep/a: extracted  \n2\tb: extracted  \n1\tc: extracted  \n");
  // 44 is 10 for the header, 14 + 5 + 5 for the list, 1 for byte 26 and 4 + 3 + 2 for the stream;
  // 6 is the 3 + 2 + 1 bytes extracted.
  EXPECT_EQ(statistics(r.out).substr(0, 8), "44 -> 6 ");
  EXPECT_EQ(text(readFile(target.file("out/deep/a"))), "abc");
  EXPECT_EQ(text(readFile(target.file("b"))), "xy");
  EXPECT_EQ(text(readFile(target.file("c"))), "z");
}

TEST_F(ArchiveFlowTest, ANegativeSizeEndsTheWalk) {
  // The length counts the literal's closing zero too: 10 + 8 + 5 bytes of text, byte 26, then 0, y
  // and 0 make the 27 in the statistics below.
  writeFile(target.file("n.lmx"), std::string("lomix -0\r\n-5\tneg\r\n1\ty\r\n\x1a\0y", 27));
  const RunResult r = runIn(target.path(), extract("n.lmx"));
  EXPECT_EQ(r.code, 0);
  // The statistics count only the files walked: never a negative total.
  EXPECT_EQ(r.out, "-5\tneg: 27 -> 0\n");
  EXPECT_FALSE(fs::exists(target.file("y")));
}

TEST_F(ArchiveFlowTest, HeaderWithoutDigitMeansLevel4) {
  // The dash is required, as the header lomix 0 is refused above, but what follows it need not be
  // a digit.
  writeFile(target.file("l.lmx"), "lomix -x\r\n\x1a");
  const RunResult r = runIn(target.path(), extract("l.lmx"));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "11 -> 0\n");
}

TEST_F(ArchiveFlowTest, NamesAfterAnExistingArchiveAreIgnored) {
  writeFile(target.file("e.lmx"), "lomix -0\r\n\x1a");
  const RunResult r = runIn(target.path(), create("e.lmx", {"x", "y"}));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "No more files to extract\n11 -> 0\n");
}

TEST_F(ArchiveFlowTest, UnsafeNamesAreRefusedAndTheRestExtracts) {
  TempDir outside;
  writeFile(outside.file("victim"), "keep");
  // Running one level below target puts the places that ../up and d/../../up2 lead to inside
  // target, where the last checks can look for them.
  fs::create_directories(target.file("run"));
  fs::create_symlink(outside.path(), target.file("run/linkdir"));
  fs::create_symlink(outside.file("victim"), target.file("run/linkfile"));
  const std::string absolute = outside.file("abs");
  const std::vector<std::pair<std::string, std::string>> entries = {
      {absolute, "AAA"},         {"../up", "UUU"},    {"d/../../up2", "VVV"},
      {"linkdir/victim", "XXX"}, {"linkfile", "YYY"}, {"ok/fine", "OK!"},
  };
  std::string archive = "lomix -0\r\n";
  std::string stream;
  for (const auto& e : entries) {
    archive += "3\t" + e.first + "\r\n";
    // Kind byte 0 and three data bytes for each entry, in list order. The data of the five refused
    // entries must still be read past, or ok/fine would not get OK! as its content.
    stream += std::string(1, '\0') + e.second;
  }
  writeFile(target.file("run/u.lmx"), archive + "\x1a" + stream);
  const RunResult r = runIn(target.file("run"), extract("u.lmx"));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(withoutStatistics(r.out), "3\t" + absolute + ": skipped    \n3\t../up: skipped    \n" +
                                          "3\td/../../up2: skipped    \n3\tlinkdir/victim: skipped    \n" +
                                          "3\tlinkfile: skipped    \n3\tok/fine: extracted  \n");
  EXPECT_EQ(r.err, absolute + ": name leads outside the current directory, not extracted\n" +
                       "../up: name leads outside the current directory, not extracted\n" +
                       "d/../../up2: name leads outside the current directory, not extracted\n" +
                       "linkdir/victim: symbolic link in the path, not followed\n" +
                       "linkfile: symbolic link in the path, not followed\n");
  EXPECT_EQ(text(readFile(target.file("run/ok/fine"))), "OK!");
  EXPECT_EQ(text(readFile(outside.file("victim"))), "keep");
  EXPECT_FALSE(fs::exists(absolute));
  EXPECT_FALSE(fs::exists(target.file("up")));
  EXPECT_FALSE(fs::exists(target.file("up2")));
}

TEST_F(ArchiveFlowTest, EmbeddedDictionaryIsWrittenWhereAsked) {
  const Bytes expected(kEmbeddedDictionary, kEmbeddedDictionary + kEmbeddedDictionarySize);
  writeFile(target.file("e.lmx"), "lomix -0\r\n\x1a");
  TempDir dictionaries;
  TempDir elsewhere;
  writeFile(elsewhere.file("victim"), "keep");
  // Writing through this link would overwrite victim. The run has to replace the link itself, so
  // afterwards the name is no longer a link and victim is untouched.
  fs::create_symlink(elsewhere.file("victim"), dictionaries.file("temp_VELD_dict1.dic"));
  const struct {
    const char* label;
    std::string directory;
    bool write;
    std::string where;
  } cases[] = {
      {"current directory", "", true, target.file("temp_VELD_dict1.dic")},
      {"directory without slash, over a planted link", dictionaries.path(), true,
       dictionaries.file("temp_VELD_dict1.dic")},
  };
  for (const auto& c : cases) {
    RunOptions o = extract("e.lmx");
    // An empty directory means the current one; a path without a closing slash must get its
    // separator before the file name is added.
    o.dictionaryDirectory = c.directory;
    o.writeEmbeddedDictionary = c.write;
    ASSERT_EQ(runIn(target.path(), o).code, 0) << c.label;
    EXPECT_FALSE(fs::is_symlink(c.where)) << c.label;
    EXPECT_EQ(readFile(c.where), expected) << c.label;
  }
  EXPECT_EQ(text(readFile(elsewhere.file("victim"))), "keep");
  EXPECT_EQ(fs::directory_entry(dictionaries.path()).exists(), true);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dictionaries.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);  // no temporary file left behind

  // Needs a new directory, since target holds the dictionary from the first case above.
  TempDir quiet;
  writeFile(quiet.file("e.lmx"), "lomix -0\r\n\x1a");
  RunOptions o = extract("e.lmx");
  o.writeEmbeddedDictionary = false;
  ASSERT_EQ(runIn(quiet.path(), o).code, 0);
  EXPECT_FALSE(fs::exists(quiet.file("temp_VELD_dict1.dic")));
}

}  // namespace
}  // namespace lomix::cli
