// Round trips through the coder at levels 1-3: slices of varied real files,
// edge inputs, and several files in one stream decoded one after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "coding/arithmetic_coder.h"
#include "coding/engine.h"
#include "coding/run_context.h"
#include "support/test_support.h"

namespace lomix {
namespace {

// Codes byte vectors with encodeStream and checks that decodeStream, given the same level and the
// original length, returns them unchanged. Corpus slices and edge inputs are two parameterized
// suites that share expectRoundTrip; the plain tests pin down the empty stream, damaged input and
// level 0. The last test instead drives one ArithmeticCoder over a temporary file, so several
// files are decoded from a single run. The decoder is told how many bytes to produce in every
// case, as it does not find the end of the data itself.
struct Slice {
  const char* file;
  // An exact length, not a cap: the test fails when corpusSlice returns any other number of bytes.
  std::size_t bytes;
};

// Text, source, structured data, executables, images and compressed data.
const Slice kSlices[] = {
    {"classic/calgary/book1", 40000},
    {"classic/calgary/pic", 30000},
    {"classic/calgary/obj2", 30000},
    {"classic/calgary/geo", 20000},
    {"bin/busybox", 30000},
    {"bin/black-canyon.jpg", 20000},
    {"bin/Changes.old.gz", 20000},
    {"data/UnicodeData.txt", 30000},
    {"classic/canterbury/kennedy.xls", 30000},
    {"code/glibc-2.36-malloc-stdio-libio-string.c", 30000},
};

// The function returns void because ASSERT_EQ needs that; a failed assert leaves only this helper,
// so the caller's loop still tries the next level. The vectors are compared inside EXPECT_TRUE so
// that a failure prints the label and level rather than the contents.
void expectRoundTrip(const std::vector<std::uint8_t>& data, int level, const std::string& what) {
  const std::vector<std::uint8_t> coded = encodeStream(data.data(), data.size(), level);
  const std::vector<std::uint8_t> decoded = decodeStream(coded.data(), coded.size(), data.size(), level);
  ASSERT_EQ(decoded.size(), data.size()) << what;
  EXPECT_TRUE(decoded == data) << what << " at level " << level;
}

class CorpusSliceRoundTrip : public ::testing::TestWithParam<Slice> {};

TEST_P(CorpusSliceRoundTrip, AtLevelsOneToThree) {
  const Slice& s = GetParam();
  const std::vector<std::uint8_t> data = test::corpusSlice(s.file, s.bytes);
  // A short slice would still round trip, so without this check the test could pass on less data
  // than the table asks for.
  ASSERT_EQ(data.size(), s.bytes) << s.file;
  for (int level = 1; level <= 3; ++level) expectRoundTrip(data, level, s.file);
}

// GoogleTest accepts only letters, digits and underscores here, and names must be unique within
// the suite. "bin/black-canyon.jpg" becomes "black_canyon_jpg"; since the directory is dropped,
// two entries with the same base name would clash.
std::string sliceName(const ::testing::TestParamInfo<Slice>& info) {
  std::string n = info.param.file;
  const std::size_t slash = n.rfind('/');
  if (slash != std::string::npos) n = n.substr(slash + 1);
  for (char& c : n) {
    // The cast matters because isalnum is undefined for negative values, which a plain char may
    // hold.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return n;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusSliceRoundTrip, ::testing::ValuesIn(kSlices), sliceName);

struct EdgeInput {
  const char* name;
  // A plain function pointer takes both named functions and captureless lambdas. The bytes are
  // built when the test body calls it, not when the table is initialized.
  std::vector<std::uint8_t> (*make)();
  int level;
};

// The fixed seed gives the same 40000 bytes on every run, since the standard defines mt19937's
// output.
std::vector<std::uint8_t> randomBytes() {
  std::mt19937 rng(7);
  std::vector<std::uint8_t> v(40000);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  return v;
}

// One byte value repeated: the match length reaches its cap of 2047, run
// counts and bit histories saturate.
std::vector<std::uint8_t> oneValue1M() { return std::vector<std::uint8_t>(1 << 20, 0x41); }
std::vector<std::uint8_t> oneValue256K() { return std::vector<std::uint8_t>(1 << 18, 0x41); }

const EdgeInput kEdgeInputs[] = {
    {"empty", [] { return std::vector<std::uint8_t>(); }, 1},
    {"empty", [] { return std::vector<std::uint8_t>(); }, 3},
    {"zero", [] { return std::vector<std::uint8_t>{0}; }, 1},
    {"zero", [] { return std::vector<std::uint8_t>{0}; }, 2},
    {"ff", [] { return std::vector<std::uint8_t>{0xFF}; }, 1},
    {"ff", [] { return std::vector<std::uint8_t>{0xFF}; }, 3},
    {"letter", [] { return std::vector<std::uint8_t>{'a'}; }, 2},
    {"one_value_1M", oneValue1M, 1},
    {"one_value_256K", oneValue256K, 2},
    {"one_value_256K", oneValue256K, 3},
    {"random", randomBytes, 1},
    {"random", randomBytes, 2},
    {"random", randomBytes, 3},
    {"periods", [] { return std::vector<std::uint8_t>(3000, '.'); }, 1},
    {"periods", [] { return std::vector<std::uint8_t>(3000, '.'); }, 3},
};

class EdgeInputRoundTrip : public ::testing::TestWithParam<EdgeInput> {};

TEST_P(EdgeInputRoundTrip, RestoresExactly) {
  const EdgeInput& e = GetParam();
  expectRoundTrip(e.make(), e.level, e.name);
}

INSTANTIATE_TEST_SUITE_P(Edge, EdgeInputRoundTrip, ::testing::ValuesIn(kEdgeInputs),
                         [](const ::testing::TestParamInfo<EdgeInput>& info) {
                           // Names are used unchanged, so they must already be valid identifiers,
                           // and each name and level pair may occur only once: "empty" at 1 and 3
                           // gives empty_L1 and empty_L3.
                           return std::string(info.param.name) + "_L" + std::to_string(info.param.level);
                         });

TEST(RoundTrip, EmptyStreamIsTheFlushByteZero) {
  // A null pointer with length 0 is valid input for the coder.
  for (int level = 1; level <= 3; ++level) EXPECT_EQ(encodeStream(nullptr, 0, level), std::vector<std::uint8_t>{0});
  EXPECT_TRUE(encodeStream(nullptr, 0, 0).empty());
}

TEST(RoundTrip, DamagedStreamsDecodeWithoutError) {
  // No error detection: a damaged stream decodes to some bytes, any length.
  const std::vector<std::uint8_t> data = test::corpusSlice("classic/calgary/paper1", 8000);
  std::vector<std::uint8_t> coded = encodeStream(data.data(), data.size(), 2);
  // XOR with a nonzero mask always changes the byte, so the stream is certain to differ.
  coded[coded.size() / 2] ^= 0x10;
  // Asks for 16000 bytes from a stream that coded 8000, so decoding must also carry on beyond the
  // original data.
  const std::vector<std::uint8_t> damaged = decodeStream(coded.data(), coded.size(), data.size() * 2, 2);
  EXPECT_EQ(damaged.size(), data.size() * 2);
  // Compares only the first 8000 decoded bytes, the part that had an original.
  EXPECT_FALSE(std::equal(data.begin(), data.end(), damaged.begin()));
  const std::vector<std::uint8_t> random = randomBytes();
  for (int level = 1; level <= 3; ++level) {
    EXPECT_EQ(decodeStream(random.data(), 3000, 20000, level).size(), 20000u);
    // Even with no input at all, the decoder must deliver the full length requested.
    EXPECT_EQ(decodeStream(nullptr, 0, 5000, level).size(), 5000u);
  }
}

TEST(RoundTrip, LevelZeroIsRaw) {
  const std::vector<std::uint8_t> data = test::corpusSlice("classic/calgary/paper1", 5000);
  EXPECT_EQ(encodeStream(data.data(), data.size(), 0), data);
  EXPECT_EQ(decodeStream(data.data(), data.size(), data.size(), 0), data);
}

TEST(RoundTrip, SeveralFilesInOneStream) {
  // Files follow each other in the stream, each behind its kind byte, with no
  // restart of the coder or the model; the reader decodes them one at a time.
  std::vector<std::vector<std::uint8_t>> files = {test::corpusSlice("classic/calgary/paper2", 12000),
                                                  {},
                                                  test::corpusSlice("bin/busybox", 9000),
                                                  std::vector<std::uint8_t>(5000, 0),
                                                  test::corpusSlice("classic/calgary/paper2", 7000)};
  std::vector<std::uint8_t> stream;
  for (const auto& f : files) {
    // An empty file therefore still adds one byte to the stream, and the reader must consume it
    // before moving on.
    stream.push_back(0);  // kind byte
    stream.insert(stream.end(), f.begin(), f.end());
  }
  for (int level = 1; level <= 3; ++level) {
    const std::vector<std::uint8_t> coded = encodeStream(stream.data(), stream.size(), level);
    std::FILE* archive = std::tmpfile();
    ASSERT_NE(archive, nullptr);
    std::fwrite(coded.data(), 1, coded.size(), archive);
    // C requires a reposition between writing and reading the same FILE, and the decoder must
    // start at the first coded byte.
    std::rewind(archive);
    // Declared before the coder, which holds a pointer to it, so it is destroyed after it. Both
    // live across all files of a level, because the model state carries over from one file to the
    // next.
    RunContext run(level);
    ArithmeticCoder coder(ArchiveMode::Decompress, archive, level, &run);
    for (const auto& f : files) {
      EXPECT_EQ(coder.decodeByte(), 0) << "kind byte at level " << level;
      std::vector<std::uint8_t> restored;
      for (std::size_t i = 0; i < f.size(); ++i) restored.push_back(static_cast<std::uint8_t>(coder.decodeByte()));
      EXPECT_TRUE(restored == f) << "level " << level;
    }
    std::fclose(archive);
    // A second, independent run in the same process codes identically.
    EXPECT_EQ(encodeStream(stream.data(), stream.size(), level), coded);
  }
}

}  // namespace
}  // namespace lomix
