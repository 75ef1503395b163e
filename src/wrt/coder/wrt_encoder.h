// The WRT body encoder: rewrites a text as the body of a WRT stream. Words
// (runs of letters) become the one- to three-byte codes of dictionary words,
// whole or as a dictionary prefix or suffix plus letters, or stay letters;
// capitalised and all-capital words get a marker byte and are coded in lower
// case; reserved bytes of the text go behind the escape byte; with
// punctuationSpacing a space plus a marker separates words from punctuation.
//
// Reads wrtOptions, selectedCharset, the charset tables, the code alphabet and
// the word tables of the loaded dictionaries; on a byte that breaks the two-byte UTF-8
// folding it clears latin1FromUtf8 there and asks for a restart. The word
// buffer and the case and character trackers belong to one pass.
#pragma once

#include <cstdint>
#include <cstdio>

#include "wrt/dictionary/wrt_state.h"

namespace lomix {

class WrtEncoder {
 public:
  explicit WrtEncoder(WrtState& state) : state_(state), dictionaries_(state.dictionaries) {}

  // Encodes `input` from its current position to its end into `output`.
  // Ends early without writing more when wrtCorrupted is set, or when it has
  // requested a restart without UTF-8 folding.
  void encodeBody(std::FILE* input, std::FILE* output);

  // True when the pass ended at a byte that broke the UTF-8 folding: the
  // file is to be encoded again from its start, without the folding.
  bool restartRequested() const { return restartRequested_; }

 private:
  static constexpr int kEndOfInput = -1;
  static constexpr int kMaxWordLetters = 1023;

  int readChar();
  void codeWord();
  void writeCode(int number);
  void writeLetters(const std::uint8_t* letters, int count);
  void writePunctuation(int c, int next);
  void put(int byte) { std::fputc(byte, output_); }
  bool isLower(int c) const;
  bool isUpper(int c) const;
  void appendLetter(int c);

  WrtState& state_;
  const LoadedDictionaries& dictionaries_;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  std::uint8_t wordBuffer_[kMaxWordLetters + 1] = {};
  unsigned wordFill_ = 0;  // letters in wordBuffer_
  bool restartRequested_ = false;
  int wordCase_ = 0;  // 0 lower case, 1 capitalised, 2 capitals
  int lastChar_ = 0;
};

}  // namespace lomix
