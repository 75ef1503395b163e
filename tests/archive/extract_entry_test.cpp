// Extracting one list entry: names stay below the current directory, no
// symbolic link is followed, nothing is replaced, and the stream stays in
// step whatever happens to the file.
#include "archive/extract_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "coding/arithmetic_coder.h"
#include "support/test_support.h"
#include "transform/failing_transform.h"
#include "transform/shown_operations.h"
#include "transform/transform.h"

namespace lomix {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::ScopedWorkingDirectory;
using test::TempDir;
using test::writeFile;
using Bytes = std::vector<std::uint8_t>;

struct Outcome {
  bool restored;
  std::string out;
  std::string err;
  int next;  // the stream byte after the entry's data
};

class ExtractEntryTest : public ::testing::Test {
 protected:
  // Runs extractEntry for `name` over the stored bytes "abc" (level 0) with
  // a transform of type T.
  template <typename T>
  Outcome extract(const std::string& name) {
    // K is a sentinel behind the entry's three bytes. At level 0 the stream holds the data as
    // plain bytes, so decoding K afterwards proves that exactly three bytes were consumed.
    std::FILE* archive = std::tmpfile();
    std::fputs("abcK", archive);
    std::rewind(archive);
    ArithmeticCoder coder(ArchiveMode::Decompress, archive, 0, nullptr);
    // T must be constructible from a coder pointer and the console, which lets one helper run both
    // the working and the failing transform.
    T transform(&coder, &test::console());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Outcome o;
    FileReport report;
    report.name = name;
    report.size = 3;
    o.restored = extractEntry(transform, report);
    test::printEnd(report);
    o.out = ::testing::internal::GetCapturedStdout();
    o.err = ::testing::internal::GetCapturedStderr();
    o.next = coder.decodeByte();
    std::fclose(archive);
    return o;
  }

  TempDir outside;
  TempDir work;
  // Declared after work because members are built in declaration order and this one needs
  // work.path(). It is also destroyed first, while the work directory still exists.
  ScopedWorkingDirectory cwd{work.path()};
};

using test::FailingTransform;

const Bytes kAbc = {'a', 'b', 'c'};

TEST_F(ExtractEntryTest, CreatesTheFileWithMissingParents) {
  const Outcome o = extract<PassThroughTransform>("new/dir/file");
  EXPECT_TRUE(o.restored);
  EXPECT_EQ(o.out, "extracted  \n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.next, 'K');
  EXPECT_EQ(readFile(work.file("new/dir/file")), kAbc);
}

TEST_F(ExtractEntryTest, ComparesAnExistingFileAndLeavesItAlone) {
  writeFile(work.file("have"), "abd");
  const Outcome o = extract<PassThroughTransform>("have");
  // Offsets count from 0: abd and abc agree at 0 and 1, and at 2 the file holds d, 100, against c,
  // 99, from the archive.
  EXPECT_EQ(o.out, "differ at 2: file=100 archive=99\n");
  EXPECT_EQ(o.next, 'K');
  EXPECT_EQ(readFile(work.file("have")), Bytes({'a', 'b', 'd'}));
}

TEST_F(ExtractEntryTest, RefusedNamesAreSkippedAndNothingIsWritten) {
  const std::string absolute = outside.file("abs");
  // sub/../../escape goes down one level and up two, so a check of the first component alone would
  // let it pass. sub/.. resolves to the current directory itself and is refused with the same
  // message.
  const struct {
    std::string name;
    std::string err;
  } cases[] = {
      {absolute, absolute + ": name leads outside the current directory, not extracted\n"},
      {"../escape", "../escape: name leads outside the current directory, not extracted\n"},
      {"sub/../../escape", "sub/../../escape: name leads outside the current directory, not extracted\n"},
      {"sub/..", "sub/..: name leads outside the current directory, not extracted\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = extract<PassThroughTransform>(c.name);
    EXPECT_EQ(o.out, "skipped    \n") << c.name;
    EXPECT_EQ(o.err, c.err) << c.name;
    EXPECT_EQ(o.next, 'K') << c.name;
  }
  EXPECT_FALSE(fs::exists(absolute));
  // Both escape names would land beside the work directory. The empty check below also shows that
  // no sub directory was made on the way to a refusal.
  EXPECT_FALSE(fs::exists(fs::path(work.path()).parent_path() / "escape"));
  EXPECT_TRUE(fs::is_empty(work.path()));
}

TEST_F(ExtractEntryTest, SymbolicLinksAreNotFollowed) {
  writeFile(outside.file("victim"), "keep");
  fs::create_symlink(outside.path(), work.file("linkdir"));
  fs::create_symlink(outside.file("victim"), work.file("linkfile"));
  // The target does not exist, so opening this name for creation through the link would make the
  // file absent in the outside directory.
  fs::create_symlink(outside.file("absent"), work.file("dangling"));
  // linkdir/deep/new covers the parents: creating deep through the link would already write
  // outside.
  for (const char* name : {"linkdir/victim", "linkdir/new", "linkdir/deep/new", "linkfile", "dangling"}) {
    const Outcome o = extract<PassThroughTransform>(name);
    EXPECT_EQ(o.out, "skipped    \n") << name;
    EXPECT_EQ(o.err, std::string(name) + ": symbolic link in the path, not followed\n");
    EXPECT_EQ(o.next, 'K') << name;
  }
  EXPECT_EQ(readFile(outside.file("victim")), Bytes({'k', 'e', 'e', 'p'}));
  EXPECT_FALSE(fs::exists(outside.file("absent")));
  EXPECT_FALSE(fs::exists(outside.file("new")));
  EXPECT_FALSE(fs::exists(outside.file("deep")));
}

TEST_F(ExtractEntryTest, ExistingNonRegularNamesAreSkipped) {
  fs::create_directories(work.file("adir"));
  // A plain read-only open of a FIFO without a writer blocks, so code that opened it that way
  // would hang here instead of failing.
  ASSERT_EQ(::mkfifo(work.file("afifo").c_str(), 0600), 0);
  for (const char* name : {"adir", "afifo"}) {
    const Outcome o = extract<PassThroughTransform>(name);
    EXPECT_EQ(o.out, "skipped    \n") << name;
    EXPECT_EQ(o.err, std::string(name) + ": not a regular file, not extracted\n");
    EXPECT_EQ(o.next, 'K');
  }
}

TEST_F(ExtractEntryTest, FileThatCannotBeCreatedGetsTheSystemError) {
  writeFile(work.file("plain"), "x");
  // plain is a regular file and cannot serve as a parent, the empty name names nothing, and dir/
  // can only be a directory. With the empty name the message starts at its colon.
  const struct {
    const char* name;
    const char* err;
  } cases[] = {
      {"plain/child", "plain/child: Not a directory\n"},
      {"", ": No such file or directory\n"},
      {"dir/", "dir/: Is a directory\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = extract<PassThroughTransform>(c.name);
    EXPECT_FALSE(o.restored) << c.name;  // not done: the run ends with exit 1
    EXPECT_EQ(o.out, "skipped    \n") << c.name;
    EXPECT_EQ(o.err, c.err) << c.name;
    EXPECT_EQ(o.next, 'K');
  }
}

TEST_F(ExtractEntryTest, FailedRestorationRemovesTheFile) {
  const Outcome o = extract<FailingTransform>("sub/broken");
  EXPECT_FALSE(o.restored);
  EXPECT_EQ(o.out, "failed     \n");
  // The failing transform must still leave the stream behind the entry's data, or the next entry
  // would start at the wrong byte.
  EXPECT_EQ(o.next, 'K');
  EXPECT_FALSE(fs::exists(work.file("sub/broken")));

  // The content equals the entry's bytes, so the failure comes from the transform and not from a
  // difference.
  writeFile(work.file("existing"), "abc");
  const Outcome compared = extract<FailingTransform>("existing");
  EXPECT_FALSE(compared.restored);
  EXPECT_TRUE(fs::exists(work.file("existing")));  // a compared file is never removed
}

}  // namespace
}  // namespace lomix
