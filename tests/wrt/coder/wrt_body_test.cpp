// The WRT body: what the encoder writes for each rule (case markers, escapes,
// punctuation spacing, the word limit, UTF-8 folding and its restart, whole,
// prefix and suffix matches), and that the decoder restores the text from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "transform/shown_operations.h"
#include "wrt/coder/wrt_stream_runs.h"
#include "wrt/coder/wrt_transform.h"

namespace lomix::test {
namespace {

// Options of a text with every coder option the text test can leave on.
constexpr std::uint32_t kAll = 0x4CD;
// Each variant clears one bit of kAll, so a case that uses it differs from the full set in a
// single rule: 0x4C9 here, then 0x4C5 and 0x0CD.
constexpr std::uint32_t kNoCapitals = kAll & ~0x4u;
constexpr std::uint32_t kNoSpacing = kAll & ~0x8u;
constexpr std::uint32_t kNoPartial = kAll & ~0x400u;

std::vector<std::uint8_t> letters(const std::string& text) { return bytesOf(text); }

// Joins markers, codes and letters into one expected body. The left side is taken by value, so
// extending it leaves the caller's vector alone.
std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The cast keeps one byte, so this suits only words whose code is a single byte. It returns a
// vector so that operator+ can join it to its neighbours.
std::vector<std::uint8_t> code(const std::string& word) { return {static_cast<std::uint8_t>(testCode(word))}; }

// One text and the exact bytes expected between the stream's header and its four-byte trailer. The
// name becomes part of the test's name, so it has to be unique and made of letters and digits.
struct BodyCase {
  const char* name;
  std::string text;
  std::uint32_t options;
  std::vector<std::uint8_t> body;
};

// In the expected bodies 64 marks one capital, 7 starts a run of capitals, 6 ends it or stands
// before a lower-case word, 12 escapes the next byte and 8 drops the space before it. So "ABc"
// becomes 7, a, b, 6, c, and the full stop in "word. the" is written as space, 8, full stop, which
// leaves the word followed by a space in the coded text.
std::vector<BodyCase> bodyCases() {
  // Exactly as many letters as one word may hold, so the "hello" appended in
  // WordLimitSplitsLongRun starts a new word and gets its own code.
  const std::string a1023(1023, 'a');
  return {
      {"CapitalisedWordGetsMarker", "Hello", kAll, std::vector<std::uint8_t>{64} + code("hello")},
      {"CapitalisedWordWithoutCapitalCodingIsLookedUpAsIs", "Hello", kNoCapitals, letters("Hello")},
      {"CapitalsGetMarker", "HELLO", kAll, std::vector<std::uint8_t>{7} + code("hello")},
      {"CapitalsEndBeforeLowerCase", "ABc", kAll, {7, 'a', 'b', 6, 'c'}},
      {"CapitalAfterLowerCaseStartsWord", "AbD", kAll, {64, 'a', 'b', 64, 'd'}},
      {"LowerThenCapital", "aB", kAll, {'a', 64, 'b'}},
      {"EscapeByteIsEscaped", "x\x0cy", kAll, {'x', 12, 12, 'y'}},
      {"CodeByteIsEscaped", "x\x80y", kAll, {'x', 12, 0x80, 'y'}},
      {"MarkerBytesAreEscaped", "@\x06\x07\x0e", kAll, {12, '@', 12, 6, 12, 7, 12, 14}},
      {"DropSpaceByteIsEscapedOnlyWithSpacing", "a\x08", kAll, {'a', 12, 8}},
      {"DropSpaceByteIsPlainWithoutSpacing", "a\x08", kNoSpacing, {'a', 8}},
      {"PunctuationAfterWordGetsSpace", "word. the", kAll,
       code("word") + std::vector<std::uint8_t>{32, 8, '.', ' '} + code("the")},
      {"PunctuationAtEndGetsNoSpace", "the word.", kAll,
       code("the") + std::vector<std::uint8_t>{' '} + code("word") + letters(".")},
      {"PunctuationBeforeLowerCaseWordGetsSpace", "(word", kAll, std::vector<std::uint8_t>{'(', 6, 32} + code("word")},
      {"PunctuationBeforeCapitalGetsNoSpace", "(Word", kAll, std::vector<std::uint8_t>{'(', 64} + code("word")},
      {"PunctuationUnchangedWithoutSpacing", "(word.", kNoSpacing, letters("(") + code("word") + letters(".")},
      {"WordLimitSplitsLongRun", a1023 + "hello", kAll, letters(a1023) + code("hello")},
      {"WholeWord", "understand", kAll, code("understand")},
      {"PrefixMatch", "understanding", kAll, code("understand") + letters("ing")},
      {"SuffixMatch", "misunderstand", kAll, letters("mis") + code("understand")},
      {"PrefixWinsOverSuffix", "abcdefghij", kAll, code("abcdefg") + letters("hij")},
      {"SixLetterPrefix", "heightened", kAll, code("height") + letters("ened")},
      {"ShortWordsMatchOnlyWhole", "hellos", kAll, letters("hellos")},
      {"NoPartialMatchesWithoutOption", "understanding", kNoPartial, letters("understanding")},
      {"CapitalisedPrefixMatch", "Understanding", kAll,
       std::vector<std::uint8_t>{64} + code("understand") + letters("ing")},
      {"FoldedUtf8IsOneEscapedByte", "caf\xc3\xa9", kAll, {'c', 'a', 'f', 12, 0xE9}},
      {"LoneLatin1ByteRestartsWithoutFolding", "caf\xe9!", kAll, {'c', 'a', 'f', 12, 0xE9, '!'}},
      {"LeadByteBeforeSpaceRestarts", "a\xc3 b", kAll, {'a', 12, 0xC3, ' ', 'b'}},
      {"Empty", "", kAll, {}},
  };
}

// googletest builds a new fixture for each case, so no dictionary or flag left in the state by one
// text can affect the next.
class WrtBodyTest : public testing::TestWithParam<BodyCase> {
 protected:
  std::unique_ptr<WrtState> state = std::make_unique<WrtState>();
};

// The body is compared byte for byte as well as decoded, since a round trip alone would still pass
// if encoder and decoder shared the same mistake.
TEST_P(WrtBodyTest, EncodesAndRestores) {
  const BodyCase& c = GetParam();
  const StreamRun run = encodeAndDecode(*state, c.text, c.options);
  EXPECT_EQ(run.body, c.body);
  EXPECT_EQ(run.decoded, c.text);
  // Verification makes one decode per byte of the text; with none (an empty
  // text) nothing of the stream is read, which rejects it.
  EXPECT_EQ(run.readCount, c.text.empty() ? 0 : static_cast<int>(run.stream.size()));
  EXPECT_FALSE(run.failed);
}

INSTANTIATE_TEST_SUITE_P(Rules, WrtBodyTest, testing::ValuesIn(bodyCases()),
                         [](const testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

class WrtStreamTest : public testing::Test {
 protected:
  std::unique_ptr<WrtState> state = std::make_unique<WrtState>();
};

// The 17 bytes are 10 of header, 3 of body (code, space, code) and 4 of trailer. The first four
// hold the length of the whole stream, high byte first.
TEST_F(WrtStreamTest, HeaderRecordsOptionsAndDictionary) {
  const StreamRun run = encodeAndDecode(*state, "the word", kAll);
  // length, 0x5B (dictionary, spacing, text, low bits 3), 0x30 (capitals,
  // UTF-8 folding), charset 0, no short dictionary, main suffix "t".
  const std::vector<std::uint8_t> header = {0, 0, 0, 17, 0x5B, 0x30, 0, 0, 1, 't'};
  // This has to stop the test on a mismatch, because the ranges below reach 10 bytes from the
  // start and 4 from the end.
  ASSERT_EQ(run.stream.size(), 17u);
  EXPECT_EQ(std::vector<std::uint8_t>(run.stream.begin(), run.stream.begin() + 10), header);
  EXPECT_EQ(std::vector<std::uint8_t>(run.stream.end() - 4, run.stream.end()), std::vector<std::uint8_t>(4, 0));
}

// With no body, the 10 header bytes and the 4 trailer bytes remain, and the low length byte says
// 14 as well.
TEST_F(WrtStreamTest, EmptyInputGivesThirteenBytesPlusSuffixes) {
  const StreamRun run = encodeAndDecode(*state, "", kAll);
  EXPECT_EQ(run.stream.size(), 14u);  // 13 + the main suffix "t"
  EXPECT_EQ(run.stream[3], 14);
}

// The body table gives 12, 0xE9 both for a folded two-byte character and for a lone 0xE9, so the
// decoder can tell them apart only by the header. Bit 0x10 of byte 5 says whether to expand to
// UTF-8; after a restart it is clear, leaving 0x20 for capitals.
TEST_F(WrtStreamTest, UtfFoldingIsKeptInHeaderOnlyWithoutRestart) {
  const struct {
    std::string text;
    int optionByte2;
  } cases[] = {{"caf\xc3\xa9", 0x30}, {"caf\xe9", 0x20}};
  for (const auto& c : cases) {
    const StreamRun run = encodeAndDecode(*state, c.text, kAll);
    EXPECT_EQ(run.stream[5], c.optionByte2) << c.text;
    EXPECT_EQ(run.decoded, c.text);
  }
}

TEST_F(WrtStreamTest, CapitalsUpToTheWordLimitLoseTheirEnd) {
  // 1023 capitals are written when the limit is reached; the lower-case
  // letter after them starts a word without caseEndMark and comes back as a
  // capital, so this text cannot use WRT (verification rejects it).
  const std::string text = std::string(1023, 'A') + "b";
  const StreamRun run = encodeAndDecode(*state, text, kAll);
  std::vector<std::uint8_t> body = {7};
  body.insert(body.end(), 1023, 'a');
  body.push_back('b');
  EXPECT_EQ(run.body, body);
  // This is 1023 times A and then B: the run of capitals begun by 7 is still on at the last
  // letter, as no 6 was written before it.
  EXPECT_EQ(run.decoded, std::string(1024, 'A').replace(1023, 1, "B"));
}

// The flag belongs to the state and not to one run, so setting it beforehand is enough to keep the
// encoder from writing a body.
TEST_F(WrtStreamTest, CorruptedFlagStopsTheEncoder) {
  state->wrtCorrupted = true;
  const StreamRun run = encodeAndDecode(*state, "the hello", kAll);
  EXPECT_TRUE(run.body.empty());
  EXPECT_NE(run.decoded, "the hello");
}

// Drives the transform directly instead of through encodeAndDecode, to measure the temporary file
// and look at the decode phase after the failed load.
TEST_F(WrtStreamTest, FailedDictionaryLoadLeavesSixBytes) {
  chooseTestDictionary(*state);
  state->observer = &console();
  // Replaces the name picked by the call above, so it has to come after it. The 7 set next is the
  // length of "missing", the part before the extension.
  state->catalogue.dictionaryNames = {"temp_veld_dictmissing.dic"};
  state->choice.mainSuffixLength = 7;
  state->choice.wrtOptions = kAll;
  std::FILE* input = std::tmpfile();
  std::fputs("the", input);
  // Writing left the position at the end of the file, where the encoder would find none of the
  // three bytes.
  std::rewind(input);
  testing::internal::CaptureStdout();
  WrtTransform transform(nullptr, *state);
  transform.temporaryFile = std::tmpfile();
  transform.encode(input, 3);
  // The position after encoding is the number of bytes written: four of length and two of options,
  // with nothing from the charset on.
  const long size = std::ftell(transform.temporaryFile);
  // Decoding has to start at the first byte of what was just written; it then runs out of header
  // and gives -1.
  std::rewind(transform.temporaryFile);
  const int first = transform.decode();
  const std::string out = testing::internal::GetCapturedStdout();
  std::fclose(transform.temporaryFile);
  std::fclose(input);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(transform.decodePhase(), DecodePhase::Finished);
  EXPECT_NE(out.find("Can't open dictionary"), std::string::npos) << out;
}

}  // namespace
}  // namespace lomix::test
