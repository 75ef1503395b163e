// The text part of an archive: the header line, the file list lines and the
// order of a new archive's list. (The stream after the list is written and
// read by the per-file operations of Transform.)
#pragma once

#include <cstdint>
#include <string>

namespace lomix {

inline constexpr const char* kProgramName = "lomix";

// "lomix -" : the first 7 characters of every archive.
inline constexpr const char* kHeaderPrefix = "lomix -";

// The line that ends the list of an archive whose creation stopped at 2 GB.
inline constexpr const char* kOverLimitLine = "-1\tError: over 2 GB\r\n";

// Sizes and their total must stay below this (2^31 bytes).
inline constexpr long long kSizeLimit = 1LL << 31;

// "lomix -<level>\r\n".
std::string headerLine(char levelChar);

// True when the header line (read with readLine) begins with "lomix -".
bool isLomixHeader(const std::string& line);

// The level of an archive: its header line's last character as a digit, or 4
// when that character is not a digit.
int levelFromHeader(const std::string& line);

// "<size>\t<name>\r\n".
std::string listLine(long long size, const std::string& name);

// True when `line` (a list line without its CR LF) comes back whole from
// readLine: no LF, CR, 26 or NUL in it and at most 511 characters.
bool listLineReadsBack(const std::string& line);

// A list line as read back: the leading decimal number read as a 32-bit
// strtol does (leading white space, an optional sign, digits; 0 without
// digits; saturating at the 32-bit limits), and the text after the first TAB
// (empty without a TAB).
struct ListEntry {
  std::int32_t size = 0;
  std::string name;
};
ListEntry parseListLine(const std::string& line);

// The 32-bit running total of the list walk: a + b, wrapping modulo 2^32.
std::int32_t addWrapping(std::int32_t a, std::int32_t b);

}  // namespace lomix
