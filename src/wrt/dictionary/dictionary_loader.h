// Dictionary files: reading their charset lines and loading a main and an
// optional short dictionary into the word and charset tables of WrtState
// (choosing selectedCharset on the encode side), and opening dictionary
// files by name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "wrt/dictionary/wrt_state.h"

namespace lomix {

// Longest dictionary path (in bytes) that is accepted; longer ones are refused.
inline constexpr std::size_t kMaxDictionaryPath = 255;
// Most letters a charset line may hold (positions 1..255).
inline constexpr int kMaxCharsetLetters = 255;

// Directory prefix of every dictionary path: dictionaryDirectory + "./".
std::string dictionaryBase(const WrtState& state);

// Opens `path` for binary reading when it names a regular file (a directory
// or a FIFO is refused: neither holds a dictionary). Null otherwise.
std::FILE* openRegular(const std::string& path);

// True for a path whose last component is the built-in dictionary's name
// (in any case).
bool namesEmbeddedDictionary(const std::string& path);

// The built-in dictionary's bytes from the program's own copy, open for
// reading (null when that fails).
std::FILE* openEmbeddedDictionary();

// Opens a dictionary file for binary reading: the exact path first; failing
// that, the first entry (ascending byte order) of the path's directory whose
// name equals the path's file name without regard to ASCII case. Only regular
// files are opened; a path holding a NUL byte names none. Null when neither
// opens.
std::FILE* openDictionaryFile(const std::string& path);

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
CharsetLineResult readCharsetLine(const WrtState& state, std::FILE* file, std::int32_t& end,
                                  std::int32_t* indexTable, std::int32_t* charTable,
                                  std::uint8_t* marks = nullptr);

// Skips a line up to its first byte below 32 (consumed), and one more byte
// after a carriage return.
void skipLine(std::FILE* file);

// Loads the dictionaries at the given full paths (either may be null) into
// the tables. With `chooseCharset` (encode side) selectedCharset is chosen
// from byteCounts; otherwise the given selectedCharset is used. Messages go to
// standard output. Returns false when a file cannot be opened or its charset
// lines or words are outside the format.
bool loadDictionaries(WrtState& state, const std::string* mainPath, const std::string* shortPath,
                      bool chooseCharset);

}  // namespace lomix
