// The numbered word list of the loaded dictionaries: storing words (with the
// three-probe hash table that drops duplicates), looking them up, the code
// alphabet and the layout that turns a word number into one to three code
// bytes. The tables live in LoadedDictionaries; the lookups read nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "wrt/dictionary/wrt_state.h"

namespace lomix {

// Hash of a word: h = h * 23 + byte over the bytes (32-bit, wrapping), low
// 21 bits. Always below 2^21.
std::uint32_t wordHash(const std::uint8_t* bytes, int length);

// The number of the stored word equal to the `length` bytes, or 0 for none.
// Probes the same three slots as adding a word; numbers above maxWords count
// as none, and so does any length above 255.
int findWord(const LoadedDictionaries& dictionaries, const std::uint8_t* bytes, int length);

// Releases wordText, wordLength and wordStore; wordCount becomes 0.
void freeWords(WrtState& state);

// Builds reservedByte, codeByteAllowed, codeBytes and codeIndex from
// wrtOptions, selectedCharset and the charset tables. With useDictionary it
// also sets maxWords and allocates wordText and
// wordLength (wordArraysAllocated tells whether that worked).
void buildCodeAlphabet(WrtState& state);

// Outcome of readWords.
struct ReadWordsResult {
  std::size_t storePosition = 0;  // store position after the last word stored
  bool wordTooLong = false;       // a word of more than 255 bytes stopped the reading
  int lines = 0;                  // word lines read, duplicates and empty lines included
  bool tooManyLines = false;      // `lineLimit` lines were read before the reading ended
};

// Reads word lines from the file's current position into wordStore (from
// `storePosition` on, growing the store as needed), numbering them from
// wordCount on. Stops at the end of the file, when the word numbered
// maxWords has been stored, or when `limit` words have been numbered in this
// call. A word ended by the end of the file is not stored. With
// selectedCharset 5 the letters of charset 0 are converted to charset 5 as
// they are read. Stops, with tooManyLines, before a line past `lineLimit`
// (every line takes store room, numbered or not). Requires the word arrays
// (buildCodeAlphabet).
ReadWordsResult readWords(WrtState& state, std::FILE* file, std::size_t storePosition, int limit,
                          int lineLimit = std::numeric_limits<int>::max());

// Number of words the decoder may refer to: wordCount when the cap ended the
// reading, otherwise wordCount - 1; 0 with no dictionary.
int loadedWordCount(const LoadedDictionaries& dictionaries);

// Text (NUL-terminated) and length (modulo 256) of stored word n, 1 <= n <=
// maxWords; null / 0 when there is no such entry.
const std::uint8_t* wordBytes(const LoadedDictionaries& dictionaries, int n);
int wordLengthOf(const LoadedDictionaries& dictionaries, int n);

// Code bytes of word number n by the code layout of word_code.h. Returns how
// many were written to `out`; 0 for a number outside 1..kMaxWords.
int encodeWordNumber(const LoadedDictionaries& dictionaries, int n, std::uint8_t out[3]);

// A letter of charset 0 written in charset s (dictionary words and the word
// buffer hold charset-0 letters): the letter at the same position of charset
// s's lower- or upper-case line; other bytes, and every byte when s is 0, stay.
inline int fromCharsetZero(const LoadedDictionaries& dictionaries, int x, int s) {
  if (s <= 0) return x;
  if (const int p = dictionaries.lowerIndex[0][x]; p > 0) return dictionaries.lowerChar[s][p];
  if (const int q = dictionaries.upperIndex[0][x]; q > 0) return dictionaries.upperChar[s][q];
  return x;
}

}  // namespace lomix
