// The embedded main dictionary: the program data must be data/dictionary.dic
// byte for byte, and that file must be a well-formed dictionary whose every
// word gets its own number, the most frequent words with the shortest codes.
#include "wrt/dictionary/embedded_dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "support/test_support.h"
#include "wrt/dictionary/word_code.h"

namespace lomix {
namespace {

constexpr std::size_t kProbeWords = 250;
constexpr std::size_t kOneByteCodes = 80;

std::string embeddedDictionary() {
  return std::string(reinterpret_cast<const char*>(kEmbeddedDictionary), kEmbeddedDictionarySize);
}

// Lines without their line feeds; `complete` tells whether the last line had one.
std::vector<std::string> splitLines(const std::string& text, bool& complete) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(text.substr(start, lf - start));
  complete = start == text.size();
  if (!complete) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> words(const std::vector<std::string>& lines) {
  return lines.size() > 13 ? std::vector<std::string>(lines.begin() + 13, lines.end()) : std::vector<std::string>();
}

class EmbeddedDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text_ = embeddedDictionary();
    lines_ = splitLines(text_, complete_);
    words_ = words(lines_);
  }
  std::string text_;
  std::vector<std::string> lines_;
  std::vector<std::string> words_;
  bool complete_ = false;
};

TEST_F(EmbeddedDictionaryTest, EqualsTheDataFile) {
  const std::vector<std::uint8_t> file = test::readFile(test::testDataPath("../../data/dictionary.dic"));
  ASSERT_EQ(file.size(), kEmbeddedDictionarySize);
  EXPECT_TRUE(std::equal(file.begin(), file.end(), text_.begin()))
      << "the build embeds a stale copy of data/dictionary.dic";
}

TEST_F(EmbeddedDictionaryTest, HasTheDictionaryFileFormat) {
  EXPECT_EQ(text_.find('\r'), std::string::npos) << "line ends must be LF only";
  ASSERT_TRUE(complete_) << "the last word needs a final line feed, or the loader drops it";
  ASSERT_GT(lines_.size(), 13u);

  const std::string& header = lines_[0];
  ASSERT_FALSE(header.empty());
  ASSERT_TRUE(std::all_of(header.begin(), header.end(), [](char c) { return c >= '0' && c <= '9'; }))
      << "header: " << header;
  EXPECT_EQ(std::stoul(header), words_.size()) << "the header holds the word count";

  for (std::size_t line = 1; line <= 12; ++line)
    EXPECT_TRUE(lines_[line].empty()) << "charset line " << line + 1 << " must be empty";

  EXPECT_GE(words_.size(), kProbeWords) << "the text test takes its probe words from the first 250";
  EXPECT_LE(words_.size(), static_cast<std::size_t>(kMaxWords));
  EXPECT_EQ(lines_.size(), 13 + words_.size());
}

TEST_F(EmbeddedDictionaryTest, WordsAreDistinctLowerCaseLetterRuns) {
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const std::string& w = words_[i];
    const std::size_t line = 14 + i;
    ASSERT_FALSE(w.empty()) << "empty word on line " << line;
    ASSERT_LE(w.size(), 255u) << "line " << line;
    ASSERT_TRUE(std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        << "line " << line << ": " << w;
    ASSERT_TRUE(seen.insert(w).second) << "duplicate on line " << line << ": " << w;
  }
}

// The loader numbers a word only when one of its three hash probe slots is
// free; a word that finds all three taken would be dropped and shift the
// numbers (and codes) of every word after it.
TEST_F(EmbeddedDictionaryTest, EveryWordFindsAHashSlot) {
  constexpr std::uint32_t kSlotMask = (1u << 21) - 1;
  std::vector<std::int32_t> slots(std::size_t{1} << 21, 0);
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const std::string& w = words_[i];
    std::uint32_t h = 0;
    for (unsigned char b : w) h = h * 23u + b;
    const std::uint32_t length = static_cast<std::uint32_t>(w.size());
    const std::uint32_t probes[3] = {h & kSlotMask, (h + 37u * length) & kSlotMask, (h + 1369u * length) & kSlotMask};
    bool stored = false;
    for (std::uint32_t slot : probes) {
      if (slots[slot] == 0) {
        slots[slot] = static_cast<std::int32_t>(i + 1);
        stored = true;
        break;
      }
    }
    EXPECT_TRUE(stored) << "word " << i + 1 << " (" << w << ") finds no free slot";
  }
}

// The shortest codes go to the most frequent words: the commonest English
// words must have one-byte codes.
TEST_F(EmbeddedDictionaryTest, CommonestWordsGetOneByteCodes) {
  const std::size_t top = std::min(words_.size(), kOneByteCodes);
  const std::vector<std::string> head(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(top));
  for (const char* w : {"the", "of", "and", "to", "a", "in", "is", "that", "it", "was"})
    EXPECT_NE(std::find(head.begin(), head.end(), w), head.end()) << w;
}

}  // namespace
}  // namespace lomix
