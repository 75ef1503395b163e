/*
 * Turns a text into the body of a WRT stream in one pass. encodeBody takes characters from
 * readChar, gathers letters in wordBuffer_, and has codeWord write a finished word as a dictionary
 * code, as letters, or as a mix of both. The buffer holds letters in their charset 0 form, the
 * form in which words are looked up; writeLetters maps them back to the selected charset. The
 * dictionaries must be loaded first, since their tables decide what counts as a letter and which
 * bytes are reserved.
 */
#include "wrt/coder/wrt_encoder.h"

#include "platform/file_handle.h"
#include "wrt/dictionary/word_code.h"
#include "wrt/dictionary/word_tables.h"

namespace lomix {

namespace {

bool isAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool WrtEncoder::isLower(int c) const {
  // Table slots are numbered from 1, so index 0 means that the byte is no letter of this charset.
  // c indexes the table and must be 0 to 255, never kEndOfInput.
  return (c >= 'a' && c <= 'z') || dictionaries_.lowerIndex[dictionaries_.selectedCharset][c] > 0;
}

bool WrtEncoder::isUpper(int c) const {
  return (c >= 'A' && c <= 'Z') || dictionaries_.upperIndex[dictionaries_.selectedCharset][c] > 0;
}

int WrtEncoder::readChar() {
  const int x = platform::readByte(input_);
  if (x == EOF) return kEndOfInput;
  if (x >= 128 && (state_.choice.wrtOptions & kLatin1FromUtf8)) {
    if (x == 0xC2 || x == 0xC3) {
      const int y = platform::readByte(input_);
      // C2 gives the second byte itself and C3 adds 64: C3 A9 becomes 64 + 0xA9 = 0xE9.
      if (y >= 0x80 && y <= 0xBF) return (x - 0xC2) * 64 + y;
    }
    // Not the two-byte form of 0x80..0xFF: start again without folding.
    state_.choice.wrtOptions &= ~static_cast<std::uint32_t>(kLatin1FromUtf8);
    // The pass ends as if at the end of the input; this flag is how callers tell the two apart.
    restartRequested_ = true;
    return kEndOfInput;
  }
  return x;
}

void WrtEncoder::appendLetter(int c) {
  wordBuffer_[wordFill_++] = static_cast<std::uint8_t>(c);
  // Flushing at 1023 letters keeps the buffer within bounds; the rest of a longer run is coded as
  // a new word.
  if (wordFill_ == kMaxWordLetters) codeWord();
}

void WrtEncoder::encodeBody(std::FILE* input, std::FILE* output) {
  input_ = input;
  output_ = output;
  const bool capitalCoding = (state_.choice.wrtOptions & kCapitalCoding) != 0;
  const int s = dictionaries_.selectedCharset;
  wordFill_ = 0;
  wordCase_ = 0;
  lastChar_ = 0;
  int currentChar = readChar();
  while (currentChar != kEndOfInput) {
    if (state_.wrtCorrupted) return;
    int c = currentChar;
    if (dictionaries_.reservedByte[c]) {
      codeWord();
      put(kEscapeMark);
      put(c);
      lastChar_ = c;
      currentChar = readChar();
    } else if (isLower(c)) {
      if (s > 0 && dictionaries_.lowerIndex[s][c] > 0) c = dictionaries_.lowerChar[0][dictionaries_.lowerIndex[s][c]];
      // A small letter after two or more capitals ends the word: "ABc" is written as the capitals
      // marker with "ab", the case-end mark, and then a new word "c".
      if (wordFill_ > 0 && wordCase_ == 2) {
        codeWord();
        if (capitalCoding) put(kCaseEndMark);
        wordBuffer_[0] = static_cast<std::uint8_t>(c);
        wordFill_ = 1;
        wordCase_ = 0;
      } else {
        if (wordFill_ == 0) wordCase_ = 0;
        appendLetter(c);
      }
      lastChar_ = c;
      currentChar = readChar();
    } else if (isUpper(c)) {
      if (s > 0 && dictionaries_.upperIndex[s][c] > 0) c = dictionaries_.upperChar[0][dictionaries_.upperIndex[s][c]];
      if (wordFill_ == 0) {
        wordCase_ = 1;
        appendLetter(c);
      } else if (wordCase_ == 1 && wordFill_ == 1) {
        // A second capital right after the first turns a capitalised word into an all-capitals
        // one. A capital after small letters, as in "abC", starts a new word instead.
        wordCase_ = 2;
        appendLetter(c);
      } else if (wordCase_ == 2) {
        appendLetter(c);
      } else {
        codeWord();
        wordBuffer_[0] = static_cast<std::uint8_t>(c);
        wordFill_ = 1;
        wordCase_ = 1;
      }
      lastChar_ = c;
      currentChar = readChar();
    } else {
      codeWord();
      // Spacing depends on the following character, so it is read before c is written.
      const int next = readChar();
      if (restartRequested_) return;
      writePunctuation(c, next);
      lastChar_ = c;
      currentChar = next;
    }
  }
  if (restartRequested_) return;
  codeWord();
}

void WrtEncoder::writePunctuation(int c, int next) {
  if ((state_.choice.wrtOptions & kPunctuationSpacing) && c > 32) {
    // "word," becomes the word, a space, the drop-space mark and the comma, so the word is
    // followed by a space as it would be in running text. At the end of the input the comma goes
    // out alone.
    if (isAsciiLetter(lastChar_)) {
      if (next != kEndOfInput) {
        put(' ');
        put(kDropSpaceMark);
      }
      put(c);
    } else if (next >= 'a' && next <= 'z') {
      put(c);
      put(kCaseEndMark);
      put(' ');
    } else {
      put(c);
    }
  } else {
    put(c);
  }
}

void WrtEncoder::codeWord() {
  const int n = static_cast<int>(wordFill_);
  if (n == 0) return;
  // Emptied before any of the returns below; n keeps the length for the rest of the method.
  wordFill_ = 0;
  const std::uint32_t options = state_.choice.wrtOptions;
  int marker = -1;
  if ((options & kCapitalCoding) && wordCase_ != 0) {
    marker = wordCase_ == 1 ? kCapitalMark : kCapitalsMark;
    // A capitalised word has just its first letter lowered, an all-capitals word has all n.
    // Without kCapitalCoding the word is looked up in the case it has.
    const int lowered = wordCase_ == 1 ? 1 : n;
    for (int i = 0; i < lowered; ++i) {
      const int x = wordBuffer_[i];
      if (x >= 'A' && x <= 'Z')
        wordBuffer_[i] = static_cast<std::uint8_t>(x + 32);
      else if (const int p = dictionaries_.upperIndex[0][x]; p > 0)
        wordBuffer_[i] = static_cast<std::uint8_t>(dictionaries_.lowerChar[0][p]);
    }
  }
  auto putMarker = [&] {
    if (marker >= 0) put(marker);
  };

  if (options & kUseDictionary) {
    if (const int w = findWord(dictionaries_, wordBuffer_, n)) {
      putMarker();
      writeCode(w);
      return;
    }
    if (options & kPartialMatches) {
      const int floor = state_.choice.affixLengthFloor;
      int prefix = 0, prefixLength = 0;
      // The last hit wins, so the longest prefix is kept. With a floor of 5 and 9 letters, lengths
      // 6, 7 and 8 are tried.
      for (int length = floor + 1; length < n; ++length) {
        if (const int w = findWord(dictionaries_, wordBuffer_, length)) {
          prefix = w;
          prefixLength = length;
        }
      }
      if (prefix) {
        putMarker();
        writeCode(prefix);
        writeLetters(wordBuffer_ + prefixLength, n - prefixLength);
        return;
      }
      // Suffixes are tried only when no prefix matched, longest first, so the first hit can be
      // taken at once.
      for (int length = n - 1; length > floor; --length) {
        if (const int w = findWord(dictionaries_, wordBuffer_ + (n - length), length)) {
          putMarker();
          writeLetters(wordBuffer_, n - length);
          writeCode(w);
          return;
        }
      }
    }
  }
  putMarker();
  writeLetters(wordBuffer_, n);
}

void WrtEncoder::writeCode(int number) {
  std::uint8_t code[3];
  const int count = encodeWordNumber(dictionaries_, number, code);
  for (int i = 0; i < count; ++i) put(code[i]);
}

void WrtEncoder::writeLetters(const std::uint8_t* letters, int count) {
  const int s = dictionaries_.selectedCharset;
  for (int i = 0; i < count; ++i) {
    put(fromCharsetZero(dictionaries_, letters[i], s));
  }
}

}  // namespace lomix
