// The platform services: regular-file opening, atomic replacement, directory
// listing, temporary files and error texts.
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "support/test_support.h"

namespace lomix::platform {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::ScopedWorkingDirectory;
using test::TempDir;
using test::writeFile;

// The default for links is used here. The FIFO has no writer, so an open that waits for one would
// never return.
TEST(RegularFile, OpensOnlyRegularFiles) {
  TempDir dir;
  writeFile(dir.file("plain"), "12345");
  fs::create_directories(dir.file("sub"));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);

  RegularFile plain = openRegularFile(dir.file("plain"));
  ASSERT_EQ(plain.status, RegularFileStatus::Opened);
  EXPECT_EQ(fileSize(plain.file), 5);
  std::fclose(plain.file);

  EXPECT_EQ(openRegularFile(dir.file("sub")).status, RegularFileStatus::NotRegular);
  EXPECT_EQ(openRegularFile(dir.file("fifo")).status, RegularFileStatus::NotRegular);  // no blocking
  // Cleared first, so that the ENOENT below must come from this call.
  errno = 0;
  EXPECT_EQ(openRegularFile(dir.file("missing")).status, RegularFileStatus::Failed);
  EXPECT_EQ(errno, ENOENT);
}

// Refuse concerns the last component alone: "dirlink/inner" still opens through a linked
// directory. A refused link counts as Failed and not as NotRegular, even when it points to a
// directory.
TEST(RegularFile, RefusesALinkAsTheLastComponentOnlyWhenAsked) {
  TempDir dir;
  writeFile(dir.file("plain"), "12345");
  fs::create_symlink(dir.file("plain"), dir.file("link"));
  fs::create_directories(dir.file("sub"));
  fs::create_symlink(dir.file("sub"), dir.file("dirlink"));
  writeFile(dir.file("sub/inner"), "x");
  struct Case {
    const char* name;
    std::string path;
    LastLink lastLink;
    RegularFileStatus status;
  } const cases[] = {
      {"plain, links followed", dir.file("plain"), LastLink::Follow, RegularFileStatus::Opened},
      {"plain, links refused", dir.file("plain"), LastLink::Refuse, RegularFileStatus::Opened},
      {"link to a file, followed", dir.file("link"), LastLink::Follow, RegularFileStatus::Opened},
      {"link to a file, refused", dir.file("link"), LastLink::Refuse, RegularFileStatus::Failed},
      {"link to a directory, refused", dir.file("dirlink"), LastLink::Refuse, RegularFileStatus::Failed},
      {"a link before the last component", dir.file("dirlink/inner"), LastLink::Refuse, RegularFileStatus::Opened},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RegularFile opened = openRegularFile(c.path, c.lastLink);
    EXPECT_EQ(opened.status, c.status);
    // Whoever calls openRegularFile closes the stream; cases that did not open have none to close.
    if (opened.file) std::fclose(opened.file);
  }
}

// The size is 5 * 2^30 = 5368709120 bytes. Cut to 32 bits it would read as 1073741824, so a narrow
// type anywhere on the way shows up.
TEST(RegularFile, SizeBeyond32Bits) {
  TempDir dir;
  const std::string name = dir.file("sparse");
  {
    // truncate() needs an existing file, so an empty one is made first.
    std::FILE* f = std::fopen(name.c_str(), "wb");
    std::fclose(f);
  }
  ASSERT_EQ(::truncate(name.c_str(), 5LL << 30), 0);  // sparse: no disk space used
  RegularFile f = openRegularFile(name);
  ASSERT_EQ(f.status, RegularFileStatus::Opened);
  EXPECT_EQ(fileSize(f.file), 5LL << 30);
  std::fclose(f.file);
}

// fputs returns a negative value on failure; the result tells replaceFileAtomically whether to go
// on with the replacement.
bool writeText(std::FILE* f, const char* text) { return std::fputs(text, f) >= 0; }

// The new text is shorter than the old one, so writing over the old file in place would leave a
// tail. The second listing looks for temporary files whose names start with a dot.
TEST(AtomicReplace, ReplacesContentAndLeavesNoTemporaryFile) {
  TempDir dir;
  writeFile(dir.file("target"), "old old old");
  ASSERT_TRUE(replaceFileAtomically(dir.file("target"), [](std::FILE* f) { return writeText(f, "new"); }));
  EXPECT_EQ(readFile(dir.file("target")), std::vector<std::uint8_t>({'n', 'e', 'w'}));
  EXPECT_EQ(listDirectory(dir.path(), "*").size(), 1u);
  EXPECT_EQ(listDirectory(dir.path(), ".*").size(), 0u);
}

// The replacement has to take the place of the link itself. Afterwards the name is a plain file of
// 3 bytes, and the file the link pointed to still has its 4 bytes.
TEST(AtomicReplace, ReplacesAPlantedLinkWithoutFollowingIt) {
  TempDir dir;
  TempDir elsewhere;
  writeFile(elsewhere.file("victim"), "keep");
  fs::create_symlink(elsewhere.file("victim"), dir.file("target"));
  ASSERT_TRUE(replaceFileAtomically(dir.file("target"), [](std::FILE* f) { return writeText(f, "new"); }));
  EXPECT_FALSE(fs::is_symlink(dir.file("target")));
  EXPECT_EQ(readFile(dir.file("target")).size(), 3u);
  EXPECT_EQ(readFile(elsewhere.file("victim")).size(), 4u);
}

// A writer that returns false cancels the replacement: the old 3 bytes stay and the temporary file
// goes. In a missing directory the call fails with ENOENT although this writer would report
// success.
TEST(AtomicReplace, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  writeFile(dir.file("target"), "old");
  errno = 0;
  EXPECT_FALSE(replaceFileAtomically(dir.file("target"), [](std::FILE*) { return false; }));
  EXPECT_EQ(readFile(dir.file("target")).size(), 3u);
  EXPECT_EQ(listDirectory(dir.path(), ".*").size(), 0u);
  EXPECT_FALSE(replaceFileAtomically(dir.file("missing-dir/target"), [](std::FILE*) { return true; }));
  EXPECT_EQ(errno, ENOENT);
}

// The names are created out of order, so the result has to be sorted. Byte order puts 'B' (0x42)
// before 'a' and the byte 0xC3 last; comparing signed chars would put 0xC3 first.
TEST(ListDirectory, RegularFilesMatchingThePatternInByteOrder) {
  TempDir dir;
  for (const char* name : {"temp_b.dic", "temp_a.dic", "temp_\xc3\xa9.dic", "temp_B.dic", "other.dic", "temp_x.txt"}) {
    writeFile(dir.file(name), "x");
  }
  // A directory whose name matches the pattern must be left out as well.
  fs::create_directories(dir.file("temp_dir.dic"));
  // A link is not a regular file of the directory, whatever it points to.
  fs::create_symlink(dir.file("temp_a.dic"), dir.file("temp_link.dic"));
  fs::create_symlink(dir.file("absent"), dir.file("temp_dangling.dic"));
  const std::vector<std::string> expected = {"temp_B.dic", "temp_a.dic", "temp_b.dic", "temp_\xc3\xa9.dic"};
  EXPECT_EQ(listDirectory(dir.path(), "temp_*.dic"), expected);
  // The result holds bare names, so a trailing slash, an empty path and "./" give the same list.
  // An absent directory gives an empty list and not an error.
  EXPECT_EQ(listDirectory(dir.path() + "/", "temp_*.dic"), expected);
  ScopedWorkingDirectory cwd(dir.path());
  EXPECT_EQ(listDirectory("", "temp_*.dic"), expected);
  EXPECT_EQ(listDirectory("./", "temp_*.dic"), expected);
  EXPECT_TRUE(listDirectory(dir.file("absent"), "*").empty());
}

// The rewind is required: C allows reading after writing on the same stream only after a flush or
// a repositioning.
TEST(TemporaryFile, IsAnonymousAndReadable) {
  std::FILE* f = openTemporaryFile();
  ASSERT_NE(f, nullptr);
  std::fputs("abc", f);
  std::rewind(f);
  EXPECT_EQ(std::getc(f), 'a');
  std::fclose(f);
}

// The full wording is compared, so any change to the text for ENOENT fails here.
TEST(SystemError, ReasonText) { EXPECT_EQ(errorText(ENOENT), "No such file or directory"); }

}  // namespace
}  // namespace lomix::platform
