// Word model state and contexts on short inputs: case folding, which bytes
// are word bytes, sentence ends, the space/letter counts, the column and the
// byte above, and the follower tables.
#include <gtest/gtest.h>

#include <string>

#include "text_model_feeder.h"

namespace lomix {
namespace {

using test::TextModelFeeder;

// An input and the hash of the word still open at its end; 0 means that no word is open.
struct HashCase {
  std::string input;
  std::uint32_t wordHash0;
};
void PrintTo(const HashCase& c, std::ostream* os) { *os << '"' << test::escaped(c.input) << '"'; }

class WordHashTest : public ::testing::TestWithParam<HashCase> {};

// Context 0 is the plain hash of the current word, with nothing added, so both reads must give the
// same number.
TEST_P(WordHashTest, FoldsCaseAndHashesWordBytes) {
  TextModelFeeder feeder;
  ASSERT_TRUE(feeder.feed(GetParam().input));
  EXPECT_EQ(feeder.word().wordHash(0), GetParam().wordHash0);
  EXPECT_EQ(feeder.word().contextValue(0), GetParam().wordHash0);
}

// Each word byte, folded to lower case, turns the hash h into h * 8416 + byte, modulo 2^32. For
// "ab" that is 97 * 8416 + 98 = 816450. For "two" the last step gives 8217172111, which wraps to
// 3922204815. The leading space and newline leave no trace in the hash.
INSTANTIATE_TEST_SUITE_P(Words, WordHashTest,
                         ::testing::Values(HashCase{"ab", 816450}, HashCase{"AB", 816450}, HashCase{"aB", 816450},
                                           HashCase{" two", 3922204815u}, HashCase{"\nTWO", 3922204815u},
                                           HashCase{"tWo", 3922204815u},
                                           // A WRT code byte continues a word.
                                           HashCase{"a\x85", 97u * 8416u + 0x85u},
                                           // After 12 a high byte is no word byte: the word ends.
                                           HashCase{"ab\x0c\x85", 0}));

struct WordByteCase {
  std::string input;
  bool lastIsWordByte;
};
void PrintTo(const WordByteCase& c, std::ostream* os) { *os << '"' << test::escaped(c.input) << '"'; }

class WordByteTest : public ::testing::TestWithParam<WordByteCase> {};

// Bit 0 of the letter history belongs to the newest byte, so the mask looks at the last byte of
// the input alone.
TEST_P(WordByteTest, LetterHistoryMarksWordBytes) {
  TextModelFeeder feeder;
  ASSERT_TRUE(feeder.feed(GetParam().input));
  EXPECT_EQ(feeder.word().letterHistory() & 1u, GetParam().lastIsWordByte ? 1u : 0u) << GetParam().input;
}

// The cases sit on the borders of the ranges: '@' and '[' around the capitals, '`' and '{' around
// the small letters, 0x7F and 0x80 around the high bytes. A preceding byte 12 turns high bytes off
// but not letters, and a preceding byte 11 has no such effect. "\x0c" and "a" are separate
// literals because 'a' is a hex digit and would otherwise join the escape.
INSTANTIATE_TEST_SUITE_P(
    Bytes, WordByteTest,
    ::testing::Values(WordByteCase{"x\x85", true}, WordByteCase{"\x0c\x85", false}, WordByteCase{"\x0c\xff", false},
                      WordByteCase{"\x0c"
                                   "a",
                                   true},
                      WordByteCase{"\x0b\xc3", true}, WordByteCase{"a\x80", true}, WordByteCase{"a\x7f", false},
                      WordByteCase{"aZ", true}, WordByteCase{"aA", true}, WordByteCase{"a@", false},
                      WordByteCase{"a[", false}, WordByteCase{"a`", false}, WordByteCase{"a{", false},
                      WordByteCase{"a0", false}, WordByteCase{"a ", false}));

// State after the whole input. After a sentence end wordHash1 and context1 differ on purpose: the
// hash is already the sentence-end word 46, while the context was built from the hash before it.
struct SentenceCase {
  std::string input;
  int sentenceWords;
  std::uint32_t wordHash1;
  std::uint32_t context1;  // w1 + E, from the word hashes before a sentence end
};
void PrintTo(const SentenceCase& c, std::ostream* os) { *os << '"' << test::escaped(c.input) << '"'; }

class SentenceTest : public ::testing::TestWithParam<SentenceCase> {};

// A space after a word raises the count and moves the word's hash, times 11, into wordHash(1). A
// '?' or '.' directly after a word also ends the sentence, which sets the count to 0. In "one ?"
// the space has already closed the word, so the '?' changes neither the count nor the hash.
TEST_P(SentenceTest, CountsWordsAndMakesSentenceEndsAWord) {
  TextModelFeeder feeder;
  ASSERT_TRUE(feeder.feed(GetParam().input));
  EXPECT_EQ(feeder.word().sentenceWords(), GetParam().sentenceWords);
  EXPECT_EQ(feeder.word().wordHash(1), GetParam().wordHash1);
  EXPECT_EQ(feeder.word().contextValue(1), GetParam().context1);
}

// 11 * hash("two") = 194580005, 11 * hash("one") = 593115927.
INSTANTIATE_TEST_SUITE_P(Ends, SentenceTest,
                         ::testing::Values(SentenceCase{"one two ", 2, 194580005u, 194580005u + ' '},
                                           SentenceCase{"one two?", 0, 46, 194580005u + '?'},
                                           SentenceCase{"one two.", 0, 46, 194580005u + '.'},
                                           // Not after a word: no word ends, no hash changes.
                                           SentenceCase{"one ?", 1, 593115927u, 593115927u + '?'},
                                           // After a sentence end the count starts again.
                                           SentenceCase{"one two. x ", 1, 11u * 'x', 11u * 'x' + ' '}));

// Follows the hashes through two shifts caused by one byte. Each shift must take the old value of
// the lower hash: word 3 here comes from word 2 as it stood before word 2 was overwritten.
TEST(WordModelSentence, WordHashesShiftOnSentenceEnd) {
  TextModelFeeder feeder;
  ASSERT_TRUE(feeder.feed("one two?"));
  // At the '?': w2 = 13 * 11 * hash(one), w1 = 11 * hash(two); then the sentence
  // end shifts again with factors 7 and 5 and becomes the word 46.
  EXPECT_EQ(feeder.word().wordHash(2), 1362060035u);  // 7 * 11 * hash(two)
  // Modulo 2^32: 13 * 593115927 wraps to 3415539755, and 5 times that wraps to 4192796887.
  EXPECT_EQ(feeder.word().wordHash(3), 4192796887u);  // 5 * 13 * 11 * hash(one)
  EXPECT_EQ(feeder.word().wordHash(0), 0u);
}

// Seventy words without a sentence end: the count holds at 63, the largest value of six bits, and
// does not wrap to 6.
TEST(WordModelSentence, SentenceWordsStopAt63) {
  std::string text;
  for (int i = 0; i < 70; ++i) text += "a ";
  TextModelFeeder feeder;
  ASSERT_TRUE(feeder.feed(text));
  EXPECT_EQ(feeder.word().sentenceWords(), 63);
}

// The counts cover a window of 32 bytes, so neither can exceed 32.
struct CountCase {
  std::string input;
  int spaceCount;
  int letterCount;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << '"' << test::escaped(c.input) << '"'; }

class CountTest : public ::testing::TestWithParam<CountCase> {};

// The model gives the counts apart from the history bits they describe. Comparing them with the
// population count catches a counter that misses a byte leaving the window.
TEST_P(CountTest, CountsOnesOfTheLast32Bytes) {
  TextModelFeeder feeder;
  ASSERT_TRUE(feeder.feed(GetParam().input));
  EXPECT_EQ(feeder.word().spaceCount(), GetParam().spaceCount);
  EXPECT_EQ(feeder.word().letterCount(), GetParam().letterCount);
  EXPECT_EQ(__builtin_popcount(feeder.word().spaceHistory()), GetParam().spaceCount);
  EXPECT_EQ(__builtin_popcount(feeder.word().letterHistory()), GetParam().letterCount);
}

// Space and newline count as spaces, a tab does not: "\n\n ab\t." has 3 spaces and 2 letters.
// After 40 spaces and 10 letters the window still holds 32 - 10 = 22 spaces. Inputs longer than 32
// bytes make old bytes drop out; the 7-byte one shows that the empty part of the window counts as
// neither kind.
INSTANTIATE_TEST_SUITE_P(Runs, CountTest,
                         ::testing::Values(CountCase{std::string(32, ' '), 32, 0},
                                           CountCase{std::string(40, ' '), 32, 0},
                                           CountCase{std::string(40, ' ') + std::string(10, 'q'), 22, 10},
                                           CountCase{std::string(40, 'q') + std::string(40, '\n'), 32, 0},
                                           CountCase{std::string(40, '\n') + std::string(40, 'Q'), 0, 32},
                                           CountCase{"\n\n ab\t.", 3, 2}));

// The column is the distance from the last newline to the next position, so it is 1 right after a
// newline. The byte above is the one over the byte still to come, not over the last byte.
struct ColumnCase {
  std::string input;
  int column;
  int above;
};
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << '"' << test::escaped(c.input) << '"'; }

class ColumnTest : public ::testing::TestWithParam<ColumnCase> {};

// Contexts 13 to 15 pack the same values in different ways, and the last of them is 0 unless the
// input ends in a space. The cast to an unsigned byte keeps a byte above 127 from being
// sign-extended into the expected sums.
TEST_P(ColumnTest, ColumnAndByteAbove) {
  TextModelFeeder feeder;
  // Marks the last history byte: right after the first newline the byte above
  // is read at position -1, which wraps to it.
  feeder.run.state.history.put(feeder.run.state.history.size() - 1, 'Q');
  ASSERT_TRUE(feeder.feed(GetParam().input));
  EXPECT_EQ(feeder.word().column(), GetParam().column);
  EXPECT_EQ(feeder.word().above(), GetParam().above);
  const std::uint32_t c1 = static_cast<std::uint8_t>(GetParam().input.back());
  const std::uint32_t column = static_cast<std::uint32_t>(GetParam().column);
  EXPECT_EQ(feeder.word().contextValue(13), static_cast<std::uint32_t>(GetParam().above) + c1 * 256 + column * 65536);
  EXPECT_EQ(feeder.word().contextValue(14), c1 + column * 256);
  EXPECT_EQ(feeder.word().contextValue(15), c1 == ' ' ? column : 0u);
}

// In "abcd\nefgh\nxy" the newlines are at 4 and 9 and the next position is 12: the column is 12 -
// 9 = 3 and the byte above is at 4 + 3 = 7, a 'g'. The column stops at 31, and the byte above is
// then read at that column: in the last case at -2 + 31 = 29, which holds '9'.
INSTANTIATE_TEST_SUITE_P(Lines, ColumnTest,
                         ::testing::Values(
                             // Before any newline the line starts at -2 and the line above at -3.
                             ColumnCase{"abc", 5, 'c'}, ColumnCase{"ab\n", 1, 'Q'},
                             ColumnCase{"abcd\nefgh\nxy", 3, 'g'}, ColumnCase{"ab\ncdefgh\nij\n", 1, 'i'},
                             ColumnCase{"\n" + std::string(28, 'x') + "y", 30, 'x'},
                             ColumnCase{"\n" + std::string(40, 'x'), 31, 'x'},
                             ColumnCase{"\n" + std::string(40, 'x') + " ", 31, 'x'},
                             ColumnCase{"0123456789012345678901234567890123456789\n" + std::string(40, ' '), 31, '9'}));

// A follower is stored when the next byte arrives, so the final 'b' of "abcab" adds to the entry
// of 'a' but has no follower of its own yet. That leaves 'c' as the one byte stored for 'b' and
// for the pair "ab".
TEST(WordModelFollowers, RemembersWhatFollowedTheLastByteAndPair) {
  TextModelFeeder feeder;
  ASSERT_TRUE(feeder.feed("abcab"));
  const WordModel& word = feeder.word();
  EXPECT_EQ(word.followerBytes('a'), 0x6262u);  // "ab", then "ab" again
  EXPECT_EQ(word.followerBytes('b'), 0x63u);
  EXPECT_EQ(word.pairFollowers(0x6162), 0x63u);
  EXPECT_EQ(word.contextValue(28), 0x6362u);  // what followed 'b', then 'b'
  EXPECT_EQ(word.contextValue(30), 0x6362u);
  EXPECT_EQ(word.contextValue(32), 0x636162u);  // what followed "ab", then "ab"
  EXPECT_EQ(word.contextValue(31), 0x636162u);
}

// The newest follower sits in the low byte and pushes the older one up. The second feed()
// continues the same stream, so 'z' makes 0x7879 into 0x797A and 'x' drops out.
TEST(WordModelFollowers, PairFollowersKeepTwoBytes) {
  TextModelFeeder feeder;
  ASSERT_TRUE(feeder.feed("abxaby"));
  EXPECT_EQ(feeder.word().pairFollowers(0x6162), 0x7879u);  // the last two after "ab": x, then y
  ASSERT_TRUE(feeder.feed("abzab"));
  EXPECT_EQ(feeder.word().pairFollowers(0x6162), 0x797Au);
  EXPECT_EQ(feeder.word().contextValue(32), 0x797A6162u);
}

}  // namespace
}  // namespace lomix
