#include "frontend/command_line.h"

#include <cstdio>
#include <new>

#include "frontend/archive_flow.h"
#include "frontend/messages.h"

namespace lomix {

namespace {

constexpr int kDefaultLevel = 4;

}  // namespace

std::string usageText() {
  return "lomix archiver\n"
         "\n"
         "To compress:\n"
         "  lomix -level archive files... (archive will be created)\n"
         "or (Windows):\n"
         "  dir/b | lomix archive  (file names read from input)\n"
         "\n"
         "level: -0 = store, -1 -2 -3 = faster (uses 21, 28, 42 MB)\n"
         "-4 -5 -6 -7 -8 = smaller (uses 120, 225, 450, 900, 1800 MB)\n"
         "level -" + std::to_string(kDefaultLevel) + " is default\n"
         "\n"
         "To extract or compare:\n"
         "  lomix archive  (extracts to stored names)\n"
         "\n"
         "To view contents: more < archive\n"
         "\n";
}

int runCommandLine(int argc, char** argv) {
  if (argc <= 1) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  RunOptions options;
  int first = 1;
  if (argv[1][0] == '-') {
    // The option character is read as a signed char: controls and every byte
    // of 128 or more show as a blank in the message.
    char c = argv[1][1];
    if (static_cast<signed char>(c) < 32) c = ' ';
    if (c < '0' || c > '9') {
      std::fprintf(stderr, "Bad option -%c (use -0 to -9)\n", c);
      return 1;
    }
    options.levelChar = c;
    first = 2;
  }
  if (first >= argc) {
    // A level option and nothing else: there is no archive to work on.
    std::fputs(usageText().c_str(), stdout);
    return 1;
  }
  options.archive = argv[first];
  for (int i = first + 1; i < argc; ++i) options.names.emplace_back(argv[i]);
  try {
    return runArchive(options);
  } catch (const std::bad_alloc&) {
    printError("Out of memory\n");
    return 1;
  }
}

}  // namespace lomix
