// The dictionary scan: which files get an index and in which order, their
// stored names, letters and probe words.
#include "wrt/dictionary/dictionary_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dictionary_fixtures.h"
#include "support/test_support.h"
#include "wrt/dictionary/dictionary_loader.h"

namespace lomix {
namespace {

using test::dictionaryText;

// GoogleTest builds a new fixture for each test, so no state or file carries over. A test writes
// its files into `dir`, calls `scan()`, then reads the results from `state->catalogue` and the
// printed messages from `output`.
class ScanTest : public testing::Test {
 protected:
  std::unique_ptr<WrtState> state = test::freshState();
  test::TempDir dir;

  void write(const std::string& name, const std::string& text) { test::writeFile(dir.file(name), text); }

  // Messages repeat this prefix verbatim and its length counts toward the path limit, so
  // expectations are built from `base()` and not from `dir.path()`.
  std::string base() const { return dir.path() + "/./"; }

  // Files must be written before this call, since it reads the directory once. Each call replaces
  // `output`.
  void scan() {
    output = test::capturedStdout([&] { scanDictionaries(*state, base()); });
  }

  // Numbers of the probe entries equal to `word`.
  std::vector<int> numbersOf(const std::string& word) const {
    // A word's number is its file's index times 1500 plus its zero-based line among the words:
    // 3000 is the first word of the third indexed file.
    std::vector<int> numbers;
    const auto range = state->catalogue.probeWords.equal_range(word);
    for (auto it = range.first; it != range.second; ++it) numbers.push_back(it->second);
    return numbers;
  }

  std::string output;
};

TEST_F(ScanTest, OrderIndexesAndStoredNames) {
  // Files are created in reverse, so creation order cannot produce the expected result. In the
  // names as written, '1' < 'B' < '_'; sorting the lowered names by byte would put "_shX" before
  // "b", because '_' is 0x5F and 'b' is 0x62.
  write("temp_VELD_dict_shX.dic", dictionaryText({"short"}));
  write("temp_VELD_dictB.dic", dictionaryText({"bee"}));
  write("temp_VELD_dict1.dic", dictionaryText({"one", "two"}));
  write("temp_veld_dict3.dic", dictionaryText({"lower"}));  // the pattern matches case
  write("temp_VELD_dict5.txt", dictionaryText({"text"}));
  write("other.dic", dictionaryText({"other"}));
  // A directory whose name matches the pattern must not take an index either; the count of 3 below
  // covers it.
  std::filesystem::create_directory(dir.file("temp_VELD_dict4.dic"));
  scan();
  EXPECT_EQ(output, "");
  ASSERT_EQ(state->catalogue.dictionaryCount, 3);
  EXPECT_EQ(state->catalogue.dictionaryNames,
            (std::vector<std::string>{"temp_veld_dict1.dic", "temp_veld_dictb.dic", "temp_veld_dict_shx.dic"}));
  EXPECT_EQ(numbersOf("one"), std::vector<int>{0});
  EXPECT_EQ(numbersOf("two"), std::vector<int>{1});
  EXPECT_EQ(numbersOf("bee"), std::vector<int>{1500});
  EXPECT_EQ(numbersOf("short"), std::vector<int>{3000});
  EXPECT_TRUE(numbersOf("lower").empty());
  EXPECT_TRUE(numbersOf("text").empty());
  EXPECT_EQ(state->catalogue.probeWords.size(), 4u);
}

// The name counts as short only with "_sh" right after "dict", in either case. "temp_veld_dict_s"
// ends just where the 'h' would be, which checks that a name too short for the marker is handled.
TEST_F(ScanTest, ShortDictionaryNames) {
  struct Case {
    std::string name;
    bool isShort;
  } const cases[] = {
      {"temp_veld_dict_sh.dic", true},  {"temp_veld_dict_shc.dic", true}, {"temp_VELD_dict_shde.dic", true},
      {"TEMP_VELD_DICT_SHX.DIC", true}, {"temp_veld_dict_s.dic", false},  {"temp_veld_dict1.dic", false},
      {"temp_veld_dictsh.dic", false},  {"temp_veld_dict_s", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isShortDictionaryName(c.name), c.isShort) << c.name;
}

TEST_F(ScanTest, ADictionaryWithoutWordsKeepsItsIndex) {
  write("temp_VELD_dict1.dic", dictionaryText({"alpha"}));
  write("temp_VELD_dict2.dic", dictionaryText({}));
  write("temp_VELD_dict3.dic", dictionaryText({"gamma"}));
  scan();
  EXPECT_EQ(state->catalogue.dictionaryCount, 3);
  // The wordless second file still uses index 1, so "gamma" starts at 2 * 1500.
  EXPECT_EQ(numbersOf("gamma"), std::vector<int>{3000});
}

TEST_F(ScanTest, ProbeWordLines) {
  // Probe words run to the first byte below 32: spaces belong to them; a CR
  // takes its LF along; the last line needs a line end; empty lines count.
  write("temp_VELD_dict1.dic", dictionaryText({"two words", "crlf\r", "", "tab\tend", "after"}) + "cut");
  scan();
  EXPECT_EQ(numbersOf("two words"), std::vector<int>{0});
  // If the LF after the CR ended a line of its own, an extra empty word would take number 2 and
  // every later number would move up by one.
  EXPECT_EQ(numbersOf("crlf"), std::vector<int>{1});
  EXPECT_EQ(numbersOf(""), std::vector<int>{2});
  EXPECT_EQ(numbersOf("tab"), std::vector<int>{3});
  EXPECT_EQ(numbersOf("end"), std::vector<int>{4});  // a tab ends the line
  EXPECT_EQ(numbersOf("after"), std::vector<int>{5});
  EXPECT_TRUE(numbersOf("cut").empty());
  EXPECT_TRUE(numbersOf("two").empty());
}

TEST_F(ScanTest, FirstTwoHundredFiftyWordsAndTheirCharsetForms) {
  // Charset 0 holds E9 and E8, charset 1 (the only other one with a
  // lower-case line among 1 to 4) 82 and 8A; charset 5 gives no forms.
  std::vector<std::string> words;
  // 300 words exceed the 250 that are taken, so both sides of the limit can be checked.
  for (int i = 0; i < 300; ++i) words.push_back("\xE9" + test::letterWord(i));
  words[1] = "plain";
  words[2] = "m\xE8r\xE9";
  // The twelve lines are upper-case and lower-case pairs for charsets 0 to 5. Letters correspond
  // by position: E9 is first and E8 second in charset 0, as 82 and 8A are in charset 1.
  write("temp_VELD_dict1.dic",
        dictionaryText(words, {"\xC9\xC8", "\xE9\xE8", "\x90\xD4", "\x82\x8A", "", "", "", "", "", "", "EE", "ee"}));
  write("temp_VELD_dict2.dic", dictionaryText({"zeta"}));
  scan();
  // Words 0 to 248 may get a form, which makes 249, less "plain" gives 248; the 250th word is
  // stored without one, and "zeta" adds the last entry.
  EXPECT_EQ(state->catalogue.probeWords.size(), 250u + 248u + 1u);  // "plain" has no form
  // The literal is split because a hex escape would otherwise take the 'a' as a further digit.
  EXPECT_EQ(numbersOf("\xE9"
                      "a")
                .size(),
            1u);
  EXPECT_EQ(numbersOf("\x82"
                      "a")
                .size(),
            1u);
  EXPECT_EQ(numbersOf("m\x8Ar\x82").size(), 1u);
  EXPECT_EQ(numbersOf("plain").size(), 1u);
  EXPECT_EQ(numbersOf(words[248]).size(), 1u);
  EXPECT_EQ(numbersOf("\x82" + words[248].substr(1)).size(), 1u);
  EXPECT_EQ(numbersOf(words[249]).size(), 1u);                    // the 250th word
  EXPECT_TRUE(numbersOf("\x82" + words[249].substr(1)).empty());  // has no form
  EXPECT_TRUE(numbersOf(words[250]).empty());
  EXPECT_TRUE(numbersOf("ea").empty());  // no charset-5 form
  for (const auto& entry : state->catalogue.probeWords) {
    if (entry.first == "zeta") {
      EXPECT_EQ(entry.second, 1500);
    } else {
      // Charset forms also carry numbers from the first file's range, so a hit on one still points
      // to dictionary 0.
      EXPECT_LT(entry.second, 1500);
    }
  }
  // Letters of the lower-case lines only.
  std::set<int> letters;
  for (int b = 0; b < 256; ++b)
    if (state->catalogue.dictionaryLetter[b]) letters.insert(b);
  // 'e' is present although charset 5 gives no forms: its lower-case line still marks letters.
  EXPECT_EQ(letters, (std::set<int>{'e', 0x82, 0x8A, 0xE8, 0xE9}));
}

TEST_F(ScanTest, LettersOfEveryDictionaryAreMarked) {
  // The two files use different charsets, so the marks must add up across files and not be
  // replaced by the last one.
  write("temp_VELD_dict1.dic", dictionaryText({"w"}, {"\xC9", "\xE9"}));
  write("temp_VELD_dict2.dic", dictionaryText({"w"}, {"", "", "\xD1", "\xF1"}));
  scan();
  EXPECT_TRUE(state->catalogue.dictionaryLetter[0xE9]);
  EXPECT_TRUE(state->catalogue.dictionaryLetter[0xF1]);
  EXPECT_FALSE(state->catalogue.dictionaryLetter[0xC9]);
  EXPECT_FALSE(state->catalogue.dictionaryLetter[0xD1]);
}

TEST_F(ScanTest, NothingFoundLeavesNoProbeWords) {
  write("temp_VELD_dict1.txt", dictionaryText({"w"}));
  // Leftovers from an earlier scan are planted here; they must be cleared even when no dictionary
  // is found.
  state->choice.chosenHits = 7;
  state->catalogue.probeWords.emplace("stale", 0);
  scan();
  EXPECT_EQ(state->catalogue.dictionaryCount, 0);
  EXPECT_TRUE(state->catalogue.probeWords.empty());
  EXPECT_EQ(state->choice.chosenHits, 0);
}

TEST_F(ScanTest, NameLoweringUsesTheCharsetTablesAsTheyStand) {
  // Lowering '1' to '9' can only come from these planted entries, so the scan must use the tables
  // without resetting them first.
  state->dictionaries.upperIndex[0][static_cast<unsigned char>('1')] = 1;
  state->dictionaries.lowerChar[0][1] = '9';
  write("temp_VELD_dict1.dic", dictionaryText({"w"}));
  scan();
  ASSERT_EQ(state->catalogue.dictionaryCount, 1);
  EXPECT_EQ(state->catalogue.dictionaryNames[0], "temp_veld_dict9.dic");
}

TEST_F(ScanTest, FilesOutsideTheLimitsAreIgnoredWithAMessage) {
  std::string letters;
  // 256 letters are one more than a line may hold. The values stay between 33 and 232, so none is
  // a control byte that would end the line early.
  for (int i = 0; i < 256; ++i) letters.push_back(static_cast<char>(33 + i % 200));
  write("temp_VELD_dict1.dic", dictionaryText({"first"}));
  write("temp_VELD_dict2.dic", dictionaryText({"w"}, {letters, letters}));
  // The fixed parts of the name take 15 + 4 = 19 characters, so this full path has 256 and
  // `fitting` below has exactly 255. The sum is unsigned, so `base()` must not exceed 236
  // characters.
  const std::string longName = "temp_VELD_dict3" + std::string(255 - 19 - base().size() + 1, 'x') + ".dic";
  write(longName, dictionaryText({"long"}));
  const std::string fitting = "temp_VELD_dict4" + std::string(255 - 19 - base().size(), 'x') + ".dic";
  write(fitting, dictionaryText({"fits"}));
  scan();
  EXPECT_EQ(output, "Bad charset in " + base() + "temp_VELD_dict2.dic (a line has more than 255 letters), ignored\n" +
                        "Dictionary path too long, " + base() + longName + " ignored\n");
  ASSERT_EQ(state->catalogue.dictionaryCount, 2);
  // Neither rejected file uses up an index, so the fourth file gets index 1.
  EXPECT_EQ(numbersOf("fits"), std::vector<int>{1500});
  EXPECT_TRUE(numbersOf("long").empty());
  EXPECT_EQ(state->catalogue.dictionaryNames[1].size(), 255 - base().size());
}

TEST_F(ScanTest, AtMost255Dictionaries) {
  for (int i = 0; i < 257; ++i) {
    char name[32];
    // Zero padding makes byte order equal numeric order, so 255 and 256 are the files left over.
    std::snprintf(name, sizeof name, "temp_VELD_dict%03d.dic", i);
    write(name, dictionaryText({"w" + std::to_string(i)}));
  }
  scan();
  EXPECT_EQ(output, "Too many dictionaries, " + base() + "temp_VELD_dict255.dic ignored\n" + "Too many dictionaries, " +
                        base() + "temp_VELD_dict256.dic ignored\n");
  EXPECT_EQ(state->catalogue.dictionaryCount, 255);
  EXPECT_EQ(numbersOf("w254"), std::vector<int>{254 * 1500});
  EXPECT_TRUE(numbersOf("w255").empty());
}

TEST_F(ScanTest, AFileThatCannotBeOpenedGetsNoIndex) {
  // The superuser can open a file of mode 0, so the case cannot be set up there.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  write("temp_VELD_dict1.dic", dictionaryText({"one"}));
  write("temp_VELD_dict2.dic", dictionaryText({"two"}));
  write("temp_VELD_dict3.dic", dictionaryText({"three"}));
  ASSERT_EQ(chmod(dir.file("temp_VELD_dict2.dic").c_str(), 0), 0);
  scan();
  EXPECT_EQ(state->catalogue.dictionaryCount, 2);
  // Unlike a dictionary without words, an unopenable one leaves no gap: "three" gets 1500, not
  // 3000.
  EXPECT_EQ(numbersOf("three"), std::vector<int>{1500});
}

}  // namespace
}  // namespace lomix
