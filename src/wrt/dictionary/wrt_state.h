// The state of the word-replacing text transform for one run: dictionary and
// charset tables, the code alphabet, the found dictionaries and their probe
// words, the text test's results and the coder's working fields. It lives for
// the whole run and is shared by every file of it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lomix/lomix.h"

namespace lomix {

// Bits of wrtOptions.
enum WrtOption : std::uint32_t {
  kLatin1FromUtf8 = 0x1,
  kCapitalCoding = 0x4,
  kPunctuationSpacing = 0x8,
  kTextMode = 0x40,
  kUseDictionary = 0x80,
  kPartialMatches = 0x400,
};

// Marker bytes of the WRT body.
enum WrtMarker : int {
  kCaseEndMark = 6,
  kCapitalsMark = 7,
  kDropSpaceMark = 8,
  kEscapeMark = 12,
  kReservedByte14 = 14,
  kCapitalMark = 64,
};

inline constexpr int kCharsetCount = 6;
inline constexpr int kMaxWords = 44880;
inline constexpr int kMaxDictionaries = 255;
inline constexpr int kWordHashBits = 21;

struct WrtState {
  WrtState();

  // Directory prefix of every dictionary path (path = dictionaryDirectory +
  // "./" + name). Empty (the default, platform::programDirectory()): the
  // current directory. When not empty it ends with '/'.
  std::string dictionaryDirectory;

  // Receives the notices of loading, scanning and decoding (may be null).
  Observer* observer = nullptr;

  // --- Word tables -------------------------------------------------------
  int wordCount = 0;                 // number the next stored word gets (from 1)
  std::vector<std::int32_t> wordText;   // offset of word n in wordStore, -1 for none
  std::vector<std::uint8_t> wordLength; // length of word n modulo 256
  std::vector<std::uint8_t> wordStore;  // NUL-terminated word texts, 4-byte aligned
  bool wordArraysAllocated = false;     // wordText/wordLength exist (see buildCodeAlphabet)
  bool wordCapReached = false;          // reading stopped at maxWords (see loadedWordCount)
  std::vector<std::int32_t> wordHashTable;  // 2^21 slots: word number or 0

  // --- Charsets (k = 0..5, positions from 1) -----------------------------
  std::int32_t lowerIndex[kCharsetCount][256] = {};
  std::int32_t upperIndex[kCharsetCount][256] = {};
  std::int32_t lowerChar[kCharsetCount][256] = {};
  std::int32_t upperChar[kCharsetCount][256] = {};
  std::int32_t upperEnd[kCharsetCount] = {};
  std::int32_t lowerEnd[kCharsetCount] = {};
  int selectedCharset = 0;

  // --- Code alphabet ------------------------------------------------------
  std::int32_t reservedByte[256] = {};
  std::int32_t codeByteAllowed[256] = {};
  std::int32_t codeBytes[256] = {};
  std::int32_t codeIndex[256] = {};
  int maxWords = kMaxWords;
  // Code layout: one-byte codes (and values of a final byte), values of a
  // middle byte, first lead position of three-byte codes, words per
  // three-byte lead byte. Set again by buildCodeAlphabet.
  int finalCodeValues = 80;
  int middleCodeValues = 32;
  int threeByteLeadStart = 112;
  int wordsPerThreeByteLead = 2560;

  // --- Text test ----------------------------------------------------------
  std::int32_t byteCounts[256] = {};
  std::int32_t dictionaryHits[kMaxDictionaries] = {};
  int chosenHits = 0;
  int mainSuffixLength = 0;
  int shortSuffixLength = 0;
  int mainChoice = 0;
  int shortChoice = 0;
  int previousShortChoice = -1;
  std::uint32_t wrtOptions = 0;

  // --- Dictionary scan ----------------------------------------------------
  int dictionaryCount = 0;
  std::vector<std::string> dictionaryNames;  // lowered names, by scan index
  std::uint8_t dictionaryLetter[256] = {};
  std::multimap<std::string, std::int32_t> probeWords;
  // The scan counts the built-in dictionary as found even without its file
  // (it is then read from the program's own copy).
  bool builtInWithoutFile = false;

  // --- Coder --------------------------------------------------------------
  bool restartRequested = false;
  int headerLowBits = 3;
  int wordFill = 0;
  int affixLengthFloor = 5;
  bool wrtCorrupted = false;

  // Decoder (see the WRT decoder for the meaning of each field).
  int decodePhase = 0;
  int lookahead = -1;
  int bodyLength = 0;
  int bodyBytesRead = 0;
  std::uint8_t outputBuffer[1024] = {};
  int outLength = 0;
  int outRead = 0;
  bool heldSpace = false;
  bool capitalizeNext = false;
  bool capitalsMode = false;
  std::uint8_t decodedWord[1024] = {};
};

}  // namespace lomix
