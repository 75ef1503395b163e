// The scan, the text test and the order key against the reference WRT
// archives: run the ordering pass and the per-file tests as the create mode
// does, then compare the file order and each WRT stream's header (options
// and dictionary suffixes) with what the reference archives hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary_fixtures.h"
#include "support/test_support.h"
#include "wrt/dictionary/dictionary_loader.h"
#include "wrt/dictionary/dictionary_scan.h"
#include "wrt/dictionary/text_analysis.h"

namespace lomix {
namespace {

struct ArchiveEntry {
  std::string name;
  int kind = 0;
  std::vector<std::uint8_t> header;  // the WRT stream's first bytes (kinds 3 and 4)
};

// Reads a level-0 archive: list lines, then kind byte and data per file.
std::vector<ArchiveEntry> readLevel0Archive(const std::string& path) {
  const std::vector<std::uint8_t> bytes = test::readFile(path);
  std::size_t p = 10;  // "lomix -0\r\n"
  std::vector<std::pair<long, std::string>> list;
  while (bytes.at(p) != 26) {
    std::size_t end = p;
    while (bytes.at(end) != '\r') ++end;
    const std::string line(bytes.begin() + p, bytes.begin() + end);
    const std::size_t tab = line.find('\t');
    list.emplace_back(std::stol(line.substr(0, tab)), line.substr(tab + 1));
    p = end + 2;
  }
  ++p;
  std::vector<ArchiveEntry> entries;
  for (const auto& [size, name] : list) {
    ArchiveEntry entry;
    entry.name = name;
    entry.kind = bytes.at(p++);
    std::size_t length = static_cast<std::size_t>(size);
    if (entry.kind == 3 || entry.kind == 4) {
      length = (std::size_t{bytes.at(p)} << 24) | (std::size_t{bytes.at(p + 1)} << 16) |
               (std::size_t{bytes.at(p + 2)} << 8) | bytes.at(p + 3);
      entry.header.assign(bytes.begin() + p, bytes.begin() + p + std::min<std::size_t>(length, 600));
    }
    p += length;
    entries.push_back(entry);
  }
  EXPECT_EQ(p, bytes.size());
  return entries;
}

std::vector<std::string> referenceOrder() {
  std::ifstream in(test::vectorPath("wrt/ORDER"));
  std::vector<std::string> names;
  for (std::string name; in >> name;) names.push_back(name);
  return names;
}

// Kind detection as the transform selection does it: "MZ" gives 2 without a
// test; otherwise the text test runs (scanning first while no probe word is
// known) and gives kind 4.
int detectKind(WrtState& state, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr) << path;
  const int b0 = std::fgetc(file);
  const int b1 = std::fgetc(file);
  int kind = 2;
  if (b0 != 'M' || b1 != 'Z') {
    state.choice.affixLengthFloor = 5;
    state.choice.wrtOptions = 0x4CD;
    if (state.catalogue.probeWords.empty()) scanDictionaries(state, dictionaryBase(state));
    const std::uint32_t options = testText(state, file, 10240, 5);
    kind = options > 0 ? ((state.choice.wrtOptions & kTextMode) ? 4 : 3) : 0;
  }
  std::fclose(file);
  return kind;
}

void checkReferenceArchive(const std::string& archive, const std::string& dictionaries,
                           const std::vector<std::string>& names) {
  // The dictionary directory holds exactly the reference dictionaries.
  test::TempDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(test::vectorPath("wrt/" + dictionaries)))
    std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()));
  auto state = std::make_unique<WrtState>();
  state->dictionaryDirectory = dir.path() + "/";
  const std::string input = test::vectorPath("wrt/in/");

  std::multimap<std::int32_t, std::string> ordered;
  for (const std::string& name : names) {
    const int kind = detectKind(*state, input + name);
    ordered.emplace(orderKey(kind, *state), name);
  }
  const std::vector<ArchiveEntry> entries = readLevel0Archive(test::vectorPath("wrt/out/" + archive));
  std::vector<std::string> order, expectedOrder;
  for (const auto& [key, name] : ordered) order.push_back(name);
  for (const ArchiveEntry& entry : entries) expectedOrder.push_back(entry.name);
  ASSERT_EQ(order, expectedOrder);

  for (const ArchiveEntry& entry : entries) {
    SCOPED_TRACE(entry.name);
    const int kind = detectKind(*state, input + entry.name);
    if (entry.kind != 3 && entry.kind != 4) {
      EXPECT_TRUE(entry.kind == 0 || entry.kind == kind);
      continue;
    }
    EXPECT_EQ(entry.kind, kind);
    const std::uint32_t options = state->choice.wrtOptions;
    const std::vector<std::uint8_t>& h = entry.header;
    const int byte1 = 3 | ((options & kUseDictionary) ? 0x40 : 0) | ((options & kPunctuationSpacing) ? 0x10 : 0) |
                      ((options & kTextMode) ? 0x08 : 0);
    EXPECT_EQ(h.at(4), byte1);
    EXPECT_EQ(h.at(5) & 0x20, (options & kCapitalCoding) ? 0x20 : 0);
    // The encoder may drop UTF-8 folding by a restart, never add it.
    if (h.at(5) & 0x10) {
      EXPECT_TRUE(options & kLatin1FromUtf8);
    }
    ASSERT_TRUE(options & kUseDictionary);
    EXPECT_EQ(h.at(6), 0);  // empty charset lines
    const std::size_t s = h.at(7);
    const std::string shortSuffix(h.begin() + 8, h.begin() + 8 + s);
    const std::size_t m = h.at(8 + s);
    const std::string mainSuffix(h.begin() + 9 + s, h.begin() + 9 + s + m);
    EXPECT_EQ(shortSuffix, state->choice.shortSuffixLength > 0
                               ? state->catalogue.dictionaryNames[state->choice.shortChoice].substr(
                                     17, state->choice.shortSuffixLength)
                               : "");
    EXPECT_EQ(mainSuffix, state->choice.mainSuffixLength > 0
                              ? state->catalogue.dictionaryNames[state->choice.mainChoice].substr(
                                    14, state->choice.mainSuffixLength)
                              : "");
  }
}

TEST(ReferenceArchives, EnglishDictionary) { checkReferenceArchive("en.lmx", "dict-en", referenceOrder()); }

TEST(ReferenceArchives, TwoMainAndTwoShortDictionaries) {
  checkReferenceArchive("multi.lmx", "dict-multi", referenceOrder());
}

TEST(ReferenceArchives, EachFileAloneWithTheEnglishDictionary) {
  for (const std::string& name : referenceOrder()) {
    SCOPED_TRACE(name);
    checkReferenceArchive("en-single/" + name + ".lmx", "dict-en", {name});
  }
}

}  // namespace
}  // namespace lomix
