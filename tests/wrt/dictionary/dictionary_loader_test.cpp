// Loading main and short dictionaries: word numbering, line syntax, the
// header, charset choice and checks, the cap of 44880 words, opening by name.
#include "wrt/dictionary/dictionary_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary_fixtures.h"
#include "support/test_support.h"
#include "wrt/dictionary/word_tables.h"

namespace lomix {
namespace {

using test::dictionaryText;

// Every test gets its own state and directory, but the loads inside one test share the state. The
// table-driven tests therefore also check that a load replaces what the previous one left behind,
// whether that one worked or failed.
class LoaderTest : public testing::Test {
 protected:
  std::unique_ptr<WrtState> state = test::freshState();
  test::TempDir dir;

  // The "/./" gives paths the form that dictionaryBase produces. The returned string is also what
  // the loader's messages must quote, so tests compare against it unchanged. Writing the same name
  // again replaces the earlier case's file.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir.path() + "/./" + name;
    test::writeFile(path, text);
    return path;
  }

  // Loads and returns whether it worked; `output` gets the messages.
  bool load(const std::optional<std::string>& mainPath, const std::optional<std::string>& shortPath,
            bool chooseCharset = true) {
    // An absent path is handed over as a null pointer, not as an empty string. The result leaves
    // the lambda through `ok`, because capturedStdout returns only the printed text.
    bool ok = false;
    output = test::capturedStdout([&] {
      ok = loadDictionaries(*state, mainPath ? &*mainPath : nullptr, shortPath ? &*shortPath : nullptr, chooseCharset);
    });
    return ok;
  }

  // Gives the word's number, counted from 1, or 0 when the word is not in the tables. The length
  // is passed along, so the empty word can be looked up too.
  int find(const std::string& word) const {
    return findWord(state->dictionaries, reinterpret_cast<const std::uint8_t*>(word.data()),
                    static_cast<int>(word.size()));
  }

  std::string output;
};

// --- Word numbering and line syntax ---------------------------------------

struct NumberingCase {
  const char* name;
  std::string mainText;
  std::optional<std::string> shortText;
  std::vector<std::pair<std::string, int>> numbers;  // 0: not a word
  // Expected loadedWordCount, which counts distinct stored words and not lines: six lines with two
  // repeats give 4.
  int loaded;
};

// Removes a single byte, which is enough only for text whose lines end in "\n".
std::string withoutFinalLineEnd(std::string text) {
  text.pop_back();
  return text;
}

// Numbers go up only when a word is new. For the, of, the, and, of, to the numbers are 1, 2, none,
// 3, none, 4. With a short file of x, y and a main file of y, z, x, the short file takes 1 and 2,
// and of the main file only z is new and becomes 3.
TEST_F(LoaderTest, WordNumbering) {
  const NumberingCase cases[] = {
      {"duplicates keep the first number, no gap follows",
       dictionaryText({"the", "of", "the", "and", "of", "to"}),
       std::nullopt,
       {{"the", 1}, {"of", 2}, {"and", 3}, {"to", 4}},
       4},
      {"a word in both files keeps the short file's number",
       dictionaryText({"y", "z", "x"}),
       dictionaryText({"x", "y"}),
       {{"x", 1}, {"y", 2}, {"z", 3}},
       3},
      {"the empty word is stored once",
       dictionaryText({"a", "", "b", ""}),
       std::nullopt,
       {{"a", 1}, {"", 2}, {"b", 3}},
       3},
      {"a final word without line end is lost",
       withoutFinalLineEnd(dictionaryText({"alpha", "beta"})),
       std::nullopt,
       {{"alpha", 1}, {"beta", 0}},
       1},
      {"a final word with line end is kept",
       dictionaryText({"alpha", "beta"}),
       std::nullopt,
       {{"alpha", 1}, {"beta", 2}},
       2},
      {"two runs on one line are two words",
       dictionaryText({"alpha beta", "gamma\tdelta"}),
       std::nullopt,
       {{"alpha", 1}, {"beta", 2}, {"gamma", 3}, {"delta", 4}, {"alpha beta", 0}},
       4},
      {"CR LF lines",
       dictionaryText({"alpha", "beta", ""}, {}, "\r\n"),
       std::nullopt,
       {{"alpha", 1}, {"beta", 2}, {"", 3}},
       3},
      {"a lone CR swallows the next byte",
       dictionaryText({"alpha\rbeta"}),
       std::nullopt,
       {{"alpha", 1}, {"eta", 2}, {"beta", 0}},
       2},
      {"a file without words", dictionaryText({}), std::nullopt, {{"", 0}}, 0},
      {"a file that ends inside the charset lines", "0\n\n\n", std::nullopt, {{"", 0}}, 0},
      {"header integer with text after it",
       dictionaryText({"alpha"}, {}, "\n", "  42 words follow"),
       std::nullopt,
       {{"alpha", 1}},
       1},
      {"a short file's header line is only skipped",
       dictionaryText({"main"}),
       dictionaryText({"short"}, {}, "\n", ""),
       {{"short", 1}, {"main", 2}},
       2},
  };
  for (const NumberingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string mainPath = write("temp_VELD_dict1.dic", c.mainText);
    std::optional<std::string> shortPath;
    // Without short text the path stays empty, so a short file left on disk by an earlier case is
    // not loaded.
    if (c.shortText) shortPath = write("temp_VELD_dict_sh1.dic", *c.shortText);
    ASSERT_TRUE(load(mainPath, shortPath)) << output;
    // Unusual but accepted input, such as a file that ends inside its charset lines, must load
    // without any message.
    EXPECT_EQ(output, "");
    for (const auto& [word, number] : c.numbers) EXPECT_EQ(find(word), number) << word;
    EXPECT_EQ(loadedWordCount(state->dictionaries), c.loaded);
  }
}

// The prefixes "s" and "m" keep the two lists apart, so no word is dropped as a duplicate and the
// main file starts right after the short one: 100 short words take 1 to 100, and the first main
// word is 101.
TEST_F(LoaderTest, ShortDictionaryWordsComeFirst) {
  std::vector<std::string> shortWords, mainWords;
  for (int i = 0; i < 100; ++i) shortWords.push_back("s" + test::letterWord(i));
  for (int i = 0; i < 200; ++i) mainWords.push_back("m" + test::letterWord(i));
  const std::string mainPath = write("temp_VELD_dict1.dic", dictionaryText(mainWords));
  const std::string shortPath = write("temp_VELD_dict_shx.dic", dictionaryText(shortWords));
  ASSERT_TRUE(load(mainPath, shortPath));
  EXPECT_EQ(find("sa"), 1);
  EXPECT_EQ(find(shortWords[79]), 80);
  EXPECT_EQ(find(shortWords[99]), 100);
  EXPECT_EQ(find("ma"), 101);
  EXPECT_EQ(find(mainWords[199]), 300);
  EXPECT_EQ(loadedWordCount(state->dictionaries), 300);
}

TEST_F(LoaderTest, ShortDictionaryAloneIsLoadedAsTheMainOne) {
  // Its charset lines are checked as the main file's, and a bad one is
  // reported under its own path.
  const std::string shortPath = write("temp_VELD_dict_shx.dic", dictionaryText({"one", "two"}));
  // With no main path the short file's words are numbered from 1, just as a main file's would be.
  ASSERT_TRUE(load(std::nullopt, shortPath));
  EXPECT_EQ(find("one"), 1);
  EXPECT_EQ(find("two"), 2);
  const std::string badPath = write("temp_VELD_dict_shy.dic", dictionaryText({"one"}, {"AB", "a"}));
  EXPECT_FALSE(load(std::nullopt, badPath));
  EXPECT_EQ(output, "Bad the first charset in " + badPath + " (the 2nd and the 3rd line length are different)\n");
}

// --- The cap of 44880 words ---------------------------------------------------

// Distinct words with distinct hashes, so that none is dropped for want of a slot.
std::vector<std::string> manyWords(int count, const std::string& prefix = "") {
  // The loop is bounded by the words accepted and not by i, so i runs past `count` when hashes
  // collide. A word whose hash was seen before is skipped, even though the word itself is new.
  std::vector<std::string> words;
  std::set<std::uint32_t> hashes;
  for (int i = 0; static_cast<int>(words.size()) < count; ++i) {
    const std::string word = prefix + test::letterWord(i);
    if (hashes.insert(wordHash(reinterpret_cast<const std::uint8_t*>(word.data()), static_cast<int>(word.size())))
            .second)
      words.push_back(word);
  }
  return words;
}

// wordCount is 44880 for both 44879 and 44880 words, so it can't tell a file that ended one short
// of the cap from one that reached it. loadedWordCount makes that difference, and is the one to
// use for the number of words.
TEST_F(LoaderTest, CapOfMaxWords) {
  struct Case {
    int words;
    int wordCount;
    int loaded;
  } const cases[] = {
      {44879, 44880, 44879},  // the end of the file stopped the reading
      {44880, 44880, 44880},  // the cap stopped it
      {44885, 44880, 44880},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    const std::vector<std::string> words = manyWords(c.words);
    ASSERT_TRUE(load(write("temp_VELD_dict1.dic", dictionaryText(words)), std::nullopt));
    EXPECT_EQ(state->dictionaries.wordCount, c.wordCount);
    EXPECT_EQ(loadedWordCount(state->dictionaries), c.loaded);
    EXPECT_EQ(find(words[0]), 1);
    // Indexes count from 0 and word numbers from 1, so words[44878] has number 44879. This word is
    // present in all three cases.
    EXPECT_EQ(find(words[44878]), 44879);
    // The smallest case has no words[44879], so the index must be guarded. The same holds for
    // words[44880] below, which exists only in the largest case and lies beyond the cap.
    if (c.words >= 44880) {
      EXPECT_EQ(find(words[44879]), 44880);
    }
    if (c.words > 44880) {
      EXPECT_EQ(find(words[44880]), 0);
    }
  }
}

TEST_F(LoaderTest, CapReachedInTheShortFile) {
  // The main file's first word goes to entry 44880 over the short file's last
  // word, and takes that number; the short word is then no longer found.
  const std::vector<std::string> shortWords = manyWords(44880, "s");
  // The prefix "s" keeps these words different from both main words, so the outcome comes from the
  // cap and not from duplicate handling.
  const std::string shortPath = write("temp_VELD_dict_shx.dic", dictionaryText(shortWords));
  const std::string mainPath = write("temp_VELD_dict1.dic", dictionaryText({"mainfirst", "mainsecond"}));
  ASSERT_TRUE(load(mainPath, shortPath));
  EXPECT_EQ(loadedWordCount(state->dictionaries), 44880);
  // The entry just before the cap is untouched, so only the last number changes hands.
  EXPECT_EQ(find(shortWords[44878]), 44879);
  EXPECT_EQ(find("mainfirst"), 44880);
  EXPECT_EQ(find(shortWords[44879]), 0);
  // Only one main word gets in: the second finds the cap reached and is dropped without an error.
  EXPECT_EQ(find("mainsecond"), 0);
}

// --- Charsets ----------------------------------------------------------------

TEST_F(LoaderTest, EmptyCharsetsGiveCharsetZeroWithoutLetters) {
  // A high count for a letter must not matter when no charset line names that letter.
  state->choice.byteCounts[static_cast<unsigned char>('e')] = 1000;
  ASSERT_TRUE(load(write("temp_VELD_dict1.dic", dictionaryText({"word"})), std::nullopt));
  EXPECT_EQ(state->dictionaries.selectedCharset, 0);
  // Positions in a charset start at 1, and the end values are one past the last letter, so an
  // empty charset ends at 1. Index 0 is left to mean that a byte is not a letter of the charset.
  for (int k = 0; k < kCharsetCount; ++k) {
    EXPECT_EQ(state->dictionaries.upperEnd[k], 1);
    EXPECT_EQ(state->dictionaries.lowerEnd[k], 1);
    for (int b = 0; b < 256; ++b)
      ASSERT_EQ(state->dictionaries.lowerIndex[k][b] + state->dictionaries.upperIndex[k][b], 0);
  }
}

TEST_F(LoaderTest, CharsetChoiceFromByteCounts) {
  // latin1_cp850.dic: charset 0 = E9 E8 (upper C9 C8), charset 1 = 82 8A
  // (upper 90 D4), charset 5 = "ee" (upper "EE").
  const std::string path = test::testDataPath("wrt/dictionary/latin1_cp850.dic");
  // The score weighs a letter by its position. Two hits on the second letter count 2 * 99 = 198:
  // that loses to two hits on charset 0's first letter but beats a single one. Charset 5 is taken
  // when charsets 0 to 4 all score nothing, and on equal scores the lower number wins.
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> counts;
    int charset;
  } const cases[] = {
      {"no letter of charsets 0 to 4: charset 5", {}, 5},
      {"only other bytes: charset 5", {{'e', 50}, {' ', 9}}, 5},
      {"charset 0 letters", {{0xE9, 1}}, 0},
      {"charset 1 letters", {{0x82, 1}}, 1},
      {"charset 1 capitals count too", {{0x90, 1}}, 1},
      {"a tie goes to the lower number", {{0xE9, 1}, {0x82, 1}}, 0},
      {"the second letter weighs 99", {{0xE9, 2}, {0x8A, 2}}, 0},
      {"more of a second letter wins", {{0xE9, 1}, {0x8A, 2}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The state is shared by all cases, so counts left from one case would add to the next one's
    // scores.
    std::fill(std::begin(state->choice.byteCounts), std::end(state->choice.byteCounts), 0);
    for (const auto& [b, n] : c.counts) state->choice.byteCounts[b] = n;
    ASSERT_TRUE(load(path, std::nullopt)) << output;
    EXPECT_EQ(state->dictionaries.selectedCharset, c.charset);
  }
}

TEST_F(LoaderTest, CharsetFiveConvertsTheWords) {
  const std::string path = test::testDataPath("wrt/dictionary/latin1_cp850.dic");
  // Encode side: charset 5 chosen, words converted, charset tables cleared
  // (the line lengths stay).
  ASSERT_TRUE(load(path, std::nullopt, true));
  // Words are converted by letter position: E9 and E8 are letters 1 and 2 of charset 0, and
  // letters 1 and 2 of charset 5 are both "e". So both accented letters become a plain "e", and
  // the word with E9 can no longer be found.
  ASSERT_EQ(state->dictionaries.selectedCharset, 5);
  EXPECT_EQ(find("cafe"), 1);
  EXPECT_EQ(find("ete"), 2);
  EXPECT_EQ(find("mere"), 3);
  EXPECT_EQ(find("the"), 4);
  EXPECT_EQ(find("caf\xE9"), 0);
  EXPECT_EQ(state->dictionaries.lowerIndex[0][0xE9], 0);
  EXPECT_EQ(state->dictionaries.lowerChar[5][1], 0);
  // Two letters on a line give an end of 3. The ends keep that value although the letter tables
  // were cleared, so an end alone doesn't show that letters are present.
  EXPECT_EQ(state->dictionaries.lowerEnd[5], 3);
  EXPECT_EQ(state->dictionaries.upperEnd[0], 3);
  // Decode side with charset 5 given: the same words, tables kept.
  state->dictionaries.selectedCharset = 5;
  ASSERT_TRUE(load(path, std::nullopt, false));
  EXPECT_EQ(find("cafe"), 1);
  // E9 is the first letter of charset 0, so its index is 1; here the tables survive the conversion
  // of the words.
  EXPECT_EQ(state->dictionaries.lowerIndex[0][0xE9], 1);
  EXPECT_EQ(state->dictionaries.lowerChar[5][2], 'e');
  // Decode side with charset 1: words as written, in charset 0.
  state->dictionaries.selectedCharset = 1;
  ASSERT_TRUE(load(path, std::nullopt, false));
  // With chooseCharset false the number set by the caller is kept, and the byte counts don't
  // replace it.
  EXPECT_EQ(state->dictionaries.selectedCharset, 1);
  EXPECT_EQ(find("caf\xE9"), 1);
  EXPECT_EQ(find("m\xE8re"), 3);
  // 8A stands second in charset 1's lower-case line and E8 second in charset 0's. The shared
  // position is what links a letter in one charset to its counterpart in another.
  EXPECT_EQ(state->dictionaries.lowerIndex[1][0x8A], 2);
  EXPECT_EQ(state->dictionaries.upperChar[1][1], 0x90);
}

TEST_F(LoaderTest, CharsetFiveNeedsALowerCaseLine) {
  // Charset 5 with an empty lower-case line is absent: all scores 0 give 0.
  const std::string path =
      write("temp_VELD_dict1.dic", dictionaryText({"w"}, {"\xC9", "\xE9", "", "", "", "", "", "", "", "", "E", ""}));
  // Charset 5's lines are the last two of the twelve, here "E" and an empty one. Their lengths
  // differ, yet the load works, since that charset is not the one chosen.
  ASSERT_TRUE(load(path, std::nullopt)) << output;
  EXPECT_EQ(state->dictionaries.selectedCharset, 0);
}

TEST_F(LoaderTest, CharsetCheckMessages) {
  struct Case {
    const char* name;
    std::vector<std::string> mainCharsets;
    std::optional<std::vector<std::string>> shortCharsets;
    // Zero means that no byte is counted, which leaves the choice to the rule for scores of 0.
    int countedLetter;  // byteCounts of this byte decide the charset
    bool ok;
    const char* firstPath;  // "main" or "short" for a first-charset message
    int secondLines;        // 2s + 2 of a second-charset message, 0 for none
  };
  // Three charsets of two letters each. Appending the same lines from a short file keeps all
  // lengths equal, at four letters.
  const std::vector<std::string> good = {"AB", "ab", "\xC1\xC2", "\xE1\xE2", "XY", "xy"};
  const Case cases[] = {
      {"charset 0 lines differ", {"AB", "a"}, std::nullopt, 'a', false, "main", 0},
      {"charset 2 lines differ and it is chosen",
       {"AB", "ab", "", "", "XY", "x"},
       std::nullopt,
       'x',
       false,
       nullptr,
       6},
      {"charset 2 lines differ but charset 0 is chosen",
       {"AB", "ab", "", "", "XY", "x"},
       std::nullopt,
       'a',
       true,
       nullptr,
       0},
      {"charset 1 is shorter than charset 0", {"AB", "ab", "X", "x"}, std::nullopt, 'x', false, nullptr, 4},
      {"charset 4 lines differ",
       {"AB", "ab", "", "", "", "", "", "", "XY", "xyz"},
       std::nullopt,
       'z',
       false,
       nullptr,
       10},
      {"charset 5 chosen but shorter",
       {"AB", "ab", "", "", "", "", "", "", "", "", "E", "e"},
       std::nullopt,
       0,
       false,
       nullptr,
       12},
      {"identical lines in both files pass", good, good, 'x', true, nullptr, 0},
      {"short file breaks charset 0", good, std::vector<std::string>{"C", ""}, 'a', false, "short", 0},
      {"short file breaks the chosen charset", good, std::vector<std::string>{"C", "c", "", "", "Z", ""}, 'x', false,
       nullptr, 6},
  };
  // Charset 0 is checked in every case, the others only when chosen. The chosen charset must have
  // lines of equal length and also as many letters as charset 0: "X" and "x" match each other but
  // fail against "AB" and "ab". In the last case the short file makes charset 0 three letters
  // long, while charset 2 gets three capitals and only two small letters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(std::begin(state->choice.byteCounts), std::end(state->choice.byteCounts), 0);
    if (c.countedLetter) state->choice.byteCounts[c.countedLetter] = 10;
    const std::string mainPath = write("temp_VELD_dict1.dic", dictionaryText({"word"}, c.mainCharsets));
    std::optional<std::string> shortPath;
    if (c.shortCharsets) shortPath = write("temp_VELD_dict_sh1.dic", dictionaryText({"sword"}, *c.shortCharsets));
    // The return value is checked apart from the output, since a refusal needs both a false result
    // and its one message.
    EXPECT_EQ(load(mainPath, shortPath), c.ok);
    std::string expected;
    if (c.firstPath)
      expected = "Bad the first charset in " + (std::string(c.firstPath) == "main" ? mainPath : *shortPath) +
                 " (the 2nd and the 3rd line length are different)\n";
    // This message names the main file even in the case where the short file's lines caused the
    // mismatch, unlike the first-charset message, which names the file that broke the rule.
    if (c.secondLines)
      expected = "Bad the second charset in " + mainPath + " (the " + std::to_string(c.secondLines) + "th and the " +
                 std::to_string(c.secondLines + 1) + "th line length are different)\n";
    EXPECT_EQ(output, expected);
    // The first word of the short file, when there is one, takes number 1 ahead of the main
    // file's.
    if (c.ok) {
      EXPECT_EQ(find(c.shortCharsets ? "sword" : "word"), 1);
    }
  }
}

TEST_F(LoaderTest, ShortFileLettersAreAppended) {
  const std::string mainPath = write("temp_VELD_dict1.dic", dictionaryText({"w"}, {"AB", "ab"}));
  const std::string shortPath = write("temp_VELD_dict_sh1.dic", dictionaryText({"v"}, {"BC", "bc"}));
  ASSERT_TRUE(load(mainPath, shortPath));
  // The joined line is a, b, b, c at positions 1 to 4, so the end is 5. The repeated letter is not
  // merged: it uses up a position, which moves "c" to 4.
  EXPECT_EQ(state->dictionaries.lowerEnd[0], 5);
  EXPECT_EQ(state->dictionaries.upperEnd[0], 5);
  EXPECT_EQ(state->dictionaries.lowerIndex[0][std::uint8_t{'a'}], 1);
  EXPECT_EQ(state->dictionaries.lowerIndex[0][std::uint8_t{'b'}], 3);  // the later position wins
  EXPECT_EQ(state->dictionaries.lowerIndex[0][std::uint8_t{'c'}], 4);
  EXPECT_EQ(state->dictionaries.lowerChar[0][2], 'b');  // both copies stay
  EXPECT_EQ(state->dictionaries.lowerChar[0][3], 'b');
  EXPECT_EQ(state->dictionaries.upperChar[0][4], 'C');
}

TEST_F(LoaderTest, HeaderIntegerSkipsLineEnds) {
  // An empty first line makes the integer reader skip every empty line up to
  // the first word, and the header then ends after that word: the next word
  // becomes charset 0's upper-case line.
  const std::string path = write("temp_VELD_dict1.dic", dictionaryText({"alpha", "beta", "gamma"}, {}, "\n", ""));
  // The empty header and all twelve empty charset lines are skipped, and "alpha" ends up as the
  // header. "beta" is then the upper-case line with four letters and "gamma" the lower-case line
  // with five, hence the message about different lengths.
  EXPECT_FALSE(load(path, std::nullopt));
  EXPECT_EQ(output, "Bad the first charset in " + path + " (the 2nd and the 3rd line length are different)\n");
}

// --- Failures and limits --------------------------------------------------------

TEST_F(LoaderTest, FailuresAndTheirMessages) {
  const std::string good = write("temp_VELD_dict1.dic", dictionaryText({"word"}));
  // No file of this name is written, in any case of letters, so the search that ignores case can't
  // find one either.
  const std::string missing = dir.path() + "/./temp_VELD_dict9.dic";
  std::string letters255;
  // The bytes run from 33 to 232 and then start again at 33, which leaves out blanks, tabs and
  // line ends that could cut the line short.
  for (int i = 0; i < 255; ++i) letters255.push_back(static_cast<char>(33 + i % 200));
  // Nothing is written under this name. The message must still quote the path in full, though it
  // is over 300 characters long.
  const std::string longPath = dir.path() + "/./" + std::string(300, 'x');
  struct Case {
    const char* name;
    std::optional<std::string> mainPath;
    std::optional<std::string> shortPath;
    bool ok;
    std::string message;
  };
  // Both lines get the extra letter, so their lengths agree and only the limit of 255 can be the
  // reason for the refusal.
  const std::string overlongCharset =
      write("temp_VELD_dictc.dic", dictionaryText({"w"}, {letters255 + "!", letters255 + "!"}));
  const std::string fullCharset = write("temp_VELD_dictf.dic", dictionaryText({"w"}, {letters255, letters255}));
  // 128 letters are fine in one file, but 128 + 128 = 256 is over the limit once the short file's
  // letters are appended. The refusal names the short file, because its letters are the ones that
  // pass the limit.
  const std::string halfCharset =
      write("temp_VELD_dict_shh.dic", dictionaryText({"w"}, {letters255.substr(0, 128), letters255.substr(0, 128)}));
  const std::string mainHalf =
      write("temp_VELD_dicth.dic", dictionaryText({"w"}, {letters255.substr(0, 128), letters255.substr(0, 128)}));
  // Words of 255 and 256 bytes test both sides of the limit. An overlong word fails the whole
  // load, so the good word before it doesn't make the call succeed.
  const std::string overlongWord = write("temp_VELD_dictw.dic", dictionaryText({"ok", std::string(256, 'w')}));
  const std::string longestWord = write("temp_VELD_dictl.dic", dictionaryText({"ok", std::string(255, 'w')}));
  const std::string overlongShortWord = write("temp_VELD_dict_shw.dic", dictionaryText({std::string(300, 'w')}));
  const Case cases[] = {
      {"main file missing", missing, std::nullopt, false, "Can't open dictionary " + missing + "\n"},
      {"short file missing", good, missing, false, "Can't open dictionary " + missing + "\n"},
      {"only a missing short file", std::nullopt, missing, false, "Can't open dictionary " + missing + "\n"},
      {"path too long for the format", longPath, std::nullopt, false, "Can't open dictionary " + longPath + "\n"},
      {"charset line of 256 letters", overlongCharset, std::nullopt, false,
       "Bad charset in " + overlongCharset + " (a line has more than 255 letters)\n"},
      {"charset line of 255 letters", fullCharset, std::nullopt, true, ""},
      {"255 letters with the short file's", mainHalf, halfCharset, false,
       "Bad charset in " + halfCharset + " (a line has more than 255 letters)\n"},
      {"word of 256 bytes", overlongWord, std::nullopt, false,
       "Bad word in " + overlongWord + " (longer than 255 bytes)\n"},
      {"word of 255 bytes", longestWord, std::nullopt, true, ""},
      {"short word of 300 bytes", good, overlongShortWord, false,
       "Bad word in " + overlongShortWord + " (longer than 255 bytes)\n"},
  };
  // Cases that work come after cases that fail on the same state, so a refused load must leave
  // nothing behind that would break the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(load(c.mainPath, c.shortPath), c.ok);
    EXPECT_EQ(output, c.message);
  }
}

TEST_F(LoaderTest, WithoutDictionaryNothingIsRead) {
  const std::string path = write("temp_VELD_dict1.dic", dictionaryText({"word"}));
  struct Case {
    const char* name;
    std::uint32_t options;
    bool withPath;
  } const cases[] = {
      {"no paths", 0x4CD, false},
      {"useDictionary clear", 0x4CD & ~0x80u, true},
  };
  // Either reason is enough: the first case has the option bit but no path, the second a readable
  // file but the bit cleared, 0x4CD becoming 0x44D. Both return true with empty tables, so a true
  // result doesn't mean that words are available.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state->choice.wrtOptions = c.options;
    ASSERT_TRUE(load(c.withPath ? std::optional<std::string>(path) : std::nullopt, std::nullopt));
    EXPECT_EQ(loadedWordCount(state->dictionaries), 0);
    EXPECT_EQ(find("word"), 0);
    EXPECT_EQ(output, "");
  }
}

TEST_F(LoaderTest, DecodeSideRefusesAnUnknownCharset) {
  const std::string path = write("temp_VELD_dict1.dic", dictionaryText({"word"}));
  // Charsets are numbered 0 to 5, so 6 is the first number past the end, and -1 tests the lower
  // side.
  for (int charset : {6, 255, -1}) {
    // Set again for each value, because a refused load puts the charset back to 0, as the last
    // check shows.
    state->dictionaries.selectedCharset = charset;
    EXPECT_FALSE(load(path, std::nullopt, false));
    EXPECT_EQ(output, "Bad charset " + std::to_string(charset) + " in the WRT header\n");
    EXPECT_EQ(state->dictionaries.selectedCharset, 0);
  }
}

// --- Opening by name ----------------------------------------------------------

TEST_F(LoaderTest, OpensWithoutRegardToCase) {
  // The first two names differ only in case, so this test needs a file system that tells them
  // apart.
  write("temp_VELD_dictA.dic", dictionaryText({"upper"}));
  write("temp_veld_dicta.dic", dictionaryText({"lower"}));
  write("temp_VELD_dict1.dic", dictionaryText({"one"}));
  struct Case {
    std::string name;
    std::string firstWord;  // "" when it must not open
  } const cases[] = {
      {"temp_veld_dicta.dic", "lower"},                                    // exact name first
      {"temp_VELD_dictA.dic", "upper"}, {"TEMP_VELD_DICTA.DIC", "upper"},  // first match in byte order
      {"temp_veld_dict1.dic", "one"},                                      // a lowered stored name
      {"temp_veld_dict2.dic", ""},      {"temp_veld_dict1.dicx", ""},
  };
  // "TEMP_VELD_DICTA.DIC" has no exact match but fits two files; "V" (0x56) sorts before "v"
  // (0x76), so the file with "upper" is taken. The name ending in ".dicx" must not open, because
  // the whole name has to match and not just its beginning.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "/./" + c.name;
    EXPECT_EQ(load(path, std::nullopt), !c.firstWord.empty());
    if (!c.firstWord.empty()) {
      EXPECT_EQ(find(c.firstWord), 1);
    }
  }
  // A path without a directory looks in the current directory.
  test::ScopedWorkingDirectory cwd(dir.path());
  // The file belongs to the caller, who must close it.
  std::FILE* file = openDictionaryFile("TEMP_veld_DICT1.dic");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
}

// --- Bounds of what a dictionary may be -------------------------------------

TEST_F(LoaderTest, RefusesDictionariesOverTheBounds) {
  const std::string words = dictionaryText({"one", "two"});
  const std::string sparse = write("temp_VELD_dicts.dic", words);
  // Extending the file by truncate makes it one byte larger than allowed while its start still
  // reads as a good dictionary. Only its size can get it refused.
  ASSERT_EQ(::truncate(sparse.c_str(), kMaxDictionaryBytes + 1), 0);  // no disk space used
  // Exactly at the byte bound: one long word repeated (duplicates take no
  // number, so all of it is read), the last line cut to fit.
  std::string full = words;
  // 200 bytes with the line end, and within the limit for a word, so neither the word length nor
  // the word cap interferes. The loop stops when less than one such line fits, which keeps the
  // last word of "v" under 200 bytes as well.
  const std::string line = std::string(199, 'w') + "\n";
  while (full.size() + line.size() <= static_cast<std::size_t>(kMaxDictionaryBytes)) full += line;
  full += std::string(static_cast<std::size_t>(kMaxDictionaryBytes) - full.size() - 1, 'v') + "\n";
  const std::string atBytes = write("temp_VELD_dictb.dic", full);
  // dictionaryText adds 13 lines before these, and the file must still load, so the bound is on
  // word lines and not on the header and charset lines. The list with "x" added has one too many.
  const std::vector<std::string> emptyLines(kMaxDictionaryLines, "");
  std::vector<std::string> tooMany = emptyLines;
  tooMany.push_back("x");
  const std::string manyLines = write("temp_VELD_dictm.dic", dictionaryText(emptyLines));
  const std::string tooManyLines = write("temp_VELD_dictl.dic", dictionaryText(tooMany));
  const std::string small = write("temp_VELD_dict1.dic", words);
  struct Case {
    const char* name;
    std::string mainPath;
    std::optional<std::string> shortPath;
    bool loads;
  } const cases[] = {
      {"bytes at the bound", atBytes, std::nullopt, true},
      {"bytes over the bound", sparse, std::nullopt, false},
      {"bytes over the bound, short", small, sparse, false},
      {"lines at the bound", manyLines, std::nullopt, true},
      {"lines over the bound", tooManyLines, std::nullopt, false},
      {"lines over the bound, short", small, tooManyLines, false},
      {"lines over the bound together", manyLines, write("temp_VELD_dict_shx.dic", dictionaryText({"x"})), false},
  };
  // The byte bound is tested for each file, while the lines of both files are added up: a main
  // file at the line bound loads alone but not with a short file of one word.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(load(c.mainPath, c.shortPath), c.loads) << output;
    const std::string refused = " is too large (over " + std::to_string(kMaxDictionaryBytes) + " bytes or " +
                                std::to_string(kMaxDictionaryLines) + " lines)\n";
    // The message must appear exactly when the load is refused, so a refusal for some other reason
    // also fails here.
    EXPECT_EQ(output.find(refused) != std::string::npos, !c.loads) << output;
    // The store holds what was read, at most a line's bytes plus 4 for each
    // line, and grows by doubling.
    const std::int64_t storeBound = 2 * (kMaxDictionaryBytes + 4LL * kMaxDictionaryLines + 1024);
    EXPECT_LE(static_cast<std::int64_t>(state->dictionaries.wordStore.capacity()), storeBound);
    // On top of the store come four bytes for each of the 1 << kWordHashBits hash slots and five
    // for each of the kMaxWords + 1 word entries. The peak is checked after refused loads too, so
    // reading an oversized file must not use more than this.
    EXPECT_LE(state->dictionaryBytesPeak, storeBound + (std::int64_t{4} << kWordHashBits) + 5 * (kMaxWords + 1));
  }
}

TEST_F(LoaderTest, CountsTheBytesOfTheLoadedTables) {
  std::vector<std::string> words;
  for (int i = 0; i < 1000; ++i) words.push_back(test::letterWord(i) + "word");
  const std::string text = dictionaryText(words);
  ASSERT_TRUE(load(write("temp_VELD_dict1.dic", text), std::nullopt)) << output;
  // These two tables have a fixed size whatever is loaded, so they are kept apart from the part
  // that depends on the file.
  const std::int64_t hashTable = std::int64_t{4} << kWordHashBits;
  const std::int64_t wordArrays = 5 * (std::int64_t{kMaxWords} + 1);
  EXPECT_GE(state->dictionaries.bytes(), hashTable + wordArrays + static_cast<std::int64_t>(text.size()));
  // Sized from what was read, not from a multiple of the file.
  EXPECT_LE(state->dictionaries.bytes(), hashTable + wordArrays + 2 * (12 * 1000 + 1024));
  // After a single load the current size is also the largest so far. The one-word dictionary
  // loaded next must shrink the tables but not the peak.
  EXPECT_EQ(state->dictionaryBytesPeak, state->dictionaries.bytes());
  ASSERT_TRUE(load(write("temp_VELD_dict2.dic", dictionaryText({"a"})), std::nullopt));
  EXPECT_LT(state->dictionaries.bytes(), state->dictionaryBytesPeak);  // the peak stays
}

// --- Lookups of names that are missing or in other case ----------------------

TEST_F(LoaderTest, ListsTheDirectoryOncePerRun) {
  write("temp_VELD_dictAB.dic", dictionaryText({"ab"}));
  // Unrelated files make the directory large enough that listing it again for each lookup would be
  // costly.
  for (int i = 0; i < 200; ++i) write("other" + std::to_string(i), "x");
  // Each round makes one lookup that finds nothing and one that matches only when case is ignored.
  // All hundred lookups must be answered from the one listing, so a miss must not cause a new one.
  for (int i = 0; i < 50; ++i) {
    EXPECT_FALSE(load(dir.path() + "/./temp_VELD_dictmissing" + std::to_string(i) + ".dic", std::nullopt));
    EXPECT_TRUE(load(dir.path() + "/./temp_VELD_dictab.dic", std::nullopt)) << output;
  }
  EXPECT_EQ(state->catalogue.directoryListing.listingsMade(), 1);
  // A file the run creates in the directory is found without a new listing;
  // one created elsewhere is not taken for it.
  test::TempDir elsewhere;
  test::writeFile(elsewhere.file("temp_VELD_dictXY.dic"), dictionaryText({"xy"}));
  // A file noted in another directory must not answer for this one, even though its name would
  // match.
  state->catalogue.directoryListing.noteCreated(elsewhere.file("temp_VELD_dictXY.dic"));
  EXPECT_FALSE(load(dir.path() + "/./temp_VELD_dictxy.dic", std::nullopt));
  write("temp_VELD_dictXY.dic", dictionaryText({"xy"}));
  // Writing the file is not enough, since the directory is not listed again: whoever creates a
  // dictionary during the run has to note it. The noted path lacks the "./" of the path looked up,
  // and both must count as the same directory.
  state->catalogue.directoryListing.noteCreated(dir.path() + "/temp_VELD_dictXY.dic");
  EXPECT_TRUE(load(dir.path() + "/./temp_VELD_dictxy.dic", std::nullopt)) << output;
  EXPECT_EQ(find("xy"), 1);
  EXPECT_EQ(state->catalogue.directoryListing.listingsMade(), 1);
}

TEST_F(LoaderTest, DictionaryBaseIsTheDirectoryAndDotSlash) {
  // An empty directory gives the current one. A directory that is set must bring its own final
  // slash, because only "./" is added to it.
  EXPECT_EQ(dictionaryBase(*state), "./");
  state->dictionaryDirectory = "/some/where/";
  EXPECT_EQ(dictionaryBase(*state), "/some/where/./");
}

// --- The dictionaries the WRT vectors were made with -----------------------------

std::vector<std::string> wordLines(const std::string& path) {
  const std::vector<std::uint8_t> bytes = test::readFile(path);
  std::vector<std::string> lines;
  std::string line;
  // A line is stored only when its line end is reached, so an unfinished last line is dropped, as
  // the loader drops it.
  for (std::uint8_t b : bytes) {
    if (b == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(b));
    }
  }
  // Skips the header and the twelve charset lines. The file must have at least these 13 lines.
  return std::vector<std::string>(lines.begin() + 13, lines.end());
}

TEST_F(LoaderTest, SharedEnglishDictionary) {
  const std::string path = test::vectorPath("wrt/dict-en/temp_VELD_dict1.dic");
  ASSERT_TRUE(load(path, std::nullopt)) << output;
  const std::vector<std::string> words = wordLines(path);
  ASSERT_EQ(words.size(), 44880u);
  // As many loaded words as lines means that the file fills the cap exactly and that none of its
  // lines is a repeat.
  EXPECT_EQ(loadedWordCount(state->dictionaries), 44880);
  EXPECT_EQ(state->dictionaries.selectedCharset, 0);
  int distinct = 0;
  std::set<std::string> seen;
  // Works out the numbering a second time with a plain set, apart from the loader's hash table,
  // and compares each word. The first mismatch ends the test, since a single shifted number would
  // make all later words fail too.
  for (const std::string& w : words) {
    if (!seen.insert(w).second) continue;
    ++distinct;
    ASSERT_EQ(find(w), distinct) << w;
  }
}

TEST_F(LoaderTest, SharedShortAndMainDictionaries) {
  const std::string shortPath = test::vectorPath("wrt/dict-multi/temp_VELD_dict_shc.dic");
  const std::string mainPath = test::vectorPath("wrt/dict-multi/temp_VELD_dict1.dic");
  ASSERT_TRUE(load(mainPath, shortPath)) << output;
  std::vector<std::string> words = wordLines(shortPath);
  const std::vector<std::string> mainWords = wordLines(mainPath);
  // The short file's words go in front, in the order in which the loader numbers them, so a word
  // that is in both files is expected under its short number.
  words.insert(words.end(), mainWords.begin(), mainWords.end());
  std::set<std::string> seen;
  int distinct = 0;
  for (const std::string& w : words) {
    if (!seen.insert(w).second) continue;
    ++distinct;
    ASSERT_EQ(find(w), distinct) << w;
  }
  // Equal only while the two files together stay within the cap of 44880 distinct words.
  EXPECT_EQ(loadedWordCount(state->dictionaries), distinct);
  EXPECT_EQ(find("int"), 1);
}

}  // namespace
}  // namespace lomix
