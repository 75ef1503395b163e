// Kind detection and the transform made for each kind.
#include "archive/transform_selection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "coding/arithmetic_coder.h"
#include "support/test_support.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::writeFile;

TEST(KindDetection, ExecutablesAndFilesThatCannotBeOpened) {
  TempDir dir;
  writeFile(dir.file("mz"), "MZ\x90\x00");
  writeFile(dir.file("mz2"), "MZ");
  fs::create_directories(dir.file("adir"));
  ASSERT_EQ(::mkfifo(dir.file("afifo").c_str(), 0600), 0);
  const struct {
    const char* name;
    int kind;
  } cases[] = {{"mz", 2}, {"mz2", 2}, {"missing", 0}, {"adir", 0}, {"afifo", 0}};
  for (const auto& c : cases) {
    WrtState wrt;
    // No case expects 77, so a call that leaves kind unset fails the check below.
    int kind = 77;
    // With a null coder the call detects the kind and makes no transform for these files.
    EXPECT_EQ(selectTransform(dir.file(c.name).c_str(), nullptr, wrt, kind), nullptr) << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
    // Neither an executable nor an unreadable file runs the text test.
    EXPECT_EQ(wrt.choice.wrtOptions, 0u) << c.name;
    EXPECT_EQ(wrt.choice.mainChoice, 0) << c.name;
    EXPECT_EQ(wrt.choice.shortChoice, 0) << c.name;
  }
}

TEST(KindDetection, OtherFilesAreNotExecutables) {
  TempDir dir;
  // The empty string, M, ZM, mz and M, line feed, Z come close to the two-byte mark MZ without
  // holding it at the start.
  for (const char* content : {"", "M", "ZM", "mz", "M\nZ", "hello world"}) {
    writeFile(dir.file("f"), content);
    WrtState wrt;
    wrt.dictionaryDirectory = dir.path() + "/";  // any dictionary scan stays in here
    // Starts as the executable kind, so a call that never sets it fails too.
    int kind = 2;
    selectTransform(dir.file("f").c_str(), nullptr, wrt, kind);
    EXPECT_NE(kind, 2) << content;
  }
}

TEST(SelectTransform, PlainBytesForEveryKindButWrtText) {
  std::FILE* archive = std::tmpfile();
  ArithmeticCoder coder(ArchiveMode::Decompress, archive, 0, nullptr);
  WrtState wrt;
  // 3 and 4 are left out because they are not stored as plain bytes; -1, 5 and 255 show that an
  // unexpected kind still gets a transform and not a null pointer.
  for (int decoded : {-1, 0, 1, 2, 5, 255}) {
    int kind = decoded;
    std::unique_ptr<Transform> t = selectTransform(nullptr, &coder, wrt, kind);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(dynamic_cast<PassThroughTransform*>(t.get()), nullptr) << decoded;
    EXPECT_EQ(kind, decoded);  // without a name the decoded kind is kept
    EXPECT_EQ(t->coder, &coder);
    EXPECT_EQ(t->temporaryFile, nullptr);
    EXPECT_EQ(t->readCount, 0);
  }
  std::fclose(archive);
}

TEST(SelectTransform, ExecutableGetsAPassThroughBoundToTheCoder) {
  TempDir dir;
  writeFile(dir.file("mz"), "MZ");
  std::FILE* archive = std::tmpfile();
  ArithmeticCoder coder(ArchiveMode::Compress, archive, 0, nullptr);
  WrtState wrt;
  // Here kind is an output: a file name is given, so detection replaces the 0 by 2. With a null
  // name, as above, it is an input.
  int kind = 0;
  std::unique_ptr<Transform> t = selectTransform(dir.file("mz").c_str(), &coder, wrt, kind);
  EXPECT_EQ(kind, 2);
  EXPECT_NE(dynamic_cast<PassThroughTransform*>(t.get()), nullptr);
  std::fclose(archive);
}

}  // namespace
}  // namespace lomix
