// Error messages of the front end, on standard error. Standard output is
// flushed first so that a message follows the console line it belongs to.
#pragma once

#include <string>

namespace lomix {

// "name: <system reason for err>\n".
void printSystemError(const std::string& name, int err);

// "name: problem\n".
void printNameProblem(const std::string& name, const char* problem);

// A message on standard error; `format` holds one %s for `argument`.
void printError(const char* format, const std::string& argument);

// A fixed message on standard error.
void printError(const char* text);

}  // namespace lomix
