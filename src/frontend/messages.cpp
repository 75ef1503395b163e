/*
 * Prints messages on standard error; printError adds no line end, so its callers' text must bring
 * one.
 */
#include "frontend/messages.h"

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"

namespace lomix {

void printSystemError(const std::string& name, int err) {
  std::fflush(stdout);
  // Set after the flush, which may change errno; the platform call gets only the name.
  errno = err;
  platform::printSystemError(name);
}

void printNameProblem(const std::string& name, const char* problem) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", name.c_str(), problem);
}

void printError(const char* format, const std::string& argument) {
  std::fflush(stdout);
  std::fprintf(stderr, format, argument.c_str());
}

void printError(const char* text) {
  std::fflush(stdout);
  std::fputs(text, stderr);
}

}  // namespace lomix
