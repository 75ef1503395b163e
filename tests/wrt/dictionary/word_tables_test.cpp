// Word hashing, storing and lookup, the code alphabet and the code layout.
#include "wrt/dictionary/word_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dictionary_fixtures.h"
#include "support/test_support.h"
#include "wrt/dictionary/dictionary_loader.h"

namespace lomix {
namespace {

using test::dictionaryText;
using test::freshState;

// The result points into `s` and is valid only as long as that string. Viewing the bytes as
// unsigned matters for the hash, where 0x80 has to count as 128.
const std::uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Returns the word's number, counted from 1, or 0 if it is not found.
int find(const WrtState& state, const std::string& word) {
  return findWord(state.dictionaries, bytesOf(word), static_cast<int>(word.size()));
}

// Loads `text` as the only (main) dictionary.
void loadText(WrtState& state, const std::string& text) {
  test::TempDir dir;
  const std::string path = dir.file("temp_VELD_dict1.dic");
  test::writeFile(path, text);
  // A failed ASSERT leaves only this helper, not the calling test, whose lookups then fail as
  // well. `dir` ends with the helper, so everything checked afterwards comes from the state and
  // not from the file.
  ASSERT_TRUE(loadDictionaries(state, &path, nullptr, true));
}

TEST(WordHash, MultipliesBy23AndKeepsTwentyOneBits) {
  struct Case {
    std::string word;
    std::uint32_t hash;
  };
  const std::string longWord(40, '\xFF');
  std::uint32_t wrapped = 0;  // the 32-bit wrap of the running value matters
  for (int i = 0; i < 40; ++i) wrapped = wrapped * 23u + 255u;
  // The hash runs h = h * 23 + byte from 0: "az" is 97 * 23 + 122 and "bc" is 98 * 23 + 99, both
  // 2353. The collision test below builds on this pair.
  const Case cases[] = {
      {"", 0},
      {"a", 97},
      {"ab", 97 * 23 + 98},
      {"az", 2353},
      {"bc", 2353},
      {std::string("\x80", 1), 128},  // bytes count as unsigned
      {longWord, wrapped & 0x1FFFFF},
  };
  for (const Case& c : cases) {
    const std::uint32_t h = wordHash(bytesOf(c.word), static_cast<int>(c.word.size()));
    EXPECT_EQ(h, c.hash) << c.word;
    // The hash is used directly as an index into the hash table, so it must stay below 2^21.
    EXPECT_LT(h, 1u << 21);
  }
}

TEST(WordTable, ThreeProbesThenTheWordIsDropped) {
  // "az", "bc", "cL" and "d5" share hash and length: they take the slots h,
  // h + 37 * 2 and h + 1369 * 2; the fourth has no slot and gets no number,
  // and the numbering goes on without a gap.
  auto state = freshState();
  // "cL" is 99 * 23 + 76 and "d5" is 100 * 23 + 53, again 2353. The length counts too, since it
  // scales the probe distance; all four have two letters. "next" follows to show that it gets
  // number 4 and not 5.
  loadText(*state, dictionaryText({"az", "bc", "cL", "d5", "next"}));
  EXPECT_EQ(find(*state, "az"), 1);
  EXPECT_EQ(find(*state, "bc"), 2);
  EXPECT_EQ(find(*state, "cL"), 3);
  EXPECT_EQ(find(*state, "d5"), 0);
  EXPECT_EQ(find(*state, "next"), 4);
  EXPECT_EQ(loadedWordCount(state->dictionaries), 4);
  const std::uint32_t h = 2353;
  EXPECT_EQ(state->dictionaries.wordHashTable[h], 1);
  // The probe offsets are 37 * 2 = 74 and 37 * 37 * 2 = 2738. Storing and lookup must use the same
  // ones, or words moved off their first slot could not be found.
  EXPECT_EQ(state->dictionaries.wordHashTable[h + 74], 2);
  EXPECT_EQ(state->dictionaries.wordHashTable[h + 2738], 3);
}

TEST(WordTable, LookupComparesLengthAndBytes) {
  auto state = freshState();
  // 255 is the greatest length that fits into the single length byte.
  const std::string longest(255, 'q');
  loadText(*state, dictionaryText({"word", "wordy", "", longest}));
  struct Case {
    std::string query;
    int number;
  } const cases[] = {
      {"word", 1},
      {"wordy", 2},
      {"", 3},
      {longest, 4},
      {"wor", 0},
      {"Word", 0},
      {"words", 0},
      {longest + "q", 0},  // 256 bytes: its length byte would be 0
      {std::string(256 + 255, 'q'), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(find(*state, c.query), c.number) << c.query.size();
}

TEST(WordTable, NumbersAboveMaxWordsAreNotFound) {
  auto state = freshState();
  loadText(*state, dictionaryText({"one", "two", "three"}));
  // Lowered only after loading, so "three" is still stored with number 3 and it is the lookup that
  // has to turn it down.
  state->dictionaries.maxWords = 2;
  EXPECT_EQ(find(*state, "two"), 2);
  EXPECT_EQ(find(*state, "three"), 0);
}

TEST(WordTable, WordsStartOnFourByteBoundariesAndDroppedWordsKeepTheirRoom) {
  auto state = freshState();
  loadText(*state, dictionaryText({"a", "abcd", "abc", "abc", "xyz"}));
  // Word of L bytes takes 4 * (L / 4) + 4 bytes; the duplicate "abc" takes 4.
  const std::uint8_t* store = state->dictionaries.wordStore.data();
  EXPECT_EQ(wordBytes(state->dictionaries, 1) - store, 0);
  EXPECT_EQ(wordBytes(state->dictionaries, 2) - store, 4);
  EXPECT_EQ(wordBytes(state->dictionaries, 3) - store, 12);
  EXPECT_EQ(wordBytes(state->dictionaries, 4) - store, 20);  // "xyz", behind the dropped "abc"
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(wordBytes(state->dictionaries, 4))), "xyz");
  EXPECT_EQ(wordLengthOf(state->dictionaries, 2), 4);
  // Five lines were loaded, but the duplicate got no number, so 4 is the last one. Numbers outside
  // 1 to 4 give a null pointer.
  EXPECT_EQ(wordBytes(state->dictionaries, 5), nullptr);
  EXPECT_EQ(wordBytes(state->dictionaries, 0), nullptr);
}

TEST(WordTable, StoreGrowsWhenTwiceTheFileIsNotEnough) {
  // 3000 empty lines take one byte each in the file and four in the store.
  auto state = freshState();
  // The first empty line becomes word 1 and the other 2999 are dropped as duplicates, yet each
  // keeps its four bytes. That makes 12000 bytes in the store against about 6000 for twice the
  // file, so the store has to grow during loading.
  std::vector<std::string> words(3000, "");
  for (int i = 0; i < 50; ++i) words.push_back(test::letterWord(i) + "x");
  loadText(*state, dictionaryText(words));
  EXPECT_EQ(find(*state, ""), 1);
  EXPECT_EQ(find(*state, "ax"), 2);
  // The 50 real words come after the empty ones and are numbered 2 to 51. Finding the first and
  // the last of them shows that growing kept words and numbers intact.
  EXPECT_EQ(find(*state, test::letterWord(49) + "x"), 51);
  EXPECT_EQ(loadedWordCount(state->dictionaries), 51);
}

TEST(WordTable, FreeWordsEmptiesTheTables) {
  auto state = freshState();
  loadText(*state, dictionaryText({"one", "two"}));
  freeWords(*state);
  EXPECT_EQ(state->dictionaries.wordCount, 0);
  EXPECT_EQ(loadedWordCount(state->dictionaries), 0);
  EXPECT_EQ(find(*state, "one"), 0);  // hash slots left behind do not reach freed words
  EXPECT_EQ(wordBytes(state->dictionaries, 1), nullptr);
}

// --- Code alphabet --------------------------------------------------------

std::set<int> reservedSet(const WrtState& state) {
  std::set<int> reserved;
  for (int b = 0; b < 256; ++b)
    if (state.dictionaries.reservedByte[b]) reserved.insert(b);
  return reserved;
}

TEST(CodeAlphabet, WithoutDictionaryOnlyTheMarkersAreReserved) {
  struct Case {
    std::uint32_t options;
    std::set<int> reserved;
  } const cases[] = {
      {kTextMode, {6, 7, 12, 14, 64}},
      {kTextMode | kPunctuationSpacing, {6, 7, 8, 12, 14, 64}},
  };
  for (const Case& c : cases) {
    auto state = freshState();
    state->choice.wrtOptions = c.options;
    buildCodeAlphabet(*state);
    EXPECT_EQ(reservedSet(*state), c.reserved);
    // Without kUseDictionary no code bytes are handed out and no word arrays are set up, so each
    // entry stays 0.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(state->dictionaries.codeBytes[i], 0);
    EXPECT_FALSE(state->dictionaries.wordArraysAllocated);
  }
}

TEST(CodeAlphabet, LettersOfTheSelectedCharsetAreNoCodeBytes) {
  // Charset 1 has the letters 0x90/0x82 (upper/lower); charset 0 has 0xC9/0xE9.
  struct Case {
    const char* name;
    std::uint32_t options;
    int charset;
    std::vector<int> excluded;  // bytes >= 128 that are not code bytes
  } const cases[] = {
      {"charset 0, capitals coded", kUseDictionary | kCapitalCoding, 0, {0xE9}},
      {"charset 0, no capital coding", kUseDictionary, 0, {0xC9, 0xE9}},
      {"charset 1, capitals coded", kUseDictionary | kCapitalCoding, 1, {0x82}},
      {"charset 1, no capital coding", kUseDictionary, 1, {0x82, 0x90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = freshState();
    state->choice.wrtOptions = c.options;
    state->dictionaries.selectedCharset = c.charset;
    // A nonzero index marks a byte as a letter of that charset. Both charsets are filled in each
    // case, so a wrong selection would show up as the other charset's letters missing from the
    // code bytes. With capital coding only the lower-case letters are withheld, and 0xC9 or 0x90
    // becomes a code byte.
    state->dictionaries.upperIndex[0][0xC9] = state->dictionaries.lowerIndex[0][0xE9] = 1;
    state->dictionaries.upperIndex[1][0x90] = state->dictionaries.lowerIndex[1][0x82] = 1;
    state->dictionaries.lowerIndex[1][std::uint8_t{'e'}] = 2;  // letters below 128 change nothing
    buildCodeAlphabet(*state);
    std::vector<int> expected;
    for (int b = 128; b < 256; ++b)
      if (std::find(c.excluded.begin(), c.excluded.end(), b) == c.excluded.end()) expected.push_back(b);
    std::vector<int> actual;
    // A 0 ends the list of code bytes, which run in ascending order. codeIndex, checked next, is
    // the inverse of this list.
    for (int i = 0; i < 256 && state->dictionaries.codeBytes[i] != 0; ++i)
      actual.push_back(state->dictionaries.codeBytes[i]);
    EXPECT_EQ(actual, expected);
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(state->dictionaries.codeIndex[expected[i]], static_cast<int>(i));
    std::set<int> reserved(expected.begin(), expected.end());
    reserved.insert({6, 7, 12, 14, 64});
    EXPECT_EQ(reservedSet(*state), reserved);
    EXPECT_TRUE(state->dictionaries.wordArraysAllocated);
    // 80 one-byte codes, 48 * 80 = 3840 two-byte codes and 16 * 32 * 80 = 40960 three-byte codes.
    EXPECT_EQ(state->dictionaries.maxWords, 44880);
  }
}

// --- Code layout ----------------------------------------------------------

std::vector<int> codeOf(const WrtState& state, int n) {
  // Three bytes are the longest code. For a number outside the valid range the length is 0 and the
  // result is empty.
  std::uint8_t out[3] = {};
  const int length = encodeWordNumber(state.dictionaries, n, out);
  return std::vector<int>(out, out + length);
}

std::unique_ptr<WrtState> plainAlphabet() {
  auto state = freshState();
  buildCodeAlphabet(*state);  // no charset letters: code bytes 128..255
  return state;
}

TEST(CodeLayout, BoundaryNumbers) {
  auto state = plainAlphabet();
  auto c = [&](int i) { return state->dictionaries.codeBytes[i]; };
  struct Case {
    int number;
    std::vector<int> code;
  } const cases[] = {
      {1, {c(0)}},
      {80, {c(79)}},
      {81, {c(80), c(0)}},
      {160, {c(80), c(79)}},
      {161, {c(81), c(0)}},
      {3920, {c(127), c(79)}},
      {3921, {c(112), c(80), c(0)}},
      {6480, {c(112), c(111), c(79)}},
      {6481, {c(113), c(80), c(0)}},
      {44880, {c(127), c(111), c(79)}},
      {0, {}},
      {44881, {}},
  };
  for (const Case& k : cases) EXPECT_EQ(codeOf(*state, k.number), k.code) << k.number;
}

// Reads a code back the way the decoder does.
int decodeCode(const WrtState& state, const std::vector<int>& code) {
  const int i1 = state.dictionaries.codeIndex[code[0]];
  // An index below 80 ends a code. A first byte from c(112) on can open a two-byte or a three-byte
  // code, and only the second byte decides which: below 80 it is the last, otherwise a third
  // follows. A length that disagrees with this gives -1, which is no word number.
  if (i1 < 80) return code.size() == 1 ? i1 + 1 : -1;
  const int i2 = state.dictionaries.codeIndex[code[1]];
  if (i2 < 80) return code.size() == 2 ? (i1 - 80) * 80 + i2 + 81 : -1;
  return code.size() == 3 ? (i1 - 112) * 2560 + (i2 - 80) * 80 + state.dictionaries.codeIndex[code[2]] + 3921 : -1;
}

TEST(CodeLayout, EveryNumberHasItsOwnCodeThatReadsBack) {
  auto state = plainAlphabet();
  std::set<std::vector<int>> seen;
  for (int n = 1; n <= 44880; ++n) {
    // The whole range is tried, and ASSERT stops at the first failure instead of reporting
    // thousands. Reading back covers the arithmetic, the set rules out shared codes, and the check
    // of the last byte guards what lets a reader find the end of a code.
    const std::vector<int> code = codeOf(*state, n);
    ASSERT_EQ(decodeCode(*state, code), n);
    ASSERT_TRUE(seen.insert(code).second) << n;
    ASSERT_LT(state->dictionaries.codeIndex[code.back()], 80) << n;  // final bytes are c[0]..c[79]
  }
}

}  // namespace
}  // namespace lomix
