#include "wrt/dictionary/dictionary_loader.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <new>
#include <vector>

#include "platform/platform.h"
#include "platform/regular_file.h"
#include "report/report.h"
#include "wrt/dictionary/embedded_dictionary.h"
#include "wrt/dictionary/word_tables.h"

namespace lomix {

namespace {


// The header's integer, read as formatted decimal input does: white space
// (line ends included) skipped, an optional sign, digits. Its value is not used.
void skipHeaderInteger(std::FILE* file) {
  int c;
  do {
    c = std::fgetc(file);
  } while (c == ' ' || (c >= '\t' && c <= '\r'));
  if (c == '+' || c == '-') c = std::fgetc(file);
  while (c >= '0' && c <= '9') c = std::fgetc(file);
  if (c != EOF) std::ungetc(c, file);
}

void clearCharsetTables(WrtState& state) {
  for (int k = 0; k < kCharsetCount; ++k) {
    std::fill(std::begin(state.lowerIndex[k]), std::end(state.lowerIndex[k]), 0);
    std::fill(std::begin(state.upperIndex[k]), std::end(state.upperIndex[k]), 0);
    std::fill(std::begin(state.lowerChar[k]), std::end(state.lowerChar[k]), 0);
    std::fill(std::begin(state.upperChar[k]), std::end(state.upperChar[k]), 0);
  }
}

// Reads the twelve charset lines of a file into the tables (continuing at
// upperEnd/lowerEnd) and adds each charset's score to `scores`. False when a
// line holds more letters than the tables take.
bool readCharsets(WrtState& state, std::FILE* file, std::int64_t* scores) {
  bool fits = true;
  for (int k = 0; k < kCharsetCount; ++k) {
    const CharsetLineResult upper =
        readCharsetLine(state, file, state.upperEnd[k], state.upperIndex[k], state.upperChar[k]);
    const CharsetLineResult lower =
        readCharsetLine(state, file, state.lowerEnd[k], state.lowerIndex[k], state.lowerChar[k]);
    if (scores) scores[k] += upper.score + lower.score;
    if (upper.tooLong || lower.tooLong) fits = false;
  }
  return fits;
}

// The two checks of equal charset line lengths; prints the message and
// returns false on a mismatch.
bool checkCharsets(const WrtState& state, const std::string& firstPath,
                   const std::string& mainPath) {
  if (state.upperEnd[0] != state.lowerEnd[0]) {
    reportNotice(state.observer, NoticeCode::FirstCharsetMismatch, firstPath);
    return false;
  }
  const int s = state.selectedCharset;
  if (state.upperEnd[s] != state.lowerEnd[s] || state.lowerEnd[s] != state.lowerEnd[0]) {
    reportNotice(state.observer, NoticeCode::SecondCharsetMismatch, mainPath, 2 * s + 2, 2 * s + 3);
    return false;
  }
  return true;
}

void reportLongCharset(const WrtState& state, const std::string& path) {
  reportNotice(state.observer, NoticeCode::CharsetTooLong, path, kMaxCharsetLetters);
}

void reportLongWord(const WrtState& state, const std::string& path) {
  reportNotice(state.observer, NoticeCode::WordTooLong, path);
}

std::FILE* openForLoad(const WrtState& state, const std::string& path) {
  std::FILE* file = path.size() <= kMaxDictionaryPath ? openDictionaryFile(path) : nullptr;
  if (!file) reportNotice(state.observer, NoticeCode::DictionaryNotOpened, path);
  return file;
}

}  // namespace

bool startsWithIgnoringAsciiCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(text[i]);
    unsigned char y = static_cast<unsigned char>(prefix[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool namesEmbeddedDictionary(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string embedded = kEmbeddedDictionaryFileName;
  return name.size() == embedded.size() && startsWithIgnoringAsciiCase(name, embedded);
}

std::FILE* openEmbeddedDictionary() {
  static const std::vector<unsigned char> bytes(
      std::make_reverse_iterator(kEmbeddedDictionaryReversed + kEmbeddedDictionarySize),
      std::make_reverse_iterator(kEmbeddedDictionaryReversed));
  return ::fmemopen(const_cast<unsigned char*>(bytes.data()), bytes.size(), "rb");
}

std::FILE* openRegular(const std::string& path) {
  const platform::RegularFile opened = platform::openRegularFile(path);
  return opened.status == platform::RegularFileStatus::Opened ? opened.file : nullptr;
}

std::string dictionaryBase(const WrtState& state) { return state.dictionaryDirectory + "./"; }

std::FILE* openDictionaryFile(const std::string& path) {
  if (path.find('\0') != std::string::npos) return nullptr;  // no file has such a name
  if (std::FILE* file = openRegular(path)) return file;
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return nullptr;
  for (const std::string& entry : platform::listDirectory(directory, "*")) {
    if (entry.size() == name.size() && startsWithIgnoringAsciiCase(entry, name)) return openRegular(directory + entry);
  }
  // The built-in dictionary needs no file: the program's own copy serves
  // where none is found.
  if (namesEmbeddedDictionary(path)) return openEmbeddedDictionary();
  return nullptr;
}

CharsetLineResult readCharsetLine(const WrtState& state, std::FILE* file, std::int32_t& end,
                                  std::int32_t* indexTable, std::int32_t* charTable,
                                  std::uint8_t* marks) {
  CharsetLineResult result;
  int position = 1;  // within this line
  for (int c; (c = std::fgetc(file)) != EOF; ++position) {
    if (c <= 32) {
      if (c == 13) std::fgetc(file);
      break;
    }
    if (end > kMaxCharsetLetters) {
      result.tooLong = true;
      continue;
    }
    charTable[end] = c;
    indexTable[c] = end;
    ++end;
    if (marks) marks[c] = 1;
    result.score += static_cast<std::int64_t>(state.byteCounts[c]) * (101 - position);
  }
  return result;
}

void skipLine(std::FILE* file) {
  for (int c; (c = std::fgetc(file)) != EOF;) {
    if (c < 32) {
      if (c == 13) std::fgetc(file);
      return;
    }
  }
}

bool loadDictionaries(WrtState& state, const std::string* mainPath, const std::string* shortPath,
                      bool chooseCharset) {
  freeWords(state);
  std::fill(state.wordHashTable.begin(), state.wordHashTable.end(), 0);
  clearCharsetTables(state);
  if (!chooseCharset && (state.selectedCharset < 0 || state.selectedCharset >= kCharsetCount)) {
    // Only a damaged stream names another charset.
    reportNotice(state.observer, NoticeCode::BadHeaderCharset, std::string(), state.selectedCharset);
    state.selectedCharset = 0;
    return false;
  }

  if (!mainPath && !shortPath) {
    buildCodeAlphabet(state);
    return true;
  }
  if (!mainPath) {
    mainPath = shortPath;
    shortPath = nullptr;
  }
  if (!(state.wrtOptions & kUseDictionary)) {
    buildCodeAlphabet(state);
    return true;
  }

  std::FILE* mainFile = openForLoad(state, *mainPath);
  if (!mainFile) return false;
  std::fseek(mainFile, 0, SEEK_END);
  const long mainSize = std::ftell(mainFile);
  std::fseek(mainFile, 0, SEEK_SET);

  skipHeaderInteger(mainFile);
  skipLine(mainFile);
  for (int k = 0; k < kCharsetCount; ++k) state.upperEnd[k] = state.lowerEnd[k] = 1;
  std::int64_t scores[kCharsetCount] = {};
  if (!readCharsets(state, mainFile, scores)) {
    reportLongCharset(state, *mainPath);
    std::fclose(mainFile);
    return false;
  }

  if (chooseCharset) {
    int best = 0;
    for (int k = 1; k <= 4; ++k)
      if (scores[k] > scores[best]) best = k;
    if (scores[best] == 0 && state.lowerEnd[5] > 1) best = 5;
    state.selectedCharset = best;
  }
  if (!checkCharsets(state, *mainPath, *mainPath)) {
    std::fclose(mainFile);
    return false;
  }

  try {
    state.wordStore.assign(2 * static_cast<std::size_t>(mainSize > 0 ? mainSize : 0), 0);
  } catch (const std::bad_alloc&) {
    buildCodeAlphabet(state);
    std::fclose(mainFile);
    return true;
  }
  state.wordCount = 1;

  std::size_t storePosition = 0;
  if (shortPath) {
    std::FILE* shortFile = openForLoad(state, *shortPath);
    if (!shortFile) {
      std::fclose(mainFile);
      return false;
    }
    skipLine(shortFile);
    bool ok = readCharsets(state, shortFile, nullptr);
    if (!ok) reportLongCharset(state, *shortPath);
    ok = ok && checkCharsets(state, *shortPath, *mainPath);
    if (ok) {
      buildCodeAlphabet(state);
      ok = state.wordArraysAllocated;
    }
    if (ok) {
      const ReadWordsResult read = readWords(state, shortFile, storePosition, state.maxWords);
      storePosition = read.storePosition;
      if (read.wordTooLong) {
        reportLongWord(state, *shortPath);
        ok = false;
      }
    }
    std::fclose(shortFile);
    if (!ok) {
      std::fclose(mainFile);
      return false;
    }
  } else {
    buildCodeAlphabet(state);
    if (!state.wordArraysAllocated) {
      std::fclose(mainFile);
      return false;
    }
  }

  const ReadWordsResult read = readWords(state, mainFile, storePosition, state.maxWords);
  if (read.wordTooLong) {
    reportLongWord(state, *mainPath);
    std::fclose(mainFile);
    return false;
  }
  if (chooseCharset && state.selectedCharset == 5) clearCharsetTables(state);
  std::fclose(mainFile);
  return true;
}

}  // namespace lomix
