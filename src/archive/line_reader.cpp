/*
 * Collects one line in a fixed stack buffer and returns it as a string, or nothing at the end.
 */
#include "archive/line_reader.h"

#include <cstring>

namespace lomix {

std::optional<std::string> readLine(std::FILE* file) {
  // The extra element holds the terminating NUL when all 511 characters are used.
  char buffer[kMaxLineLength + 1];
  int length = 0;
  for (;;) {
    const int c = std::getc(file);
    if (c == EOF || c == kEndOfList) return std::nullopt;
    if (c == '\n') break;
    if (c == '\r') continue;
    if (length == kMaxLineLength) break;  // the extra character is dropped
    buffer[length++] = static_cast<char>(c);
  }
  buffer[length] = '\0';
  return std::string(buffer, std::strlen(buffer));
}

}  // namespace lomix

namespace lomix {

std::optional<std::string> readNameLine(std::FILE* input) { return readLine(input); }

}  // namespace lomix
