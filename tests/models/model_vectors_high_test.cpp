// The complete model at levels 4 to 9: the model vectors coded byte for
// byte and decoded back, round trips of varied corpus slices, the counted
// memory of every table, and the gain of the text models over level 3.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "coding/engine.h"
#include "coding/run_context.h"
#include "modelling/model_context.h"
#include "models/text_models.h"
#include "support/test_support.h"

namespace lomix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------- vectors

struct VectorCase {
  const char* name;
  int level;
};
void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.name << " level " << c.level; }

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique. The hyphen is therefore replaced and the level appended: "book1-100k" at level 4 becomes
// "book1_100k_L4".
std::string vectorCaseName(const ::testing::TestParamInfo<VectorCase>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name + "_L" + std::to_string(info.param.level);
}

Bytes vectorInput(const std::string& name) { return test::readFile(test::vectorPath("model/in/" + name + ".bin")); }

Bytes vectorOutput(const std::string& name, int level) {
  return test::readFile(test::vectorPath("model/out/" + name + ".L" + std::to_string(level)));
}

class ModelVectorTest : public ::testing::TestWithParam<VectorCase> {};

TEST_P(ModelVectorTest, CodesExactly) {
  const Bytes in = vectorInput(GetParam().name);
  const Bytes expected = vectorOutput(GetParam().name, GetParam().level);
  const Bytes coded = encodeStream(in.data(), in.size(), GetParam().level);
  // Finds the length of the common prefix, so a failure reports one position instead of printing
  // two long arrays.
  std::size_t first = 0;
  while (first < coded.size() && first < expected.size() && coded[first] == expected[first]) ++first;
  EXPECT_EQ(first, expected.size()) << "first differing coded byte";
  // Needed beside the prefix check, which also passes when the coder emits the whole expected
  // vector followed by extra bytes.
  EXPECT_EQ(coded.size(), expected.size());
}

// Decoding runs the same model as coding, so it is checked at the smallest
// and the largest tables only (the round trips below cover levels 5 and 6).
class ModelVectorDecodeTest : public ::testing::TestWithParam<VectorCase> {};

TEST_P(ModelVectorDecodeTest, DecodesTheVector) {
  const Bytes in = vectorInput(GetParam().name);
  // The coded bytes come from the stored vector rather than from encodeStream, so a change made
  // alike in coder and decoder still fails here.
  const Bytes coded = vectorOutput(GetParam().name, GetParam().level);
  const Bytes back = decodeStream(coded.data(), coded.size(), in.size(), GetParam().level);
  std::size_t first = 0;
  while (first < in.size() && back[first] == in[first]) ++first;
  EXPECT_EQ(first, in.size()) << "first differing decoded byte";
}

const char* const kVectorNames[] = {"empty",    "hello",      "gpl",  "book1-100k",
                                    "wiki-60k", "random-30k", "runs", "busybox-40k"};

// Builds every pairing of level and name, grouped by level: six levels and eight names give 48
// coding cases, two levels give 16 decoding cases.
std::vector<VectorCase> vectorCases(std::initializer_list<int> levels) {
  std::vector<VectorCase> cases;
  for (int level : levels) {
    for (const char* name : kVectorNames) cases.push_back({name, level});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels4To9, ModelVectorTest, ::testing::ValuesIn(vectorCases({4, 5, 6, 7, 8, 9})),
                         vectorCaseName);
INSTANTIATE_TEST_SUITE_P(Levels4And9, ModelVectorDecodeTest, ::testing::ValuesIn(vectorCases({4, 9})), vectorCaseName);

// ---------------------------------------------------------------- round trips

Bytes slice(const std::string& file, std::size_t offset, std::size_t n) { return test::corpusSlice(file, offset, n); }

// Stream bytes of several files: each a kind byte 0 and its contents.
Bytes stream(const std::vector<Bytes>& files) {
  // The result is one byte longer per file than the contents together, so a single slice of 16000
  // bytes gives 16001. An empty file still adds its kind byte.
  Bytes out;
  for (const Bytes& f : files) {
    out.push_back(0);
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

// Text shaped for the word model's edge cases: long and short lines, CR LF,
// capitals, sentence ends after words and after spaces, and WRT-like code
// bytes, some behind the byte 12.
Bytes shapedText() {
  Bytes out;
  // A fixed seed and unsigned arithmetic that wraps modulo 2^32 make the text the same in every
  // run and on every platform.
  std::uint32_t x = 12345;
  for (int line = 0; line < 300; ++line) {
    x = x * 1103515245u + 12345u;
    // Gives 0 to 11 words; with 0 the line consists of its line end alone.
    const int words = static_cast<int>((x >> 8) % 12);
    for (int w = 0; w < words; ++w) {
      // One step per word: the kind, length, letters and separator are all taken from different,
      // partly overlapping bits of this x.
      x = x * 1103515245u + 12345u;
      const int kind = static_cast<int>((x >> 16) % 8);
      if (kind == 0) {
        out.push_back(12);
        // % binds tighter than +, so the byte lies in 0x80 to 0xFF.
        out.push_back(static_cast<std::uint8_t>(0x80 + (x >> 24) % 128));
      } else if (kind == 1) {
        out.push_back(static_cast<std::uint8_t>(0x80 + (x >> 20) % 128));
        // x >> 26 leaves 6 bits, so this second byte lies in 0xC0 to 0xFF.
        out.push_back(static_cast<std::uint8_t>(0xC0 + (x >> 26)));
      } else {
        const int len = 1 + static_cast<int>((x >> 12) % 9);
        for (int i = 0; i < len; ++i) {
          const char base = (i == 0 && kind == 2) ? 'A' : 'a';
          out.push_back(static_cast<std::uint8_t>(base + (x >> (i + 3)) % 26));
        }
      }
      const int sep = static_cast<int>((x >> 5) % 10);
      // No space follows a '.' or '?', so the next word or the line end comes directly after it.
      out.push_back(sep == 0 ? '.' : sep == 1 ? '?' : ' ');
      if (sep == 1 && (x & 64) != 0) out.push_back('?');
    }
    if (line % 3 == 0) out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

// make is a plain function pointer, so the lambdas in the table must not capture anything. The
// input is built only when a test calls it, not when the table is set up.
struct RoundTripCase {
  const char* label;
  Bytes (*make)();
  bool everyLevel;  // else only at levels 4 and 6, to keep the run short
};

const RoundTripCase kRoundTrips[] = {
    {"english", [] { return stream({slice("text/war-and-peace-en.txt", 300000, 16000)}); }, true},
    {"russian_utf8", [] { return stream({slice("text/war-and-peace-ru.txt", 200000, 12000)}); }, true},
    {"latin1", [] { return stream({slice("more/swanns-way-en-latin1.txt", 100000, 10000)}); }, false},
    {"code", [] { return stream({slice("code/glibc-2.36-malloc-stdio-libio-string.c", 500000, 10000)}); }, false},
    {"log_and_binary",
     [] {
       // Two files in one stream put a second kind byte in the middle, with the data changing from
       // text to binary right after it.
       return stream({slice("data/apache_logs.log", 0, 8000), slice("bin/busybox", 200000, 10000)});
     },
     true},
    {"image", [] { return stream({slice("classic/calgary/pic", 100000, 10000)}); }, false},
    {"shaped_text", [] { return stream({shapedText()}); }, true},
};

// Holds an index into kRoundTrips instead of the case itself; the label for printing and naming is
// looked up through it, so it must stay within that array.
struct RoundTripParam {
  int caseIndex;
  int level;
};
void PrintTo(const RoundTripParam& p, std::ostream* os) {
  *os << kRoundTrips[p.caseIndex].label << " level " << p.level;
}

class TextLevelRoundTripTest : public ::testing::TestWithParam<RoundTripParam> {};

TEST_P(TextLevelRoundTripTest, RestoresEveryByte) {
  const Bytes in = kRoundTrips[GetParam().caseIndex].make();
  const int level = GetParam().level;
  const Bytes coded = encodeStream(in.data(), in.size(), level);
  // Every case has to shrink, so incompressible data does not belong in kRoundTrips.
  EXPECT_LT(coded.size(), in.size());
  const Bytes back = decodeStream(coded.data(), coded.size(), in.size(), level);
  // Has to be a fatal check: the loop below indexes back up to in.size().
  ASSERT_EQ(back.size(), in.size());
  std::size_t first = 0;
  while (first < in.size() && back[first] == in[first]) ++first;
  EXPECT_EQ(first, in.size()) << "first differing restored byte";
}

// Levels 4 and 6 take all seven cases, levels 5 and 9 only the four marked everyLevel, which makes
// 22 tests.
std::vector<RoundTripParam> roundTripParams() {
  std::vector<RoundTripParam> params;
  for (int level : {4, 5, 6, 9}) {
    for (int i = 0; i < static_cast<int>(sizeof kRoundTrips / sizeof kRoundTrips[0]); ++i) {
      if (kRoundTrips[i].everyLevel || level == 4 || level == 6) params.push_back({i, level});
    }
  }
  return params;
}

INSTANTIATE_TEST_SUITE_P(Slices, TextLevelRoundTripTest, ::testing::ValuesIn(roundTripParams()),
                         [](const ::testing::TestParamInfo<RoundTripParam>& info) {
                           return std::string(kRoundTrips[info.param.caseIndex].label) + "_L" +
                                  std::to_string(info.param.level);
                         });

// ---------------------------------------------------------------- memory

std::int64_t pow2(int k) { return std::int64_t{1} << k; }

// Bytes the text models count at a level: the word map (2^(22+level) + 64
// + 4 arrays of 45), the sparse map (2^(17+level) + 64 + 4 arrays of 6), the
// nine direct maps and the five small maps with their 16 contexts.
std::int64_t textModelBytes(int level) {
  const std::int64_t wordMap = pow2(22 + level) + 64 + 4 * 4 * 45;
  const std::int64_t sparseMap = pow2(17 + level) + 64 + 4 * 4 * 6;
  // Entries take two bytes each: six maps of 65536 entries and one each of 4096, 16384 and 2048.
  const std::int64_t directMaps = 2 * (6 * 65536 + 4096 + 16384 + 2048);
  const std::int64_t smallMaps = (8192 + 16384 + 65536 + 32768 + 131072) + 5 * 64 + 4 * 4 * 16;
  return wordMap + sparseMap + directMaps + smallMaps;
}

// Everything a run counts at a level >= 4.
std::int64_t runBytes(int level) {
  // At level 4 the sum is 148643192 bytes. Any table added or resized in the models must be
  // changed here too, since the peak is compared exactly.
  const std::int64_t history = pow2(19 + level);
  const std::int64_t sse = 21643776;
  // The same 9520152 bytes at every level.
  const std::int64_t mixer = (2 * 448 + 16) + (2 * 448 * 10624 + 16) + 4 * 6 + 4 * 6 + (2 * 8 + 16) * 2 + 4 + 4;
  const std::int64_t orderMap = pow2(21 + level) + 64 + 4 * 4 * 7;
  const std::int64_t runTables = 2 * (4 * pow2(12 + level) + 64) + (4 * pow2(13 + level) + 64);
  const std::int64_t matchTable = 4 * pow2(16 + level);
  return history + sse + mixer + orderMap + runTables + matchTable + textModelBytes(level);
}

class TextMemoryTest : public ::testing::TestWithParam<int> {};

TEST_P(TextMemoryTest, TextModelsCountTheirTables) {
  ModelContext run(GetParam());
  const std::int64_t before = run.meter.total();
  {
    // The inner block ends the life of the models before the meter is read again, which is what
    // shows that destruction gives back all they counted.
    TextModels text(run);
    EXPECT_EQ(run.meter.total() - before, textModelBytes(GetParam()));
  }
  EXPECT_EQ(run.meter.total(), before);  // released again
}

TEST_P(TextMemoryTest, PeakIsTheCountedSumOfAllTables) {
  const int level = GetParam();
  RunContext run(level);
  // Sixteen bits take the predictor across two byte boundaries. The exact peak also shows that no
  // temporary memory was counted above the final sum.
  for (int i = 0; i < 16; ++i) run.predictor().update(i & 1);
  EXPECT_EQ(run.memoryPeak(), runBytes(level));
}

// The upper end of Range is excluded, so this runs levels 4 to 9.
INSTANTIATE_TEST_SUITE_P(Levels, TextMemoryTest, ::testing::Range(4, 10));

TEST(TextMemory, PeakInMiBAsDocumented) {
  // 142, 253, 475, 919, 1807 and 3583 MiB at levels 4 to 9, rounded.
  const std::int64_t documented[] = {142, 253, 475, 919, 1807, 3583};
  for (int level = 4; level <= 9; ++level) {
    // Adding half a MiB before the integer division rounds to nearest: 148643192 bytes are 141.76
    // MiB and give 142. About 31 MiB are fixed and the rest doubles per level, as in 2 * 111 + 31
    // = 253.
    EXPECT_EQ((runBytes(level) + pow2(19)) / pow2(20), documented[level - 4]) << level;
  }
}

// ---------------------------------------------------------------- gain

TEST(TextModelGain, Level4ClearlyBeatsLevel3OnEnglish) {
  const Bytes in = stream({slice("classic/calgary/book1", 200000, 30000)});
  const std::size_t level3 = encodeStream(in.data(), in.size(), 3).size();
  const std::size_t level4 = encodeStream(in.data(), in.size(), 4).size();
  std::printf("book1 slice of %zu bytes: level 3 %zu, level 4 %zu bytes (%.1f%% smaller)\n", in.size(), level3, level4,
              100.0 * (1.0 - static_cast<double>(level4) / static_cast<double>(level3)));
  // Demands a gain of more than 5 percent: against 10000 bytes at level 3, 9400 would pass and
  // 9600 would fail.
  EXPECT_LT(static_cast<double>(level4), 0.95 * static_cast<double>(level3));
}

}  // namespace
}  // namespace lomix
