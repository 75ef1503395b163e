// The WRT decoder on hand-made streams: held spaces and the markers that
// drop them, case markers, escapes and UTF-8 expansion, impossible word
// codes, and headers that cannot be decoded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "transform/shown_operations.h"
#include "wrt/coder/wrt_stream_header.h"
#include "wrt/coder/wrt_stream_runs.h"
#include "wrt/dictionary/word_tables.h"

namespace lomix::test {
namespace {

constexpr std::uint32_t kAll = 0x4CD;
// Bit 0x1 is the UTF-8 folding option, so a decoder given 0x4CC returns an escaped 0xE9 as that
// one byte instead of two.
constexpr std::uint32_t kNoUtf8 = kAll & ~0x1u;

// Returns a plain byte so that a code can stand among the literals of a body list; it fits only
// one-byte codes.
std::uint8_t code(const std::string& word) { return static_cast<std::uint8_t>(testCode(word)); }

// The body holds tokens only, and testStream puts the header and trailer around it. corrupted is
// separate from a -1 in expected, because an empty body also gives -1 but is no corruption.
struct DecodeCase {
  const char* name;
  std::uint32_t options;
  std::vector<std::uint8_t> body;
  std::string expected;  // n = its length decodes; '\xFF' where decode gives -1
  bool corrupted;
};

// A space is held until the next token decides about it: in word, space, 8, full stop the 8 drops
// it and "word." results, while at the end of the body it is given out. Code 0x80 is the first
// word, so 0x80 + 20 names word 21 of a dictionary of 20. That case asks for two -1 results to
// show that the c after the bad code is never decoded.
std::vector<DecodeCase> decodeCases() {
  return {
      {"EmptyBodyEndsAtOnce", kAll, {}, "\xFF", false},
      {"HeldSpaceAtEndIsRestored", kAll, {'a', ' '}, "a ", false},
      {"DropSpaceRemovesHeldSpace", kAll, {code("word"), ' ', 8, '.'}, "word.", false},
      {"DropSpaceIsPlainWithoutSpacing", kAll & ~0x8u, {'a', ' ', 8}, "a \x08", false},
      {"CaseEndDropsFollowingSpace", kAll, {'(', 6, ' ', code("word")}, "(word", false},
      {"CapitalsModeEndsAtSpace", kAll, {7, code("word"), ' ', code("the")}, "WORD the", false},
      {"CapitalsThenCaseEnd", kAll, {7, 'a', 'b', 6, 'c'}, "ABc", false},
      {"CapitalMarkOnWord", kAll, {64, code("hello"), '!'}, "Hello!", false},
      {"EscapedLatin1ExpandsToUtf8", kAll, {12, 0xE9}, "\xc3\xa9", false},
      {"EscapedByteStaysWithoutUtf8", kNoUtf8, {12, 0xE9}, "\xe9", false},
      {"EscapeClearsCapitalMark", kAll, {64, 12, 'a', 'b'}, "ab", false},
      {"NumberAboveLoadedWordsIsCorrupted", kAll, {'a', 'b', 0x80 + kTestDictionaryWords, 'c'}, "ab\xFF\xFF", true},
      {"LeadByteAtEndIsCorrupted", kAll, {'a', 0xD0}, "a\xFF", true},
      {"TwoByteCodeBeyondWordsIsCorrupted", kAll, {0xD0, 0x80}, "\xFF", true},
  };
}

class WrtDecodeTest : public testing::TestWithParam<DecodeCase> {
 protected:
  void SetUp() override {
    state->observer = &test::console();
    chooseTestDictionary(*state);
  }
  std::unique_ptr<WrtState> state = std::make_unique<WrtState>();
};

TEST_P(WrtDecodeTest, RestoresText) {
  const DecodeCase& c = GetParam();
  const std::vector<std::uint8_t> stream = testStream(c.options, c.body);
  // Decodes as many times as expected has bytes, so "a " takes two calls, and each \xFF stands for
  // one further call that fails.
  const StreamRun run = decodeStream(*state, stream, static_cast<int>(c.expected.size()));
  EXPECT_EQ(run.decoded, c.expected);
  EXPECT_EQ(state->wrtCorrupted, c.corrupted);
  EXPECT_EQ(run.out, c.corrupted ? "File is corrupted!\n" : "");
  // This works because no case expects a real 0xFF byte in its text.
  EXPECT_EQ(run.failed, c.expected.find('\xFF') != std::string::npos);
  // When all the text came back, the trailer must have been consumed too, or readCount would fall
  // short of the stream's size.
  if (!run.failed) {
    EXPECT_EQ(run.readCount, static_cast<int>(stream.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Tokens, WrtDecodeTest, testing::ValuesIn(decodeCases()),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// Headers that cannot be decoded: the decoder yields nothing, the dictionary
// tables stay as the last load left them, and the transform reports failure.
struct BadHeaderCase {
  const char* name;
  // A plain function pointer accepts the captureless lambdas below, and each stream is built only
  // when its case runs.
  std::vector<std::uint8_t> (*make)();
};

// The baseline that the cases below damage. It decodes to "a", which the test confirms before it
// tries a damaged stream.
std::vector<std::uint8_t> goodStream() { return testStream(kAll, {'a'}); }

const BadHeaderCase kBadHeaders[] = {
    {"EndsAfterOptionBytes", [] { return std::vector<std::uint8_t>{0, 0, 0, 0, 0x5B, 0x30}; }},
    {"EndsInsideSuffix",
     [] {
       std::vector<std::uint8_t> s = goodStream();
       // Nine bytes keep the suffix length at index 8 but cut off the suffix itself at index 9.
       s.resize(9);
       return s;
     }},
    {"CharsetAboveFive",
     [] {
       std::vector<std::uint8_t> s = goodStream();
       s[6] = 6;
       return s;
     }},
    {"LengthBelowHeader",
     [] {
       std::vector<std::uint8_t> s = goodStream();
       // One less than the 14 bytes that even an empty text takes with this one-letter suffix.
       s[3] = 13;
       return s;
     }},
    {"LengthBeyondStream",
     [] {
       std::vector<std::uint8_t> s = goodStream();
       s[3] = 99;
       return s;
     }},
    {"TrailerLargerThanBody",
     [] {
       std::vector<std::uint8_t> s = goodStream();
       // The trailer now says 2 while the body has a single byte.
       s.back() = 2;
       return s;
     }},
};

class WrtBadHeaderTest : public testing::TestWithParam<BadHeaderCase> {};

TEST_P(WrtBadHeaderTest, DecodesNothingAndKeepsTables) {
  auto state = std::make_unique<WrtState>();
  chooseTestDictionary(*state);
  // Loads the dictionary first, so that the word count checked at the end shows whether the bad
  // header cleared the tables.
  ASSERT_EQ(decodeStream(*state, goodStream(), 1).decoded, "a");
  ASSERT_EQ(loadedWordCount(state->dictionaries), kTestDictionaryWords);
  // Two calls show that the failure lasts and that the second does not resume somewhere in the
  // stream.
  const StreamRun run = decodeStream(*state, GetParam().make(), 2);
  EXPECT_EQ(run.decoded, "\xFF\xFF");
  EXPECT_TRUE(run.failed);
  EXPECT_EQ(loadedWordCount(state->dictionaries), kTestDictionaryWords);
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Headers, WrtBadHeaderTest, testing::ValuesIn(kBadHeaders),
                         [](const testing::TestParamInfo<BadHeaderCase>& info) { return info.param.name; });

// The header is a good one and this state has loaded nothing before, so the failure can come only
// from opening the dictionary.
TEST(WrtDecodeDictionary, MissingDictionaryFails) {
  auto state = std::make_unique<WrtState>();
  chooseTestDictionary(*state);
  state->dictionaryDirectory += "missing/";
  const StreamRun run = decodeStream(*state, goodStream(), 1);
  EXPECT_EQ(run.decoded, "\xFF");
  EXPECT_TRUE(run.failed);
  EXPECT_NE(run.out.find("Can't open dictionary"), std::string::npos) << run.out;
}

// Option word <-> option bytes.
TEST(WrtOptionBytes, MapOptionsToHeaderBits) {
  // Bit 0x400 is not recorded in the two bytes, and a reader sets it every time: 0x0C0 comes back
  // as 0x4C0. That is why restored can differ from options.
  const struct {
    std::uint32_t options;
    int byte1, byte2;
    std::uint32_t restored;  // what a reader makes of the two bytes
  } cases[] = {
      {0x4CD, 0x5B, 0x30, 0x4CD}, {0x0C0, 0x4B, 0x00, 0x4C0}, {0x4C4, 0x4B, 0x20, 0x4C4},
      {0x4C1, 0x4B, 0x10, 0x4C1}, {0x0DF, 0xDF, 0x30, 0x4DF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(optionByte1(c.options, kHeaderLowBits), c.byte1) << std::hex << c.options;
    EXPECT_EQ(optionByte2(c.options), c.byte2) << std::hex << c.options;
    WrtState state;
    // Starts at a value other than the expected 5, so the last check proves that applyOptionBytes
    // sets it.
    state.choice.affixLengthFloor = 0;
    // Clearing the two low bits turns 0x5B into 0x58, which is why headerLowBits is expected to be
    // 0.
    applyOptionBytes(state, c.byte1 & ~3, c.byte2);
    EXPECT_EQ(state.choice.wrtOptions, c.restored) << std::hex << c.options;
    EXPECT_EQ(state.choice.headerLowBits, 0);
    EXPECT_EQ(state.choice.affixLengthFloor, 5);
  }
}

}  // namespace
}  // namespace lomix::test
