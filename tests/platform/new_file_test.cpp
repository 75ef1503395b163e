// Files that appear under their names only when complete: NewFile for the
// archive, BeneathFile::createUnfinished for restored files, and the move
// that never replaces anything.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/atomic_file.h"
#include "platform/beneath.h"
#include "platform/checksum.h"
#include "support/test_support.h"

namespace lomix::platform {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::ScopedWorkingDirectory;
using test::TempDir;
using test::writeFile;

// Counts every entry, including dot files and dangling links, so a temporary file left behind
// shows up whatever its name is.
std::size_t entries(const std::string& directory) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(directory)) {
    (void)e;
    ++n;
  }
  return n;
}

// Each case opens a NewFile, plants something at the final name while the file is being written,
// and then commits. This is the moment that a check made only at open() would miss.
TEST(NewFile, AppearsOnlyWhenCommittedAndNeverReplaces) {
  TempDir dir;
  const struct {
    const char* label;
    const char* planted;  // what is at the name before the commit: "", "file", "link"
    bool replace;
    bool committed;
    const char* content;  // at the name afterwards ("" for nothing)
  } cases[] = {
      {"free name", "", false, true, "new"},
      {"a file appeared meanwhile", "file", false, false, "old"},
      {"a dangling link appeared meanwhile", "link", false, false, ""},
      {"replacing asked for", "file", true, true, "new"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case gets its own name, a0.lmx to a3.lmx, so the leftovers can be counted after the
    // loop.
    const std::string name = dir.file("a" + std::to_string(n++) + ".lmx");
    NewFile file;
    ASSERT_TRUE(file.open(name));
    EXPECT_FALSE(fs::exists(name));
    // The temporary file must lie in the directory of its final name, because a rename cannot
    // cross file systems.
    EXPECT_EQ(fs::path(file.temporaryName()).parent_path(), fs::path(dir.path()));
    std::fputs("new", file.stream());
    if (std::string(c.planted) == "file") writeFile(name, "old");
    if (std::string(c.planted) == "link") fs::create_symlink(dir.file("nowhere"), name);
    const bool committed = file.commit(c.replace);
    EXPECT_EQ(committed, c.committed);
    if (!committed) {
      // errno is checked before further file calls, which could overwrite it.
      EXPECT_EQ(errno, EEXIST);
    }
    // Both texts have 3 bytes, hence the fixed length. An empty string means that there is no
    // content to read, as with the dangling link.
    if (*c.content) {
      EXPECT_EQ(readFile(name), std::vector<std::uint8_t>(c.content, c.content + 3));
    }
    // Had the commit written through the dangling link, its target would exist now.
    EXPECT_FALSE(fs::exists(dir.file("nowhere")));
  }
  // Only the names of the cases are left, no temporary file.
  EXPECT_EQ(entries(dir.path()), 4u);
  // abandon() must remove the temporary file, so the count stays at 4.
  NewFile dropped;
  ASSERT_TRUE(dropped.open(dir.file("dropped")));
  dropped.abandon();
  EXPECT_EQ(entries(dir.path()), 4u);
}

// The inner blocks set the moment of destruction: the destructor has to remove a temporary file
// that was not committed, and the count after the block tells whether it did.
TEST(BeneathFile, UnfinishedFilesMoveToTheirNameOnlyOnCommit) {
  TempDir dir;
  ScopedWorkingDirectory cwd(dir.path());
  {
    BeneathFile f = BeneathFile::createUnfinished("sub/done");
    ASSERT_EQ(f.status(), BeneathStatus::Opened);
    std::fputs("done", f.stream());
    EXPECT_FALSE(fs::exists("sub/done"));
    EXPECT_EQ(entries("sub"), 1u);  // the temporary name beside it
    ASSERT_TRUE(f.commit());
  }
  EXPECT_EQ(entries("sub"), 1u);
  {
    BeneathFile f = BeneathFile::createUnfinished("sub/dropped");
    ASSERT_EQ(f.status(), BeneathStatus::Opened);
    std::fputs("x", f.stream());
  }  // destroyed without commit
  EXPECT_EQ(entries("sub"), 1u);
  {
    // The name is free when the file is opened and taken before the commit. The commit must then
    // fail, keep the other file's content and leave no temporary file: the 2 entries are "done"
    // and "late".
    BeneathFile f = BeneathFile::createUnfinished("sub/late");
    ASSERT_EQ(f.status(), BeneathStatus::Opened);
    writeFile("sub/late", "mine");  // appears meanwhile
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(f.error(), EEXIST);
  }
  EXPECT_EQ(readFile("sub/late"), std::vector<std::uint8_t>({'m', 'i', 'n', 'e'}));
  EXPECT_EQ(entries("sub"), 2u);
  fs::create_symlink("nowhere", "sub/link");
  // A name already taken is reported at the start, before any data is written: a link by its
  // status, a plain file by EEXIST.
  EXPECT_EQ(BeneathFile::createUnfinished("sub/link").status(), BeneathStatus::SymbolicLink);
  EXPECT_EQ(BeneathFile::createUnfinished("sub/done").error(), EEXIST);
}

// The checksum must not depend on how the data is cut up. It is added byte by byte, then as 5000 +
// 1 + 4999 bytes, so that the last block starts at an odd offset after a single byte.
TEST(Checksum, PiecesGiveTheChecksumOfTheWhole) {
  std::string text;
  // 31 is odd, so i * 31 runs through all 256 byte values before it repeats.
  for (int i = 0; i < 10000; ++i) text += static_cast<char>(i * 31);
  Checksum bytes;
  for (char c : text) bytes.add(static_cast<unsigned char>(c));
  Checksum blocks;
  blocks.add(text.data(), 5000);
  blocks.add(static_cast<unsigned char>(text[5000]));
  blocks.add(text.data() + 5001, text.size() - 5001);
  const std::uint64_t whole = checksumOf(text.data(), text.size());
  EXPECT_EQ(bytes.value(), whole);
  EXPECT_EQ(blocks.value(), whole);
  EXPECT_NE(checksumOf(text.data(), text.size() - 1), whole);
}

}  // namespace
}  // namespace lomix::platform
