// The state of the word-replacing text transform, in three parts by who
// writes them:
// - LoadedDictionaries: the word tables, charsets and code alphabet, written
//   by the dictionary loader (and the charset lines also by the scan), read
//   only by the encoder and the decoder;
// - DictionaryCatalogue: what the scan of the dictionary directory finds;
// - FileChoice: what the text test (or, decoding, the stream header) decides
//   for one file: the options and the dictionaries.
// WrtState holds one of each for a whole run, shared by every file of it; the
// encoder's and decoder's working state lives in their own classes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "lomix/lomix.h"
#include "platform/zeroed_allocator.h"
#include "wrt/dictionary/directory_listing.h"
#include "wrt/dictionary/word_code.h"

namespace lomix {

// Bits of wrtOptions, the option word of one file.
enum WrtOption : std::uint32_t {
  kLatin1FromUtf8 = 0x1,      // two-byte UTF-8 of 0x80..0xFF is read as one byte
  kSpareOption1 = 0x2,        // has a header bit; never set by this system
  kCapitalCoding = 0x4,       // capitalised and all-capital words get a marker
  kPunctuationSpacing = 0x8,  // a space and a marker between words and punctuation
  kSpareOption2 = 0x10,       // has a header bit; never set by this system
  kTextMode = 0x40,
  kUseDictionary = 0x80,    // words are replaced by dictionary codes
  kPartialMatches = 0x400,  // a dictionary word may code a prefix or a suffix
};

// The options the text test starts from; it clears what does not suit the file.
inline constexpr std::uint32_t kTextTestStartOptions =
    kLatin1FromUtf8 | kCapitalCoding | kPunctuationSpacing | kTextMode | kUseDictionary | kPartialMatches;
static_assert(kTextTestStartOptions == 0x4CD);

inline constexpr int kCharsetCount = 6;
inline constexpr int kMaxDictionaries = 255;
inline constexpr int kWordHashBits = 21;

// The dictionaries loaded for the file being coded.
struct LoadedDictionaries {
  LoadedDictionaries();

  // --- Word tables -------------------------------------------------------
  int wordCount = 0;                        // number the next stored word gets (from 1)
  // 1 + the offset of word n in wordStore, 0 for none (zeros from calloc:
  // a table of 44,881 entries of which a small dictionary uses few).
  std::vector<std::int32_t, platform::ZeroedAllocator<std::int32_t>> wordText;
  std::vector<std::uint8_t> wordLength;     // length of word n modulo 256
  std::vector<std::uint8_t> wordStore;      // NUL-terminated word texts, 4-byte aligned
  bool wordArraysAllocated = false;         // wordText/wordLength exist (see buildCodeAlphabet)
  bool wordCapReached = false;              // reading stopped at maxWords (see loadedWordCount)
  std::vector<std::int32_t> wordHashTable;  // 2^21 slots: word number or 0

  // --- Charsets (k = 0..5, positions from 1) -----------------------------
  // The scan reads charset lines into the same tables, and the text test
  // lowers letters with them as they stand.
  std::int32_t lowerIndex[kCharsetCount][256] = {};
  std::int32_t upperIndex[kCharsetCount][256] = {};
  std::int32_t lowerChar[kCharsetCount][256] = {};
  std::int32_t upperChar[kCharsetCount][256] = {};
  std::int32_t upperEnd[kCharsetCount] = {};
  std::int32_t lowerEnd[kCharsetCount] = {};
  int selectedCharset = 0;  // the charset the file's letters are in

  // --- Code alphabet ------------------------------------------------------
  std::int32_t reservedByte[256] = {};
  std::int32_t codeByteAllowed[256] = {};
  std::int32_t codeBytes[256] = {};
  std::int32_t codeIndex[256] = {};
  int maxWords = kMaxWords;  // numbers above it count as no word

  // Bytes the word tables hold (store, word offsets and lengths, hash table).
  std::int64_t bytes() const;
};

// The dictionaries found by the scan of the dictionary directory.
struct DictionaryCatalogue {
  int dictionaryCount = 0;
  std::vector<std::string> dictionaryNames;  // lowered names, by scan index
  std::uint8_t dictionaryLetter[256] = {};   // letters of any found dictionary
  // Probe word -> its number; a sample word counts a hit for every entry
  // of its text, in any order (hashed: the text test looks up every word).
  std::unordered_multimap<std::string, std::int32_t> probeWords;

  // Names of the dictionary directory, listed once per run for the lookups
  // that ignore case; the run reports the files it creates into it.
  DirectoryListing directoryListing;
};

// What is decided for one file: its options and dictionaries.
struct FileChoice {
  // Text test results.
  std::int32_t byteCounts[256] = {};
  std::int32_t dictionaryHits[kMaxDictionaries] = {};
  int chosenHits = 0;
  int mainSuffixLength = 0;
  int shortSuffixLength = 0;
  int mainChoice = 0;
  int shortChoice = 0;
  int previousShortChoice = -1;  // the last file's, favoured for the next
  std::uint32_t wrtOptions = 0;

  // Coder settings carried in the stream header.
  int headerLowBits = 3;
  int affixLengthFloor = 5;  // partial matches are longer than this
};

struct WrtState {
  // Directory prefix of every dictionary path (path = dictionaryDirectory +
  // "./" + name). Empty (the default): the current directory, where the run
  // writes the embedded dictionary. When not empty it ends with '/'.
  std::string dictionaryDirectory;

  // Receives the notices of loading, scanning and decoding (may be null).
  Observer* observer = nullptr;

  LoadedDictionaries dictionaries;
  DictionaryCatalogue catalogue;
  FileChoice choice;

  // The scan counts the built-in dictionary as found even without its file
  // (it is then read from the program's own copy).
  bool builtInWithoutFile = false;

  // Set by the decoder on a word code that names no loaded word; stops the
  // decoder, and the encoder until the next extracted stream clears it.
  bool wrtCorrupted = false;

  // The most bytes the loaded dictionaries held in the run. They are not
  // model memory: reported apart, for the caller to add to the run's figure.
  std::int64_t dictionaryBytesPeak = 0;
  void noteDictionaryBytes() { dictionaryBytesPeak = std::max(dictionaryBytesPeak, dictionaries.bytes()); }
};

}  // namespace lomix
