// The choice between a file's verified WRT stream and the file itself: the
// order-2 cost that decides it, the kind that short texts and a binary get,
// and their round trips.
#include "transform/kind_choice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "archive/dictionary_file.h"
#include "archive/transform_selection.h"
#include "cli/archive_run.h"
#include "coding/arithmetic_coder.h"
#include "coding/run_context.h"
#include "support/test_support.h"
#include "transform/shown_operations.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix {
namespace {

using test::readFile;
using test::ScopedWorkingDirectory;
using test::TempDir;
using test::testDataPath;
using test::writeFile;
using Bytes = std::vector<std::uint8_t>;

// A small binary: 600 records of a 32-bit offset, a 32-bit pseudo-random
// word, a signed 16-bit value and a 16-bit tag, little-endian.
Bytes recordTable() {
  Bytes out;
  // The fixed seed and the modulo 2^32 wrap of unsigned arithmetic give the same 7200 bytes on
  // each call, which lets the tests rebuild the table for comparison.
  std::uint32_t x = 12345;
  auto put = [&out](std::uint32_t v, int bytes) {
    // Only the low `bytes` bytes of v are kept, lowest first.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  for (std::uint32_t i = 0; i < 600; ++i) {
    x = x * 1103515245u + 12345u;
    put(i * 40, 4);
    put(x, 4);
    // The value runs from -1000 to 999. For i = 0 the cast gives 0xFFFFFC18, of which put keeps
    // the bytes 18 FC, the 16-bit two's complement form of -1000.
    put(static_cast<std::uint32_t>(static_cast<int>(i * 37 % 2000) - 1000), 2);
    put(i & 0xFF, 2);
  }
  return out;
}

// The caller closes the file, which also deletes it. The rewind matters: without it a reader would
// start at the end of the data.
std::FILE* fileWith(const Bytes& bytes) {
  std::FILE* f = std::tmpfile();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

Bytes randomBytes(std::size_t n) {
  Bytes out(n);
  // A xorshift generator must not start from zero, because a zero state stays zero for good.
  std::uint32_t x = 987654321;
  for (auto& b : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return out;
}

TEST(OrderTwoCost, CostsInBitsPerByte) {
  const struct {
    const char* label;
    Bytes data;
    double minBits, maxBits;  // per byte
  } cases[] = {
      {"random bytes cost about 8 bits", randomBytes(20000), 7.9, 8.3},
      {"one byte repeated: little more than the floor of a slow-adapting model", Bytes(20000, 'a'), 0.1, 0.3},
      {"a short cycle is learnt",
       [] {
         Bytes b;
         for (int i = 0; i < 20000; ++i) b.push_back(static_cast<std::uint8_t>("abc"[i % 3]));
         return b;
       }(),
       0.1, 0.3},
  };
  for (const auto& c : cases) {
    OrderTwoCost cost;
    cost.add(c.data.data(), c.data.size());
    // total() counts in 1/256 bit. Random data at 8 bits a byte would give 20000 * 8 * 256 =
    // 40960000, which the two divisions bring back to 8.
    const double bits = static_cast<double>(cost.total()) / 256.0 / static_cast<double>(c.data.size());
    EXPECT_GE(bits, c.minBits) << c.label;
    EXPECT_LE(bits, c.maxBits) << c.label;
  }
  EXPECT_EQ(OrderTwoCost().total(), 0u);
}

TEST(WrtCodesSmaller, ComparesLengthsAtLevel0AndCostsAbove) {
  const Bytes text = readFile(testDataPath("kind/en.txt"));
  // One byte less than the text is the smallest saving there can be, and level 0 must already
  // accept it. Equal length must be refused, so the comparison there is strict.
  Bytes shorter(text.begin(), text.end() - 1);
  Bytes longer = text;
  longer.push_back('\n');
  // The same text with every byte doubled: as long as a WRT stream full of
  // escapes, and no cheaper to code than the text itself.
  Bytes doubled;
  for (std::uint8_t b : text) doubled.insert(doubled.end(), {b, b});
  const struct {
    const char* label;
    // A reference avoids copying the named buffers. The half text in the list is a temporary, and
    // brace initialisation of the aggregate keeps it alive as long as the array.
    const Bytes& stream;
    int level;
    bool kept;
  } cases[] = {
      {"level 0: one byte shorter", shorter, 0, true},
      {"level 0: as long", text, 0, false},
      {"level 0: one byte longer", longer, 0, false},
      {"level 1: the text unchanged saves nothing", text, 1, false},
      {"level 9: the text unchanged saves nothing", text, 9, false},
      {"level 1: the text's first half codes in half the cost",
       Bytes(text.begin(), text.begin() + static_cast<long>(text.size() / 2)), 1, true},
      {"level 4: every byte doubled", doubled, 4, false},
  };
  for (const auto& c : cases) {
    // Both files are made anew for each case, so each call finds them at position 0 whatever the
    // previous call read.
    std::FILE* input = fileWith(text);
    std::FILE* stream = fileWith(c.stream);
    EXPECT_EQ(
        wrtCodesSmaller(input, static_cast<int>(text.size()), stream, static_cast<long>(c.stream.size()), c.level),
        c.kept)
        << c.label;
    std::fclose(input);
    std::fclose(stream);
  }
}

// The three files of the tests below, written into `dir`.
struct Fixture {
  const char* name;
  Bytes content;
  int kind;  // the kind it gets at every level
};

// Returns the same contents on each call, so a test can write the files from one call and compare
// against another.
std::vector<Fixture> fixtures() {
  return {
      {"ru.txt", readFile(testDataPath("kind/ru.txt")), 0},  // Cyrillic: the stream is mostly escapes
      {"table.bin", recordTable(), 0},
      {"en.txt", readFile(testDataPath("kind/en.txt")), 4},
  };
}

TEST(KindChoice, CyrillicTextAndBinaryAreCodedAsTheyAreEnglishThroughWrt) {
  TempDir dir;
  ASSERT_TRUE(writeEmbeddedDictionary(dir.path() + "/"));
  for (const Fixture& f : fixtures()) writeFile(dir.file(f.name), f.content);
  for (int level : {0, 1, 4}) {
    for (const Fixture& f : fixtures()) {
      // A fresh state for each file and level, so that no result depends on the files handled
      // before it.
      WrtState wrt;
      wrt.dictionaryDirectory = dir.path() + "/";
      wrt.observer = &test::console();  // what the program would print, on standard output
      int kind = 0;
      // Called without a coder just to learn the kind picked from the file's content; the returned
      // transform is dropped. The call below makes the one that compresses.
      selectTransform(dir.file(f.name).c_str(), nullptr, wrt, kind);
      EXPECT_EQ(kind, 4) << f.name;  // the text test takes every one of them

      std::FILE* archive = std::tmpfile();
      // A level-0 coder gets no context. The context is declared before the coder and the
      // transform, so it outlives both.
      std::unique_ptr<RunContext> run = level > 0 ? std::make_unique<RunContext>(level) : nullptr;
      ArithmeticCoder coder(ArchiveMode::Compress, archive, level, run.get());
      std::unique_ptr<Transform> transform = selectTransform(dir.file(f.name).c_str(), &coder, wrt, kind);
      std::FILE* input = std::fopen(dir.file(f.name).c_str(), "rb");
      ::testing::internal::CaptureStdout();
      // kind goes in as 4 and comes back as what was really stored. For ru.txt and table.bin it
      // must drop to 0, which shows that the refusal comes from compressFile and not from the
      // selection.
      transform->compressFile(input, static_cast<int>(f.content.size()), kind);
      const std::string out = ::testing::internal::GetCapturedStdout();
      EXPECT_EQ(kind, f.kind) << f.name << " at level " << level;
      // Only a kept stream is announced; a declined one prints nothing.
      EXPECT_EQ(out.find("(text)") != std::string::npos, f.kind == 4) << f.name << ": " << out;
      EXPECT_EQ(out.find("skipping"), std::string::npos) << f.name;
      std::fclose(input);
      std::fclose(archive);
    }
  }
}

TEST(KindChoice, RoundTripsOfTheChosenKinds) {
  for (char level : {'0', '4'}) {
    // Two directories, with the archive made directly in the target, so the files compared at the
    // end can only have come from extraction.
    TempDir source, target;
    std::vector<std::string> names;
    for (const Fixture& f : fixtures()) {
      writeFile(source.file(f.name), f.content);
      names.push_back(f.name);
    }
    cli::RunOptions create;
    create.archive = target.file("a.lmx");
    create.names = names;
    create.levelChar = level;
    create.dictionaryDirectory = source.path();
    ::testing::internal::CaptureStdout();
    int code;
    {
      // The scope ends before the archive is extracted, so the process is back in its first
      // directory when the target is entered.
      ScopedWorkingDirectory cwd(source.path());
      code = cli::runArchive(create);
    }
    const std::string made = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << made;
    for (const Fixture& f : fixtures()) {
      // The start of a file's progress line, such as "7200\ttable.bin: " for the record table.
      const std::string line = std::to_string(f.content.size()) + "\t" + f.name + ": ";
      const std::string::size_type at = made.find(line);
      ASSERT_NE(at, std::string::npos) << made;
      // The closing words must follow the name at once, and "(text)" must come before the end of
      // that line; otherwise the mark of a later file would count for this one. If "(text)" is
      // absent, find gives npos, which is not below the newline's position.
      EXPECT_EQ(made.compare(at + line.size(), 3, "-> ") == 0 && made.find("(text)", at) < made.find('\n', at),
                f.kind == 4)
          << made;
    }

    cli::RunOptions extract;
    // A relative name is enough here, because the run takes place inside the target directory.
    // Creation ran in the source directory and needed the full path.
    extract.archive = "a.lmx";
    extract.dictionaryDirectory = target.path();
    ::testing::internal::CaptureStdout();
    {
      ScopedWorkingDirectory cwd(target.path());
      code = cli::runArchive(extract);
    }
    const std::string restored = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << restored;
    for (const Fixture& f : fixtures())
      EXPECT_EQ(readFile(target.file(f.name)), f.content) << f.name << " at level " << level;
  }
}

}  // namespace
}  // namespace lomix
