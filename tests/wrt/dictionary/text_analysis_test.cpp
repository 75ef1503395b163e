// The text test: sampling, UTF-8 folding, sample words and probe hits, the
// dictionary choice, the option rules and the order key.
#include "wrt/dictionary/text_analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dictionary_fixtures.h"
#include "support/test_support.h"
#include "wrt/dictionary/dictionary_scan.h"

namespace lomix {
namespace {

using test::dictionaryText;

// Each run of the text test starts with all these option bits set, and the sample decides which
// stay. In the option tables below, 0x4CC is this value without bit 0x1, 0x4C4 also lacks 0x8, and
// 0xC0 has lost all of 0x40D. The last is the result when the dictionary hits are too few, and
// also for non-text that repeats in records.
constexpr std::uint32_t kAllOptions = 0x4CD;

// The state lives for one whole test, so the cases of a table share it. Their exact byte counts
// and hits hold only because each run of testText starts its statistics afresh. What does carry
// over between runs, such as the previous short choice, has to be set by the test itself.
class TextAnalysisTest : public testing::Test {
 protected:
  std::unique_ptr<WrtState> state = test::freshState();
  test::TempDir dictionaries;
  test::TempDir samples;

  // Writes dictionaries (name, words) and scans them.
  void useDictionaries(const std::vector<std::pair<std::string, std::vector<std::string>>>& files) {
    for (const auto& [name, words] : files) test::writeFile(dictionaries.file(name), dictionaryText(words));
    scanDictionaries(*state, dictionaries.path() + "/./");
  }

  // Runs the test on `bytes` as the program does (options 0x4CD, 10240 x 5).
  std::uint32_t run(const std::string& bytes) {
    const std::string path = samples.file("sample");
    test::writeFile(path, bytes);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // This is EXPECT rather than ASSERT because the fatal macros can only be used in functions
    // that return void, and this one returns the options.
    EXPECT_NE(file, nullptr);
    // Starting at offset 7 shows that testText seeks to its blocks by itself and does not rely on
    // the position it is given. Files of up to 7 bytes start at 0.
    std::fseek(file, 7 < static_cast<long>(bytes.size()) ? 7 : 0, SEEK_SET);
    // testText stores its result in this same field, as the comparison after the call shows.
    // Without the reset, a case that follows one ending in 0xC0 would start from 0xC0 and not from
    // the full set.
    state->choice.wrtOptions = kAllOptions;
    const std::uint32_t options = testText(*state, file, 10240, 5);
    EXPECT_EQ(std::ftell(file), 0);  // left at its start
    std::fclose(file);
    EXPECT_EQ(options, state->choice.wrtOptions);
    // Whatever the file, textMode stays set: the selection never writes kind 3.
    EXPECT_EQ(options & (kTextMode | kUseDictionary), std::uint32_t{kTextMode | kUseDictionary});
    return options;
  }
};

// `count` copies of each word, each followed by a space, then spaces up to `size`.
std::string repeatedWords(const std::vector<std::pair<std::string, int>>& counts, std::size_t size) {
  std::string text;
  for (const auto& [word, count] : counts)
    for (int i = 0; i < count; ++i) text += word + " ";
  // The comparison keeps the unsigned subtraction from wrapping: text that is already longer than
  // `size` stays uncut, and a size of 0 means no filling. For {"the", 30} and 500 the words take
  // 120 bytes and 380 spaces follow. The space after each word also closes the last one, which
  // would otherwise not be counted.
  if (text.size() < size) text.append(size - text.size(), ' ');
  return text;
}

// --- Sampling ------------------------------------------------------------------

TEST_F(TextAnalysisTest, SamplingBlocks) {
  // Bytes inside the sampled ranges are '1', all others '2'.
  struct Case {
    std::size_t size;
    // Up to 51200 bytes (5 x 10240) the whole file is read. Above that, the blocks start at
    // multiples of size / 5 in integer division: 100004 / 5 gives 20000, the same as for 100000,
    // and 250003 / 5 gives 50000. The remainder only lengthens the unread tail.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;  // [start, end)
  } const cases[] = {
      {0, {}},
      {1000, {{0, 1000}}},
      {51199, {{0, 51199}}},
      {51200, {{0, 51200}}},
      {100000, {{0, 10240}, {20000, 30240}, {40000, 50240}, {60000, 70240}, {80000, 90240}}},
      {100004, {{0, 10240}, {20000, 30240}, {40000, 50240}, {60000, 70240}, {80000, 90240}}},
      {250003, {{0, 10240}, {50000, 60240}, {100000, 110240}, {150000, 160240}, {200000, 210240}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string bytes(c.size, '2');
    std::size_t sampled = 0;
    for (const auto& [start, end] : c.ranges) {
      // Overwriting with equal lengths keeps the file size, on which the block positions depend.
      bytes.replace(start, end - start, end - start, '1');
      sampled += end - start;
    }
    // No dictionary has been scanned in this test, so there can be no hits and each size ends at
    // 0xC0.
    EXPECT_EQ(run(bytes), 0xC0u);
    EXPECT_EQ(state->choice.byteCounts[static_cast<unsigned char>('1')], static_cast<int>(sampled));
    // Together with the exact count of '1', this pins both block edges: a block shifted by one
    // byte would lose a '1' and, in the larger files, pick up a '2'.
    EXPECT_EQ(state->choice.byteCounts[static_cast<unsigned char>('2')], 0);
  }
}

TEST_F(TextAnalysisTest, StepsCountNotBytes) {
  // 51200 bytes of CR LF pairs: five blocks of 10240 steps at 0, 10240, ...
  // The first step of a block takes CR, LF and the next CR; every later step
  // takes LF and the CR after it. So blocks read into the following ones
  // (negative repeat distances, which are not counted), and blocks 3 and 4
  // reach the end of the file: block 3 after 10239 more steps, block 4
  // (10240 bytes) after 5119.
  std::string bytes;
  for (int i = 0; i < 25600; ++i) bytes += "\r\n";
  EXPECT_EQ(run(bytes), 0xC0u);
  EXPECT_EQ(state->choice.byteCounts[13], 5);
  // Block 4 has 10240 bytes. Its first step uses three and leaves 10237, which are 5118 LF CR
  // pairs and a final LF, so 5119 steps. Block 3 has 20480 bytes up to the end of the file; 20477
  // remain after its first step, enough for the full 10239.
  EXPECT_EQ(state->choice.byteCounts[10], 4 * 10239 + 5119);
}

// --- UTF-8 folding ------------------------------------------------------------

TEST_F(TextAnalysisTest, Utf8Folding) {
  useDictionaries({{"temp_VELD_dict1.dic", {"the"}}});
  // Thirty hits keep the dictionary options alive. With too few, the result would be 0xC0, which
  // has lost the folding bit as well, and the kept case could not be told from the others.
  const std::string words = repeatedWords({{"the", 30}}, 0);
  struct Case {
    const char* name;
    std::string tail;
    bool kept;
    // The counts are those after folding: C3 A9 gives 0xC0 | 0x29 = 0xE9, C3 AF gives 0xEF and C2
    // A0 gives 0xA0, so the lead bytes count 0. Where a sequence is not folded, the lead byte
    // itself is counted.
    std::vector<std::pair<int, int>> counts;  // byte, expected count
  } const cases[] = {
      {"plain ASCII", "", false, {}},
      {"two-byte sequences only",
       "caf\xC3\xA9 na\xC3\xAFve \xC2\xA0",
       true,
       {{0xE9, 1}, {0xEF, 1}, {0xA0, 1}, {0xC3, 0}, {0xC2, 0}, {0xA9, 0}}},
      {"a lone E9", "caf\xE9", false, {{0xE9, 1}}},
      {"C3 without continuation loses the next byte",
       "\xC3"
       "Q",
       false,
       {{0xC3, 1}, {'Q', 0}}},
      {"no folding once cleared", "\xE9 \xC3\xA9", false, {{0xE9, 1}, {0xC3, 1}, {0xA9, 1}}},
      {"C3 at the end of the file", "\xC3", false, {{0xC3, 1}}},
      {"a three-byte sequence", "\xE2\x82\xAC", false, {{0xE2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t options = run(words + c.tail);
    // The option survives only if at least one pair was folded and no byte contradicted UTF-8 of
    // this two-byte form; plain ASCII therefore clears it too.
    EXPECT_EQ((options & kLatin1FromUtf8) != 0, c.kept);
    EXPECT_EQ(options & kUseDictionary, kUseDictionary);
    for (const auto& [b, n] : c.counts) EXPECT_EQ(state->choice.byteCounts[b], n) << b;
  }
}

// --- Sample words -------------------------------------------------------------

TEST_F(TextAnalysisTest, SampleWordsAndHits) {
  struct Case {
    const char* name;
    std::string probe;
    std::string text;
    // The number of times the probe word was completed in the sample. In "the\rxthe." it is 2
    // because x is swallowed by the CR; if x were kept, the second word would read "xthe" and only
    // one hit would remain. Likewise, the 1023 x's must be emptied, or "ab" would be glued to
    // them.
    int hits;
  } const cases[] = {
      {"a line feed drops the next byte", "he", "x\nthe x", 1},
      {"so the word after it loses a letter", "the", "x\nthe the.", 1},
      {"a space after the line feed goes too", "he", "x\n the.", 1},
      {"CR LF", "he", "x\r\nthe.", 1},
      {"a lone CR takes the next byte in its place", "the", "the\rxthe.", 2},
      {"letters are lowered", "the", "The THE tHe.", 3},
      {"a word open at the end is not counted", "the", "x the", 0},
      {"digits end words", "the", "the1the2", 2},
      {"a 1023-letter run is counted and emptied", "ab", std::string(1023, 'x') + "ab.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own probe word, so it scans a directory of its own into a new state. Index
    // 0 then stands for this probe alone. The member is replaced, not shadowed by a local, because
    // run() works on the member.
    state = test::freshState();
    test::TempDir dir;
    test::writeFile(dir.file("temp_VELD_dict1.dic"), dictionaryText({c.probe}));
    scanDictionaries(*state, dir.path() + "/./");
    run(c.text);
    EXPECT_EQ(state->choice.dictionaryHits[0], c.hits);
  }
}

TEST_F(TextAnalysisTest, AWordContinuesIntoTheNextBlock) {
  // The second dictionary catches the opposite behaviour: if the end of a block closed the word,
  // "th" would score and "the" would not.
  useDictionaries({{"temp_VELD_dict1.dic", {"the"}}, {"temp_VELD_dict2.dic", {"th"}}});
  std::string bytes(100000, ' ');
  bytes[10238] = 't';
  bytes[10239] = 'h';  // the last byte of the first block
  bytes[10240] = 'x';  // not sampled
  // With 100000 bytes the second block starts here, so this is the byte read directly after the
  // 'h', and the space behind it closes the word. Reading one byte too far in the first block
  // would put the 'x' between them.
  bytes[20000] = 'e';
  run(bytes);
  EXPECT_EQ(state->choice.dictionaryHits[0], 1);
  EXPECT_EQ(state->choice.dictionaryHits[1], 0);
}

TEST_F(TextAnalysisTest, CharsetFormsOfProbeWordsHit) {
  // The dictionary's words are Latin-1; a CP850 text finds their charset-1 forms.
  test::writeFile(dictionaries.file("temp_VELD_dict1.dic"),
                  test::readFile(test::testDataPath("wrt/dictionary/latin1_cp850.dic")));
  scanDictionaries(*state, dictionaries.path() + "/./");
  // In CP850, 0x82 is e acute and 0x8A is e grave, so the first two words are charset-1 forms and
  // the third is the Latin-1 form. The full stop closes the last word, which makes its missing hit
  // a failed match and not an unfinished word.
  run("caf\x82 m\x8Are caf\xE9 cafe.");
  EXPECT_EQ(state->choice.dictionaryHits[0], 3);  // cafe: a charset-5 form is no probe word
}

// --- Dictionary choice --------------------------------------------------------

struct ChoiceCase {
  const char* name;
  std::vector<std::pair<std::string, int>> words;  // probe word, occurrences
  std::size_t size;                                // sample size (spaces fill)
  // Index of the short dictionary that gets the advantage, or -1 for none.
  int previousShort;
  int mainChoice;
  int shortChoice;
  // Unweighted hits of the chosen dictionaries, added up when both a main and a short one are
  // chosen: 30 + 40 = 70. A favoured dictionary still reports its real 10.
  int chosenHits;
  std::uint32_t options;
};

TEST_F(TextAnalysisTest, DictionaryChoice) {
  // Indexes: 0 alpha, 1 bravo, 2 charlie (main), 3 delta, 4 echo (short).
  useDictionaries({{"temp_VELD_dict1.dic", {"alpha"}},
                   {"temp_VELD_dict2.dic", {"bravo"}},
                   {"temp_VELD_dict3.dic", {"charlie"}},
                   {"temp_VELD_dict_sha.dic", {"delta"}},
                   {"temp_VELD_dict_shb.dic", {"echo"}}});
  // The hits must reach both 25 and size / 104 in integer division: 3223 / 104 is 30, which 30
  // hits meet, while 3224 / 104 is 31. A favoured short dictionary counts one and a half times, so
  // 10 acts as 15: it beats 14, ties with 15 and loses to 16.
  const ChoiceCase cases[] = {
      {"30 main and 40 short hits in 51200 bytes", {{"alpha", 30}, {"delta", 40}}, 51200, -1, 0, -1, 30, 0xC0},
      {"the same hits in 2000 bytes", {{"alpha", 30}, {"delta", 40}}, 2000, -1, 0, 3, 70, 0x4CC},
      {"a main dictionary with as many hits drops the short one",
       {{"alpha", 40}, {"delta", 40}},
       2000,
       -1,
       0,
       -1,
       40,
       0x4CC},
      {"a short dictionary needs 10 hits", {{"delta", 9}}, 500, -1, -1, -1, 0, 0xC0},
      {"a short dictionary alone", {{"delta", 30}}, 2000, -1, -1, 3, 30, 0x4CC},
      {"25 hits are needed", {{"alpha", 24}}, 500, -1, 0, -1, 24, 0xC0},
      {"and one hit per 104 bytes", {{"alpha", 30}}, 3223, -1, 0, -1, 30, 0x4CC},
      {"one more byte is too many", {{"alpha", 30}}, 3224, -1, 0, -1, 30, 0xC0},
      {"most hits win", {{"alpha", 3}, {"bravo", 5}, {"charlie", 4}}, 500, -1, 1, -1, 5, 0xC0},
      {"two equal: the first wins", {{"alpha", 10}, {"bravo", 10}}, 500, -1, 0, -1, 10, 0xC0},
      {"three equal: single-precision rounding lets the last win",
       {{"alpha", 10}, {"bravo", 10}, {"charlie", 10}},
       500,
       -1,
       2,
       -1,
       10,
       0xC0},
      {"10 against 14, the 10 favoured", {{"delta", 10}, {"echo", 14}}, 500, 3, -1, 3, 10, 0xC0},
      {"10 against 15, the 10 favoured: a tie", {{"delta", 10}, {"echo", 15}}, 500, 3, -1, 3, 10, 0xC0},
      {"10 against 16, the 10 favoured", {{"delta", 10}, {"echo", 16}}, 500, 3, -1, 4, 16, 0xC0},
      {"10 against 14, none favoured", {{"delta", 10}, {"echo", 14}}, 500, -1, -1, 4, 14, 0xC0},
      {"14 against 10, the 10 favoured", {{"delta", 14}, {"echo", 10}}, 500, 4, -1, 4, 10, 0xC0},
      {"no hits", {}, 500, 3, -1, -1, 0, 0xC0},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each run leaves its own short choice in this field, as checked below, so without this line a
    // case would depend on the one before it.
    state->choice.previousShortChoice = c.previousShort;
    EXPECT_EQ(run(repeatedWords(c.words, c.size)), c.options);
    // The choices are recorded even when the hits do not suffice for the options: 24 hits of alpha
    // give 0xC0, yet mainChoice is 0 and chosenHits 24. A choice of 0 or more therefore does not
    // mean that the dictionary is used.
    EXPECT_EQ(state->choice.mainChoice, c.mainChoice);
    EXPECT_EQ(state->choice.shortChoice, c.shortChoice);
    EXPECT_EQ(state->choice.previousShortChoice, c.shortChoice);
    EXPECT_EQ(state->choice.chosenHits, c.chosenHits);
    EXPECT_EQ(state->choice.mainSuffixLength, c.mainChoice >= 0 ? 1 : 0);
    EXPECT_EQ(state->choice.shortSuffixLength, c.shortChoice >= 0 ? 1 : 0);
  }
}

TEST_F(TextAnalysisTest, SuffixLengthsComeFromTheNames) {
  useDictionaries({{"temp_VELD_dictEnglish.dic", {"alpha"}}, {"temp_VELD_dict_SHxyz.dic", {"delta"}}});
  // The capital SH must be recognised too. If it were not, index 1 would compete as a main
  // dictionary and the expectations below would mean nothing, so the test stops here.
  ASSERT_TRUE(isShortDictionaryName(state->catalogue.dictionaryNames[1]));
  EXPECT_EQ(run(repeatedWords({{"alpha", 30}, {"delta", 40}}, 1000)), 0x4CCu);
  EXPECT_EQ(state->choice.mainChoice, 0);
  EXPECT_EQ(state->choice.shortChoice, 1);
  // The suffix is what stands between "dict" and ".dic", here "English". For a short dictionary it
  // starts after the "_SH" part, which leaves "xyz".
  EXPECT_EQ(state->choice.mainSuffixLength, 7);
  EXPECT_EQ(state->choice.shortSuffixLength, 3);
}

TEST_F(TextAnalysisTest, NoDictionaries) {
  scanDictionaries(*state, dictionaries.path() + "/./");
  EXPECT_EQ(run(repeatedWords({{"alpha", 30}}, 500)), 0xC0u);
  // "None" has to be -1, since 0 is the valid index of the first dictionary.
  EXPECT_EQ(state->choice.mainChoice, -1);
  EXPECT_EQ(state->choice.shortChoice, -1);
  EXPECT_EQ(state->choice.mainSuffixLength + state->choice.shortSuffixLength, 0);
}

// --- Option rules -----------------------------------------------------------------

// A deterministic byte sequence.
std::uint32_t nextRandom(std::uint32_t& seed) {
  // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform. The
  // upper half is returned because the low bits of such a generator repeat after short periods.
  // Seed 1 gives 16838 first, and 16838 % 64 = 6 makes the first noise byte 0x86.
  seed = seed * 1103515245u + 12345u;
  return seed >> 16;
}

TEST_F(TextAnalysisTest, OptionRules) {
  // "aa" is a probe word so that the two pair samples below have plenty of hits; their results
  // then depend on the record test alone.
  useDictionaries({{"temp_VELD_dict1.dic", {"the", "aa"}}});
  std::uint32_t seed = 1;
  std::string noisy;  // 40 words among bytes 0x80..0xBF at random
  for (int i = 0; i < 40; ++i) {
    noisy += "the ";
    for (int j = 0; j < 46; ++j) noisy.push_back(static_cast<char>(0x80 + nextRandom(seed) % 64));
  }
  std::string records;  // the same 50-byte record 40 times
  for (int i = 0; i < 40; ++i) {
    records += "the ";
    // Word count, size and share of non-text bytes equal those of `noisy`; only the fixed period
    // of 50 differs. The pair of cases thus isolates the record rule: 0x4C4 without repetition,
    // 0xC0 with it.
    for (int j = 0; j < 46; ++j) records.push_back(static_cast<char>(0x80 + j));
  }
  // "AA", 0x01 repeated: the second A differs from P (the lowered first one),
  // so distances 1, 2 and 3 share the counts and no record is found; with
  // "aa" the second a equals P and distance 3 dominates.
  std::string capitalPairs, lowerPairs;
  // 17066 x 3 is 51198 bytes, just within the 51200 that are sampled as a whole, so no jump
  // between blocks disturbs the distances.
  for (int i = 0; i < 17066; ++i) {
    capitalPairs += "AA\x01";
    lowerPairs += "aa\x01";
  }
  std::string tagged;  // 520 tag bytes in 5200 bytes: markup factor 3
  for (int i = 0; i < 260; ++i) tagged += "<>";
  struct Case {
    const char* name;
    std::string text;
    // Bit 0x8 is lost when punctuation after other bytes exceeds half of that after letters: 10
    // against 20 keeps it, 11 against 20 does not. On the hits needed: 5200 / 104 is 50, so 30
    // fail without markup. For 2500 bytes the quotient is 24, doubled to 48 for non-text, which 30
    // hits miss and 50 reach.
    std::uint32_t options;
  } const cases[] = {
      {"plain text", repeatedWords({{"the", 30}}, 500), 0x4CC},
      {"punctuation after letters", repeatedWords({{"the,", 30}}, 500), 0x4CC},
      {"punctuation after other bytes half the time", repeatedWords({{"the,", 20}, {"(the", 10}}, 500), 0x4CC},
      {"punctuation after other bytes more often", repeatedWords({{"the,", 20}, {"(the", 11}}, 500), 0x4C4},
      {"non-text bytes among words", noisy, 0x4C4},
      {"a non-text sample of repeating records", records, 0xC0},
      {"capital pairs are no records", capitalPairs, 0x4C4},
      {"lower-case pairs are", lowerPairs, 0xC0},
      {"too few hits for 5200 bytes", repeatedWords({{"the", 30}}, 5200), 0xC0},
      {"markup lowers the hits needed", tagged + repeatedWords({{"the", 30}}, 5200 - tagged.size()), 0x4C4},
      {"100 of 2500 bytes non-text is still text", std::string(100, '\x01') + repeatedWords({{"the", 30}}, 2400),
       0x4CC},
      {"101 non-text bytes double the hits needed", std::string(101, '\x01') + repeatedWords({{"the", 30}}, 2399),
       0xC0},
      {"non-text with enough hits", std::string(101, '\x01') + repeatedWords({{"the", 50}}, 2399), 0x4C4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.text), c.options);
  }
}

// --- Order key --------------------------------------------------------------------

TEST(OrderKey, FromChoicesKindAndOptions) {
  struct Case {
    int mainChoice, shortChoice, kind;
    std::uint32_t options;
    // The key is (524271 - 16 * main - 128 * kind - short) * 2048 - options. A choice of -1
    // therefore adds to the key instead of lowering it. The options used here, at most 0x4CD =
    // 1229, stay below the factor 2048, so they only order entries whose other parts are equal.
    std::int32_t key;
  } const cases[] = {
      {0, -1, 4, 0x4CC, (524271 - 0 - 512 + 1) * 2048 - 0x4CC},
      {-1, -1, 4, 0xC0, (524271 + 16 - 512 + 1) * 2048 - 0xC0},
      {1, 3, 4, 0x4CD, (524271 - 16 - 512 - 3) * 2048 - 0x4CD},
      {0, 0, 0, 0, 524271 * 2048},  // before the first test
      {-1, -1, 2, 0xC0, (524271 + 16 - 256 + 1) * 2048 - 0xC0},
      {254, 254, 4, 0x4CD, (524271 - 16 * 254 - 512 - 254) * 2048 - 0x4CD},
  };
  for (const Case& c : cases) {
    auto state = test::freshState();
    state->choice.mainChoice = c.mainChoice;
    state->choice.shortChoice = c.shortChoice;
    state->choice.wrtOptions = c.options;
    EXPECT_EQ(orderKey(c.kind, *state), c.key);
  }
  // Kinds outside the table wrap like 32-bit arithmetic instead of overflowing.
  auto state = test::freshState();
  state->choice.mainChoice = state->choice.shortChoice = 0;
  state->choice.wrtOptions = 0;
  EXPECT_EQ(orderKey(-4096, *state),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(524271 + 128 * 4096) * 2048u));
}

TEST(OrderKey, KindFourComesBeforeKindTwo) {
  auto state = test::freshState();
  state->choice.mainChoice = state->choice.shortChoice = -1;
  state->choice.wrtOptions = 0xC0;
  // Two kinds apart means 256 * 2048 = 524288 in the key, with the higher kind getting the smaller
  // key.
  EXPECT_LT(orderKey(4, *state), orderKey(2, *state));
  // A main choice shifts both keys by the same amount, so the order of the kinds must not change.
  state->choice.mainChoice = 3;
  EXPECT_LT(orderKey(4, *state), orderKey(2, *state));
}

}  // namespace
}  // namespace lomix
