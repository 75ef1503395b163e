// Dictionary files: reading their charset lines and loading a main and an
// optional short dictionary into the word and charset tables (LoadedDictionaries)
// (choosing selectedCharset on the encode side), and opening dictionary
// files by name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "wrt/dictionary/directory_listing.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix {

// Longest dictionary path (in bytes) that is accepted; longer ones are refused.
inline constexpr std::size_t kMaxDictionaryPath = 255;
// The largest dictionary file the loader takes, in bytes and in word lines
// (duplicate and empty lines included). Real dictionaries hold about 45,000
// words in under 1 MiB (the embedded one: 44,893 lines, 383 KB); the bounds
// stand far above that and keep what a hostile stream or a planted file can
// make the loader hold: the word store takes at most a line's bytes plus 4
// per line (80 MiB), and grows by doubling (so at most 160 MiB are
// reserved), beside the fixed 8 MiB hash table and the word arrays.
inline constexpr long long kMaxDictionaryBytes = 64LL << 20;
inline constexpr int kMaxDictionaryLines = 1 << 22;
// Most letters a charset line may hold (positions 1..255).
inline constexpr int kMaxCharsetLetters = 255;

// Directory prefix of every dictionary path: dictionaryDirectory + "./".
std::string dictionaryBase(const WrtState& state);

// Opens `path` for binary reading when it names a regular file and is not a
// symbolic link (a directory, a FIFO or a link is refused: a dictionary is a
// file of the dictionary directory itself). Null otherwise.
std::FILE* openRegular(const std::string& path);

// True for a path whose last component is the built-in dictionary's name
// (in any case).
bool namesEmbeddedDictionary(const std::string& path);

// The built-in dictionary's bytes from the program's own copy, open for
// reading (null when that fails).
std::FILE* openEmbeddedDictionary();

// Opens a dictionary file for binary reading: the exact path first; failing
// that, the first entry (ascending byte order) of the path's directory whose
// name equals the path's file name without regard to ASCII case and that
// opens. Only regular files that are not symbolic links are opened; a path
// holding a NUL byte names none. Null when neither opens. The directory's
// names come from `listing` (listed on its first use), or from a listing made
// for this call when it is null.
std::FILE* openDictionaryFile(const std::string& path, DirectoryListing* listing = nullptr);

// True when `text` begins with `prefix`, comparing ASCII letters without
// regard to case.
bool startsWithIgnoringAsciiCase(const std::string& text, const std::string& prefix);

// Outcome of reading one charset line.
struct CharsetLineResult {
  std::int64_t score = 0;  // sum of byteCounts[letter] * (101 - position in this line)
  bool tooLong = false;    // the position counter would have passed 255
};

// Reads one charset line (the run of bytes above 32, ended by a byte of 32 or
// less, which is consumed, plus one more byte after a carriage return; or by
// the end of the file). Each letter b goes to position `end` of `charTable`
// and `indexTable[b]` = `end`; `end` is then incremented. `marks`, when
// given, gets a 1 for every letter. Letters that would go past position 255
// are consumed but not entered, and the result says so.
CharsetLineResult readCharsetLine(const WrtState& state, std::FILE* file, std::int32_t& end, std::int32_t* indexTable,
                                  std::int32_t* charTable, std::uint8_t* marks = nullptr);

// Skips a line up to its first byte below 32 (consumed), and one more byte
// after a carriage return.
void skipLine(std::FILE* file);

// Loads the dictionaries at the given full paths (either may be null) into
// the tables. With `chooseCharset` (encode side) selectedCharset is chosen
// from byteCounts; otherwise the given selectedCharset is used. Messages go to
// standard output. Returns false when a file cannot be opened or its charset
// lines or words are outside the format.
bool loadDictionaries(WrtState& state, const std::string* mainPath, const std::string* shortPath, bool chooseCharset);

}  // namespace lomix
