// Safe opening and creation of stored names below the current directory.
#include "platform/beneath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/test_support.h"

namespace lomix::platform {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::ScopedWorkingDirectory;
using test::TempDir;
using test::writeFile;

// The check works on the text of the name, component by component. A component is refused when it
// is exactly "..", so "a..b" and "..a" pass, while "a/.." is refused although it would lead back
// to the start. The empty name passes here and fails later, in create().
TEST(StoredNameCheck, RefusesAbsoluteAndParentComponents) {
  const struct {
    const char* name;
    NameProblem expected;
  } cases[] = {
      {"a.txt", NameProblem::None},
      {"dir/sub/a.txt", NameProblem::None},
      {"./a.txt", NameProblem::None},
      {"a..b", NameProblem::None},
      {"..a/b", NameProblem::None},
      {"", NameProblem::None},
      {"/etc/passwd", NameProblem::Absolute},
      {"//x", NameProblem::Absolute},
      {"..", NameProblem::ParentComponent},
      {"../x", NameProblem::ParentComponent},
      {"a/../../x", NameProblem::ParentComponent},
      {"a/..", NameProblem::ParentComponent},
      {"a//../b", NameProblem::ParentComponent},
  };
  for (const auto& c : cases) EXPECT_EQ(checkStoredName(c.name), c.expected) << c.name;
}

// Names are resolved from the current directory, so each test runs inside its own one. The order
// of the members matters: cwd needs work to exist, and being declared last it is destroyed before
// the directories.
class BeneathTest : public ::testing::Test {
 protected:
  TempDir outside;  // a directory that links may point to
  TempDir work;
  ScopedWorkingDirectory cwd{work.path()};
};

// The text may still be in the stream buffer until close(), so the file is read back after it.
TEST_F(BeneathTest, CreatesMissingParentsAndWritesTheFile) {
  BeneathFile f = BeneathFile::create("a/b/c/file.txt");
  ASSERT_EQ(f.status(), BeneathStatus::Opened);
  std::fputs("data", f.stream());
  EXPECT_TRUE(f.close());
  EXPECT_EQ(readFile(work.file("a/b/c/file.txt")), std::vector<std::uint8_t>({'d', 'a', 't', 'a'}));
}

TEST_F(BeneathTest, ReadsAnExistingFileThroughDotComponents) {
  fs::create_directories(work.file("d"));
  writeFile(work.file("d/x"), "xyz");
  BeneathFile f = BeneathFile::openExisting("./d/./x");
  ASSERT_EQ(f.status(), BeneathStatus::Opened);
  EXPECT_EQ(std::getc(f.stream()), 'x');
}

// EEXIST together with the unchanged length of 3 bytes shows that the file was neither truncated
// nor replaced.
TEST_F(BeneathTest, NeverReplacesAnExistingFile) {
  writeFile(work.file("keep"), "old");
  BeneathFile f = BeneathFile::create("keep");
  EXPECT_EQ(f.status(), BeneathStatus::Failed);
  EXPECT_EQ(f.error(), EEXIST);
  EXPECT_EQ(readFile(work.file("keep")).size(), 3u);
}

TEST_F(BeneathTest, MissingFileIsNotFound) {
  BeneathFile f = BeneathFile::openExisting("no/such/file");
  EXPECT_EQ(f.status(), BeneathStatus::Failed);
  EXPECT_EQ(f.error(), ENOENT);
  EXPECT_FALSE(fs::exists(work.file("no")));  // reading creates no directories
}

// Both ways of opening must refuse the name itself, which is a different status from a failed
// system call.
TEST_F(BeneathTest, RefusesEscapingNames) {
  for (const char* name : {"/tmp/x", "../x", "a/../../x"}) {
    EXPECT_EQ(BeneathFile::create(name).status(), BeneathStatus::Refused) << name;
    EXPECT_EQ(BeneathFile::openExisting(name).status(), BeneathStatus::Refused) << name;
  }
}

// Links are planted as a parent directory, as a nested parent, as the last component and as a
// dangling last component. Opening and creating must both stop at the link, wherever it points.
TEST_F(BeneathTest, DoesNotFollowSymbolicLinks) {
  writeFile(outside.file("target"), "secret");
  fs::create_symlink(outside.path(), work.file("linkdir"));
  fs::create_symlink(outside.file("target"), work.file("linkfile"));
  fs::create_symlink(outside.file("absent"), work.file("dangling"));
  fs::create_directories(work.file("real"));
  fs::create_symlink(outside.path(), work.file("real/inner"));

  // Names such as "linkdir/new" do not exist behind the link, yet the answer is SymbolicLink and
  // not a missing file: the link is noticed before anything behind it is looked up.
  const struct {
    const char* name;
  } cases[] = {{"linkdir/target"}, {"linkdir/new"},    {"linkfile"},
               {"dangling"},       {"real/inner/new"}, {"linkdir/deeper/new"}};
  for (const auto& c : cases) {
    EXPECT_EQ(BeneathFile::openExisting(c.name).status(), BeneathStatus::SymbolicLink) << c.name;
    EXPECT_EQ(BeneathFile::create(c.name).status(), BeneathStatus::SymbolicLink) << c.name;
  }
  // The status alone would not show a side effect. These checks make sure that no call wrote to
  // the target, created the file a dangling link names, or made directories through a link.
  EXPECT_EQ(readFile(outside.file("target")).size(), 6u);
  EXPECT_FALSE(fs::exists(outside.file("absent")));
  EXPECT_FALSE(fs::exists(outside.file("new")));
  EXPECT_FALSE(fs::exists(outside.file("deeper")));
}

// Opening a FIFO for reading normally waits for a writer. There is none here, so a blocking open
// would hang the test.
TEST_F(BeneathTest, ExistingNonRegularFilesAreNotOpened) {
  fs::create_directories(work.file("dir"));
  ASSERT_EQ(::mkfifo(work.file("fifo").c_str(), 0600), 0);
  EXPECT_EQ(BeneathFile::openExisting("dir").status(), BeneathStatus::NotRegular);
  EXPECT_EQ(BeneathFile::openExisting("fifo").status(), BeneathStatus::NotRegular);  // does not block
}

// These names pass the name check, so the result is Failed with an error number and not Refused. A
// trailing slash or a final "." names a directory and gives EISDIR; the empty name gives ENOENT.
TEST_F(BeneathTest, NamesOfDirectoriesCannotBeCreated) {
  const struct {
    const char* name;
    int error;
  } cases[] = {{"", ENOENT}, {"dir/", EISDIR}, {".", EISDIR}, {"a/.", EISDIR}};
  for (const auto& c : cases) {
    BeneathFile f = BeneathFile::create(c.name);
    EXPECT_EQ(f.status(), BeneathStatus::Failed) << c.name;
    EXPECT_EQ(f.error(), c.error) << c.name;
  }
}

// Missing parents are created, but a parent that exists as a plain file is an error and is not
// replaced.
TEST_F(BeneathTest, ParentThatIsAFileFails) {
  writeFile(work.file("plain"), "x");
  BeneathFile f = BeneathFile::create("plain/child");
  EXPECT_EQ(f.status(), BeneathStatus::Failed);
  EXPECT_EQ(f.error(), ENOTDIR);
}

// Covers both origins of a BeneathFile: one made by create() is deleted along with its partial
// content, one from openExisting() is closed and left in place.
TEST_F(BeneathTest, CloseAndRemoveDeletesOnlyTheCreatedFile) {
  BeneathFile f = BeneathFile::create("sub/made");
  ASSERT_EQ(f.status(), BeneathStatus::Opened);
  std::fputs("partial", f.stream());
  EXPECT_TRUE(f.closeAndRemove());
  EXPECT_FALSE(fs::exists(work.file("sub/made")));

  writeFile(work.file("existing"), "x");
  BeneathFile r = BeneathFile::openExisting("existing");
  ASSERT_EQ(r.status(), BeneathStatus::Opened);
  r.closeAndRemove();  // not created by us: stays
  EXPECT_TRUE(fs::exists(work.file("existing")));
}

}  // namespace
}  // namespace lomix::platform
