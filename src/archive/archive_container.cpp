/*
 * Builds and parses the text lines of an archive: a header whose last character carries the level,
 * and list lines of size, tab and name. The builders append CR LF, but the parsing functions
 * expect it already removed. Nothing here does I/O or keeps state.
 */
#include "archive/archive_container.h"

#include <cstring>

#include "archive/line_reader.h"

namespace lomix {

namespace {

// Two's-complement view of a 32-bit pattern, without implementation-defined
// conversions.
std::int32_t toSigned(std::uint32_t v) {
  // For 0xFFFFFFFF, ~v is 0, giving -1; for 0x80000000 it gives the minimum without overflowing.
  return v < 0x80000000u ? static_cast<std::int32_t>(v) : -static_cast<std::int32_t>(~v) - 1;
}

bool isStrtolSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string headerLine(char levelChar) { return std::string(kProgramName) + " -" + levelChar + "\r\n"; }

bool isLomixHeader(const std::string& line) { return line.compare(0, std::strlen(kHeaderPrefix), kHeaderPrefix) == 0; }

// With the line end still attached, the last character is no digit and the level falls back to 4.
int levelFromHeader(const std::string& line) {
  const char last = line.empty() ? '\0' : line.back();
  return last >= '0' && last <= '9' ? last - '0' : 4;
}

std::string listLine(long long size, const std::string& name) { return std::to_string(size) + "\t" + name + "\r\n"; }

// Takes the line before CR LF is appended; a result of listLine would be refused.
bool listLineReadsBack(const std::string& line) {
  if (line.size() > static_cast<std::size_t>(kMaxLineLength)) return false;
  for (char c : line) {
    if (c == '\n' || c == '\r' || c == kEndOfList || c == '\0') return false;
  }
  return true;
}

ListEntry parseListLine(const std::string& line) {
  ListEntry entry;
  std::size_t i = 0;
  while (i < line.size() && isStrtolSpace(line[i])) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  // Accumulate the magnitude, saturating once it passes what 32 bits hold.
  const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
  std::uint64_t magnitude = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(line[i] - '0');
    // Clamping at each digit keeps the product far below 64 bits: "4294967297" yields 2147483647,
    // not 1.
    if (magnitude > limit) magnitude = limit;
  }
  entry.size = negative ? toSigned(static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(magnitude)))
                        : static_cast<std::int32_t>(magnitude);
  // Later tabs stay in the name; without a tab it stays empty.
  const std::string::size_type tab = line.find('\t');
  if (tab != std::string::npos) entry.name = line.substr(tab + 1);
  return entry;
}

std::int32_t addWrapping(std::int32_t a, std::int32_t b) {
  return toSigned(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace lomix
