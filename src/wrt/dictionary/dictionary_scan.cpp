#include "wrt/dictionary/dictionary_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "platform/platform.h"
#include "report/report.h"
#include "wrt/dictionary/dictionary_loader.h"
#include "wrt/dictionary/embedded_dictionary.h"

namespace lomix {

namespace {

constexpr int kProbeWordsPerDictionary = 250;
// Each probe word comes with at most four forms in the other charsets; their
// numbers stay within the dictionary's range.
static_assert(kProbeWordsPerDictionary * (1 + 4) <= kProbeNumbersPerDictionary);
static_assert(std::int64_t{kMaxDictionaries} * kProbeNumbersPerDictionary <= INT32_MAX);

// The name with A..Z lowered, and every other upper-case letter of charset 0
// replaced by its lower-case form (the charset tables as they stand).
std::string lowerName(const WrtState& state, const std::string& name) {
  std::string lowered = name;
  for (char& ch : lowered) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b >= 'A' && b <= 'Z') {
      ch = static_cast<char>(b + 32);
    } else if (const std::int32_t p = state.dictionaries.upperIndex[0][b]; p > 0) {
      ch = static_cast<char>(state.dictionaries.lowerChar[0][p] & 0xFF);
    }
  }
  return lowered;
}

// A probe-word line: its bytes up to the first byte below 32, then one more
// byte after a carriage return. False when the end of the file cut it off.
bool readProbeLine(std::FILE* file, std::string& word) {
  word.clear();
  for (int c; (c = platform::readByte(file)) != EOF;) {
    if (c < 32) {
      if (c == 13) platform::readByte(file);
      return true;
    }
    word.push_back(static_cast<char>(c));
  }
  return false;
}

// Reads the probe words of one dictionary file (positioned after its charset
// lines) and adds them, with their forms in charsets 1 to 4.
void addProbeWords(WrtState& state, std::FILE* file, int index) {
  LoadedDictionaries& tables = state.dictionaries;
  std::int32_t counter = index * kProbeNumbersPerDictionary;
  std::string word;
  for (int taken = 0; readProbeLine(file, word);) {
    addProbeWord(state, word, counter);
    if (++taken == kProbeWordsPerDictionary) break;
    const bool hasLetter = std::any_of(
        word.begin(), word.end(), [&](char ch) { return tables.lowerIndex[0][static_cast<unsigned char>(ch)] > 0; });
    if (!hasLetter) continue;
    for (int p = 1; p <= 4; ++p) {
      if (tables.lowerEnd[p] <= 1) continue;
      std::string variant = word;
      for (char& ch : variant) {
        const std::int32_t f = tables.lowerIndex[0][static_cast<unsigned char>(ch)];
        if (f > 0) ch = static_cast<char>(tables.lowerChar[p][f] & 0xFF);
      }
      addProbeWord(state, variant, counter);
    }
  }
}

}  // namespace

bool isShortDictionaryName(const std::string& name) {
  return startsWithIgnoringAsciiCase(name, std::string(kShortDictionaryPrefix));
}

void addProbeWord(WrtState& state, const std::string& word, std::int32_t& counter) {
  state.catalogue.probeWords.emplace(word, counter);
  ++counter;
}

void scanDictionaries(WrtState& state, const std::string& directory) {
  DictionaryCatalogue& catalogue = state.catalogue;
  LoadedDictionaries& tables = state.dictionaries;
  std::fill(std::begin(catalogue.dictionaryLetter), std::end(catalogue.dictionaryLetter), 0);
  catalogue.probeWords.clear();
  state.choice.chosenHits = 0;
  catalogue.dictionaryCount = 0;
  catalogue.dictionaryNames.clear();

  // The built-in dictionary is there whatever the directory holds.
  std::vector<std::string> names = platform::listDirectory(directory, dictionaryPattern());
  if (state.builtInWithoutFile &&
      std::none_of(names.begin(), names.end(), [](const std::string& n) { return namesEmbeddedDictionary(n); })) {
    names.insert(std::upper_bound(names.begin(), names.end(), std::string(kEmbeddedDictionaryFileName)),
                 kEmbeddedDictionaryFileName);
  }
  for (const std::string& name : names) {
    const std::string path = directory + name;
    if (catalogue.dictionaryCount == kMaxDictionaries) {
      reportNotice(state.observer, NoticeCode::TooManyDictionaries, path);
      continue;
    }
    if (path.size() > kMaxDictionaryPath) {
      reportNotice(state.observer, NoticeCode::DictionaryPathTooLong, path);
      continue;
    }
    std::FILE* file = openRegular(path);
    if (!file && namesEmbeddedDictionary(name)) file = openEmbeddedDictionary();
    if (!file) continue;
    const std::string lowered = lowerName(state, name);

    for (int k = 0; k < kCharsetCount; ++k) {
      std::fill(std::begin(tables.lowerIndex[k]), std::end(tables.lowerIndex[k]), 0);
      std::fill(std::begin(tables.lowerChar[k]), std::end(tables.lowerChar[k]), 0);
    }
    skipLine(file);
    std::uint8_t letters[256] = {};
    bool fits = true;
    for (int k = 0; k < kCharsetCount; ++k) {
      skipLine(file);
      tables.lowerEnd[k] = 1;
      if (readCharsetLine(state, file, tables.lowerEnd[k], tables.lowerIndex[k], tables.lowerChar[k], letters).tooLong)
        fits = false;
    }
    if (!fits) {
      reportNotice(state.observer, NoticeCode::DictionaryCharsetTooLong, path);
      std::fclose(file);
      continue;
    }
    for (int b = 0; b < 256; ++b)
      if (letters[b]) catalogue.dictionaryLetter[b] = 1;

    catalogue.dictionaryNames.push_back(lowered);
    addProbeWords(state, file, catalogue.dictionaryCount);
    std::fclose(file);
    ++catalogue.dictionaryCount;
  }
}

}  // namespace lomix
