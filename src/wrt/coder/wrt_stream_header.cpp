/*
 * Converts between the options in WrtState and the bytes of a WRT stream header. kHeaderBits
 * drives both directions: optionByte collects bits from an option word, and applyOptionBytes sets
 * or clears options from the bytes. readStreamHeader applies the option bytes first, because they
 * decide whether dictionary fields follow, and then derives the body's extent from the stored
 * length and the trailer. It changes the state even when it later returns false.
 */
#include "wrt/coder/wrt_stream_header.h"

#include "platform/file_handle.h"
#include "wrt/dictionary/dictionary_loader.h"
#include "wrt/dictionary/dictionary_names.h"

namespace lomix {

namespace {

// The bits of the two option bytes.
enum OptionByte1Bit : int {
  kByte1SpareOption1 = 0x80,
  kByte1UseDictionary = 0x40,
  kByte1PunctuationSpacing = 0x10,
  kByte1TextMode = 0x08,
  kByte1SpareOption2 = 0x04,
  kByte1LowBits = 0x03,  // headerLowBits
};
enum OptionByte2Bit : int {
  kByte2CapitalCoding = 0x20,
  kByte2Latin1FromUtf8 = 0x10,
};

// Option bits and the header bit that stores each: (option, byte 1 or 2, bit).
struct HeaderBit {
  std::uint32_t option;
  int byte;
  int bit;
};
// Writing and reading share this table, so an option added here is handled both ways. An option
// without a row is not recorded: kPartialMatches is on after reading whatever the writer used.
constexpr HeaderBit kHeaderBits[] = {
    {kSpareOption1, 1, kByte1SpareOption1},
    {kUseDictionary, 1, kByte1UseDictionary},
    {kPunctuationSpacing, 1, kByte1PunctuationSpacing},
    {kTextMode, 1, kByte1TextMode},
    {kSpareOption2, 1, kByte1SpareOption2},
    {kCapitalCoding, 2, kByte2CapitalCoding},
    {kLatin1FromUtf8, 2, kByte2Latin1FromUtf8},
};

int optionByte(std::uint32_t options, int which) {
  int byte = 0;
  for (const HeaderBit& h : kHeaderBits)
    if (h.byte == which && (options & h.option)) byte |= h.bit;
  return byte;
}

// Reads a byte; false at the end of the file.
bool readByte(std::FILE* file, int& value) {
  // On failure value holds EOF, so callers must test the result before using it as a byte.
  value = platform::readByte(file);
  return value != EOF;
}

bool readBigEndian32(std::FILE* file, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    int b;
    if (!readByte(file, b)) return false;
    value = (value << 8) | static_cast<std::uint32_t>(b);
  }
  return true;
}

// A length byte of 0 yields an empty suffix and succeeds. The bytes are taken as they come, with
// no check on what they contain.
bool readSuffix(std::FILE* file, std::string& suffix) {
  int length;
  if (!readByte(file, length)) return false;
  suffix.clear();
  for (int i = 0; i < length; ++i) {
    int c;
    if (!readByte(file, c)) return false;
    suffix.push_back(static_cast<char>(c));
  }
  return true;
}

}  // namespace

int optionByte1(std::uint32_t options, int headerLowBits) {
  // With kUseDictionary and kTextMode as the only byte 1 options and low bits of 3, the result is
  // 0x40 | 0x08 | 0x03 = 0x4B.
  return optionByte(options, 1) | (headerLowBits & kByte1LowBits);
}

int optionByte2(std::uint32_t options) { return optionByte(options, 2); }

void applyOptionBytes(WrtState& state, int byte1, int byte2) {
  FileChoice& fileChoice = state.choice;
  fileChoice.headerLowBits = byte1 & kByte1LowBits;
  std::uint32_t options = kHeaderBaseOptions;
  for (const HeaderBit& h : kHeaderBits) {
    const int byte = h.byte == 1 ? byte1 : byte2;
    if (byte & h.bit)
      options |= h.option;
    else
      options &= ~h.option;
  }
  fileChoice.wrtOptions = options;
  // The floor is not stored in the header, so reading sets this fixed value.
  fileChoice.affixLengthFloor = 5;
}

bool readStreamHeader(WrtState& state, std::FILE* file, WrtStreamHeader& header) {
  header = WrtStreamHeader();
  if (std::fseek(file, 0, SEEK_SET) != 0) return false;
  int byte1, byte2;
  if (!readBigEndian32(file, header.streamLength) || !readByte(file, byte1) || !readByte(file, byte2)) return false;
  applyOptionBytes(state, byte1, byte2);

  header.headerLength = 6;
  if (state.choice.wrtOptions & kUseDictionary) {
    int charset;
    if (!readByte(file, charset) || charset > 5) return false;
    state.dictionaries.selectedCharset = charset;
    if (!readSuffix(file, header.shortSuffix) || !readSuffix(file, header.mainSuffix)) return false;
    // The 9 is the 4-byte length, two option bytes, the charset and two suffix length bytes.
    // Suffixes of 3 and 0 characters give 12.
    header.headerLength = 9 + static_cast<int>(header.shortSuffix.size() + header.mainSuffix.size());
  } else {
    state.dictionaries.selectedCharset = 0;
  }

  // Signed 64-bit arithmetic lets a large trailer make the body length negative, where it is
  // caught, rather than wrap round. A stream of 100 bytes with a 12-byte header and a trailer of 0
  // has a body of 84.
  const std::int64_t length = header.streamLength;
  if (length < header.headerLength + 4) return false;
  if (std::fseek(file, static_cast<long>(length - 4), SEEK_SET) != 0 || !readBigEndian32(file, header.trailer))
    return false;
  header.bodyLength = length - header.headerLength - 4 - static_cast<std::int64_t>(header.trailer);
  if (header.bodyLength < 0) return false;
  return std::fseek(file, header.headerLength, SEEK_SET) == 0;
}

// Only joins the parts; a suffix taken from a stream has to be checked by the caller before the
// path is opened.
std::string dictionaryPath(const WrtState& state, std::string_view prefix, const std::string& suffix) {
  return dictionaryBase(state) + dictionaryFileName(prefix, suffix);
}

void writeBigEndian32(std::FILE* file, std::uint32_t value) {
  // 300 is written as 0, 0, 1, 44.
  for (int shift = 24; shift >= 0; shift -= 8) std::fputc(static_cast<int>((value >> shift) & 0xFF), file);
}

}  // namespace lomix
