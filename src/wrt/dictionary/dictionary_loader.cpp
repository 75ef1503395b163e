/*
 * Loads up to two dictionaries into the run's WrtState: the charset tables first, then the words.
 * loadDictionaries clears what an earlier load left, reads the main file's charsets, settles the
 * selected charset, adds the short file's charsets and words, and reads the main file's words
 * last. Encoding lets the byte counts choose the charset, while decoding uses the one already set
 * from the stream header. Files are found by openDictionaryFile, which falls back to the built-in
 * dictionary. A false result means that the tables may be partly filled and must not be used for
 * coding.
 */
#include "wrt/dictionary/dictionary_loader.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <new>
#include <vector>

#include "platform/file_handle.h"
#include "platform/platform.h"
#include "platform/regular_file.h"
#include "report/report.h"
#include "wrt/dictionary/dictionary_names.h"
#include "wrt/dictionary/embedded_dictionary.h"
#include "wrt/dictionary/word_tables.h"

namespace lomix {

namespace {

// The header's integer, read as formatted decimal input does: white space
// (line ends included) skipped, an optional sign, digits. Its value is not used.
void skipHeaderInteger(std::FILE* file) {
  int c;
  do {
    c = platform::readByte(file);
  } while (c == ' ' || (c >= '\t' && c <= '\r'));
  if (c == '+' || c == '-') c = platform::readByte(file);
  while (c >= '0' && c <= '9') c = platform::readByte(file);
  // The byte that ended the number goes back, because it may be the line end. Otherwise the
  // skipLine that follows would swallow the first charset line.
  if (c != EOF) std::ungetc(c, file);
}

void clearCharsetTables(WrtState& state) {
  LoadedDictionaries& tables = state.dictionaries;
  // Zero marks a byte as no letter. The end positions are not touched here; loadInto resets them
  // before it reads charset lines.
  for (int k = 0; k < kCharsetCount; ++k) {
    std::fill(std::begin(tables.lowerIndex[k]), std::end(tables.lowerIndex[k]), 0);
    std::fill(std::begin(tables.upperIndex[k]), std::end(tables.upperIndex[k]), 0);
    std::fill(std::begin(tables.lowerChar[k]), std::end(tables.lowerChar[k]), 0);
    std::fill(std::begin(tables.upperChar[k]), std::end(tables.upperChar[k]), 0);
  }
}

// Reads the twelve charset lines of a file into the tables (continuing at
// upperEnd/lowerEnd) and adds each charset's score to `scores`. False when a
// line holds more letters than the tables take.
bool readCharsets(WrtState& state, std::FILE* file, std::int64_t* scores) {
  LoadedDictionaries& tables = state.dictionaries;
  bool fits = true;
  // Each charset has its capitals line before its small letters line. Reading goes on after a line
  // that is too long, so the result covers the whole block.
  for (int k = 0; k < kCharsetCount; ++k) {
    const CharsetLineResult upper =
        readCharsetLine(state, file, tables.upperEnd[k], tables.upperIndex[k], tables.upperChar[k]);
    const CharsetLineResult lower =
        readCharsetLine(state, file, tables.lowerEnd[k], tables.lowerIndex[k], tables.lowerChar[k]);
    if (scores) scores[k] += upper.score + lower.score;
    if (upper.tooLong || lower.tooLong) fits = false;
  }
  return fits;
}

// The two checks of equal charset line lengths; prints the message and
// returns false on a mismatch.
bool checkCharsets(const WrtState& state, const std::string& firstPath, const std::string& mainPath) {
  // A slot number pairs a capital with its small letter, and a letter with its charset 0 form.
  // Lists of unequal length would leave letters without a partner.
  if (state.dictionaries.upperEnd[0] != state.dictionaries.lowerEnd[0]) {
    reportNotice(state.observer, NoticeCode::FirstCharsetMismatch, firstPath);
    return false;
  }
  const int s = state.dictionaries.selectedCharset;
  if (state.dictionaries.upperEnd[s] != state.dictionaries.lowerEnd[s] ||
      state.dictionaries.lowerEnd[s] != state.dictionaries.lowerEnd[0]) {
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

// Opens a dictionary for loading; null, after the notice, when it cannot be
// opened or is larger than a dictionary may be.
std::FILE* openForLoad(WrtState& state, const std::string& path) {
  // On success the caller owns the file and must close it. A path above the length limit is
  // treated like a file that cannot be opened.
  std::FILE* file =
      path.size() <= kMaxDictionaryPath ? openDictionaryFile(path, &state.catalogue.directoryListing) : nullptr;
  if (!file) {
    reportNotice(state.observer, NoticeCode::DictionaryNotOpened, path);
    return nullptr;
  }
  const long long size = platform::fileSize(file);
  // Back to the start, so that reading begins at the header whatever position measuring the size
  // left.
  std::fseek(file, 0, SEEK_SET);
  if (size < 0 || size > kMaxDictionaryBytes) {
    reportNotice(state.observer, NoticeCode::DictionaryTooLarge, path, kMaxDictionaryBytes, kMaxDictionaryLines);
    std::fclose(file);
    return nullptr;
  }
  return file;
}

void reportTooManyLines(const WrtState& state, const std::string& path) {
  reportNotice(state.observer, NoticeCode::DictionaryTooLarge, path, kMaxDictionaryBytes, kMaxDictionaryLines);
}

}  // namespace

bool startsWithIgnoringAsciiCase(const std::string& text, const std::string& prefix) {
  // An empty prefix matches every text. Bytes outside A to Z have to match exactly.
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
  // Equal lengths turn the prefix test into a comparison of the whole name. The directory part
  // plays no role.
  return name.size() == embedded.size() && startsWithIgnoringAsciiCase(name, embedded);
}

std::FILE* openEmbeddedDictionary() {
  // Read only ("rb"): fmemopen never writes through the pointer.
  return ::fmemopen(const_cast<unsigned char*>(kEmbeddedDictionary), kEmbeddedDictionarySize, "rb");
}

std::FILE* openRegular(const std::string& path) {
  const platform::RegularFile opened = platform::openRegularFile(path, platform::LastLink::Refuse);
  return opened.status == platform::RegularFileStatus::Opened ? opened.file : nullptr;
}

std::string dictionaryBase(const WrtState& state) { return dictionaryBase(state.dictionaryDirectory); }

// The exact path is tried first, then the similar names of the same directory, and the built-in
// copy last, so a dictionary file that can be opened takes precedence over the built-in one. The
// caller closes the result.
std::FILE* openDictionaryFile(const std::string& path, DirectoryListing* listing) {
  if (path.find('\0') != std::string::npos) return nullptr;  // no file has such a name
  if (std::FILE* file = openRegular(path)) return file;
  const std::size_t slash = path.rfind('/');
  // The directory keeps its trailing slash, so an entry can be appended directly; for a path
  // without a slash it is empty.
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return nullptr;
  // Stands in for the listing when the caller passes none, and lasts for this call only.
  DirectoryListing once;
  for (const std::string& entry : (listing ? *listing : once).namesLike(directory, name)) {
    if (entry == name) continue;  // tried above
    if (std::FILE* file = openRegular(directory + entry)) return file;
  }
  // The built-in dictionary needs no file: the program's own copy serves
  // where none is found.
  if (namesEmbeddedDictionary(path)) return openEmbeddedDictionary();
  return nullptr;
}

CharsetLineResult readCharsetLine(const WrtState& state, std::FILE* file, std::int32_t& end, std::int32_t* indexTable,
                                  std::int32_t* charTable, std::uint8_t* marks) {
  CharsetLineResult result;
  int position = 1;  // within this line
  for (int c; (c = platform::readByte(file)) != EOF; ++position) {
    if (c <= 32) {
      // Takes the line feed that follows a carriage return, so the next line starts at its first
      // letter.
      if (c == 13) platform::readByte(file);
      break;
    }
    // Slots run from 1 to kMaxCharsetLetters. Surplus letters are still read, though not stored,
    // so that the next call starts on the next line.
    if (end > kMaxCharsetLetters) {
      result.tooLong = true;
      continue;
    }
    charTable[end] = c;
    indexTable[c] = end;
    ++end;
    if (marks) marks[c] = 1;
    // Letters early in the line weigh more: the first counts 100 times its byte count, the second
    // 99 times. A letter at position 3 that occurs 7 times in the text adds 7 * 98 = 686.
    result.score += static_cast<std::int64_t>(state.choice.byteCounts[c]) * (101 - position);
  }
  return result;
}

void skipLine(std::FILE* file) {
  for (int c; (c = platform::readByte(file)) != EOF;) {
    // Unlike in readCharsetLine, a space does not end the line here, so header text with spaces is
    // skipped whole.
    if (c < 32) {
      if (c == 13) platform::readByte(file);
      return;
    }
  }
}

namespace {

bool loadInto(WrtState& state, const std::string* mainPath, const std::string* shortPath, bool chooseCharset);

}  // namespace

bool loadDictionaries(WrtState& state, const std::string* mainPath, const std::string* shortPath, bool chooseCharset) {
  const bool loaded = loadInto(state, mainPath, shortPath, chooseCharset);
  // Runs after a failed load too, as memory may have been taken before the failure.
  state.noteDictionaryBytes();
  return loaded;
}

namespace {

bool loadInto(WrtState& state, const std::string* mainPath, const std::string* shortPath, bool chooseCharset) {
  // Everything from an earlier load goes before the first check that can fail, so a failed load
  // does not leave the previous file's words in use.
  freeWords(state);
  std::fill(state.dictionaries.wordHashTable.begin(), state.dictionaries.wordHashTable.end(), 0);
  clearCharsetTables(state);
  if (!chooseCharset &&
      (state.dictionaries.selectedCharset < 0 || state.dictionaries.selectedCharset >= kCharsetCount)) {
    // Only a damaged stream names another charset.
    reportNotice(state.observer, NoticeCode::BadHeaderCharset, std::string(), state.dictionaries.selectedCharset);
    state.dictionaries.selectedCharset = 0;
    return false;
  }

  // With no dictionary the code alphabet is still needed. The charset tables stay empty, so the
  // encoder sees only ASCII letters as letters.
  if (!mainPath && !shortPath) {
    buildCodeAlphabet(state);
    return true;
  }
  // A short dictionary on its own takes the main one's place, so the code below can count on a
  // main file.
  if (!mainPath) {
    mainPath = shortPath;
    shortPath = nullptr;
  }
  if (!(state.choice.wrtOptions & kUseDictionary)) {
    buildCodeAlphabet(state);
    return true;
  }

  // Stays open while the short dictionary is read, because its words come last. Each return from
  // here on has to close it.
  std::FILE* mainFile = openForLoad(state, *mainPath);
  if (!mainFile) return false;

  skipHeaderInteger(mainFile);
  skipLine(mainFile);
  // Filling starts at slot 1, since index 0 means no letter. The short file's charset lines later
  // continue from the ends reached here.
  for (int k = 0; k < kCharsetCount; ++k) state.dictionaries.upperEnd[k] = state.dictionaries.lowerEnd[k] = 1;
  std::int64_t scores[kCharsetCount] = {};
  if (!readCharsets(state, mainFile, scores)) {
    reportLongCharset(state, *mainPath);
    std::fclose(mainFile);
    return false;
  }

  if (chooseCharset) {
    int best = 0;
    // Only a strictly higher score replaces the best, so a tie keeps the lower number: scores of
    // 0, 40, 40, 0, 0 choose charset 1. Charset 5 does not compete by score; it is taken when the
    // best score is 0 and its small letters line is not empty.
    for (int k = 1; k <= 4; ++k)
      if (scores[k] > scores[best]) best = k;
    if (scores[best] == 0 && state.dictionaries.lowerEnd[5] > 1) best = 5;
    state.dictionaries.selectedCharset = best;
  }
  if (!checkCharsets(state, *mainPath, *mainPath)) {
    std::fclose(mainFile);
    return false;
  }

  // The word store grows with what is read (readWords), within the bounds.
  state.dictionaries.wordStore.clear();
  // Number 0 is left free because findWord returns it for a word that is not found.
  state.dictionaries.wordCount = 1;

  std::size_t storePosition = 0;
  int linesRead = 0;
  // The short dictionary's words are read before the main one's. Encoding and decoding must load
  // in the same order, or a word number would name different words on the two sides.
  if (shortPath) {
    std::FILE* shortFile = openForLoad(state, *shortPath);
    if (!shortFile) {
      std::fclose(mainFile);
      return false;
    }
    skipLine(shortFile);
    // No scores are collected, as the charset is already settled. The lengths are checked again
    // because these lines extend the tables.
    bool ok = readCharsets(state, shortFile, nullptr);
    if (!ok) reportLongCharset(state, *shortPath);
    ok = ok && checkCharsets(state, *shortPath, *mainPath);
    if (ok) {
      // Built once the letters of both files are in the tables, and before readWords, which needs
      // the word arrays and the maxWords limit.
      buildCodeAlphabet(state);
      ok = state.dictionaries.wordArraysAllocated;
    }
    if (ok) {
      const ReadWordsResult read =
          readWords(state, shortFile, storePosition, state.dictionaries.maxWords, kMaxDictionaryLines);
      storePosition = read.storePosition;
      linesRead = read.lines;
      if (read.wordTooLong) {
        reportLongWord(state, *shortPath);
        ok = false;
      } else if (read.tooManyLines) {
        reportTooManyLines(state, *shortPath);
        ok = false;
      }
    }
    std::fclose(shortFile);
    if (!ok) {
      std::fclose(mainFile);
      return false;
    }
  } else {
    // Without a short dictionary the tables are already complete, so the alphabet can be built at
    // once.
    buildCodeAlphabet(state);
    if (!state.dictionaries.wordArraysAllocated) {
      std::fclose(mainFile);
      return false;
    }
  }

  // Words continue in the store where the short dictionary stopped. The line limit covers both
  // files together: after 1000 lines of the short one, the main one may have 1000 fewer.
  const ReadWordsResult read =
      readWords(state, mainFile, storePosition, state.dictionaries.maxWords, kMaxDictionaryLines - linesRead);
  if (read.wordTooLong || read.tooManyLines) {
    if (read.wordTooLong)
      reportLongWord(state, *mainPath);
    else
      reportTooManyLines(state, *mainPath);
    std::fclose(mainFile);
    return false;
  }
  // When encoding chose charset 5, the tables are emptied once the words are read. isLower and
  // isUpper then accept ASCII letters only, and other bytes end a word.
  if (chooseCharset && state.dictionaries.selectedCharset == 5) clearCharsetTables(state);
  std::fclose(mainFile);
  return true;
}

}  // namespace

}  // namespace lomix
