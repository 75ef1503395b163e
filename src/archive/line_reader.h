// The line reader of the archive's text part and of name lists on standard
// input.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace lomix {

// Longest line readLine returns, in characters.
inline constexpr int kMaxLineLength = 511;

// The byte that ends the archive's file list (Ctrl-Z).
inline constexpr int kEndOfList = 26;

// Reads one line: characters up to a line feed (10), the byte 26 or the end of
// input. Carriage returns are dropped wherever they occur and never count. At
// most 511 characters are kept; a further character (other than 10, 26 or
// the end) is consumed and dropped and ends the line, so the rest of a long
// physical line comes as the next line. Returns nothing when the line ended
// at 26 or at the end of input, even if characters were read: a last line
// without a line feed is lost. The line is a C string, so it ends at its first
// NUL byte.
std::optional<std::string> readLine(std::FILE* file);

}  // namespace lomix
