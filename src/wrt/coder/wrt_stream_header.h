// The header of a WRT stream: the option bytes that record wrtOptions, the
// dictionary fields (charset and the name suffixes of the short and main
// dictionary), and the reader that turns a stored header and trailer back
// into options, dictionary paths and the body's extent.
//
// Layout: 4-byte length (most significant first, counting the whole stream),
// optionByte1, optionByte2, then with useDictionary the charset, the short
// suffix (length byte + bytes) and the main suffix (length byte + bytes);
// the body; a 4-byte trailer (written as zeros, read as a count of body bytes
// to exclude).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "wrt/dictionary/wrt_state.h"

namespace lomix {

// Low two bits of optionByte1 as this system writes them.
inline constexpr int kHeaderLowBits = 3;
// The options a reader starts from before applying the option bytes (those
// without a header bit keep their value from here).
inline constexpr std::uint32_t kHeaderBaseOptions =
    kLatin1FromUtf8 | kCapitalCoding | kTextMode | kUseDictionary | kPartialMatches;
static_assert(kHeaderBaseOptions == 0x4C5);

// The two option bytes for the option word and the header's low bits.
int optionByte1(std::uint32_t options, int headerLowBits);
int optionByte2(std::uint32_t options);

// Sets headerLowBits, wrtOptions (from the base options, each option with a
// header bit set or cleared by it) and affixLengthFloor from the option bytes.
void applyOptionBytes(WrtState& state, int byte1, int byte2);

// A header as read from a stream file.
struct WrtStreamHeader {
  std::uint32_t streamLength = 0;
  int headerLength = 0;  // H: 6, or 9 + S + M with the dictionary fields
  std::uint32_t trailer = 0;
  std::int64_t bodyLength = 0;  // streamLength - H - 4 - trailer
  std::string shortSuffix;      // empty: no short dictionary
  std::string mainSuffix;       // empty: no main dictionary
};

// Reads the header of the stream that starts at offset 0 of `file` and its
// trailer, restores headerLowBits, wrtOptions, affixLengthFloor and (with
// useDictionary) selectedCharset, and leaves the file at the body's start.
// Returns false, after taking the option bytes, when the header ends early,
// names a charset above 5, has streamLength below H + 4 or a trailer larger
// than the body: such a stream cannot be decoded.
bool readStreamHeader(WrtState& state, std::FILE* file, WrtStreamHeader& header);

// Full path of the dictionary with the given prefix and suffix, placed behind
// the dictionary base.
std::string dictionaryPath(const WrtState& state, std::string_view prefix, const std::string& suffix);

// Writes `value` as four bytes, most significant first.
void writeBigEndian32(std::FILE* file, std::uint32_t value);

}  // namespace lomix
