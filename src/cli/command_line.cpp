#include "cli/command_line.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "cli/archive_run.h"
#include "cli/messages.h"

namespace lomix::cli {

int runCommandLine(int argc, char** argv) {
  if (argc <= 1) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  RunOptions options;
  int first = 1;
  if (std::strcmp(argv[1], "--write-dictionary") == 0) {
    // Also write the built-in dictionary into the current directory, for
    // other programs that read this format.
    options.writeEmbeddedDictionary = true;
    ++argv;
    --argc;
    if (argc <= 1) {
      std::fputs(usageText().c_str(), stdout);
      return 1;
    }
  }
  if (argc > 1 && std::strcmp(argv[1], "--no-checksums") == 0) {
    // Create an archive without the trailer, exactly as versions without
    // checksums wrote it.
    options.writeChecksums = false;
    ++argv;
    --argc;
    if (argc <= 1) {
      std::fputs(usageText().c_str(), stdout);
      return 1;
    }
  }
  if (argv[1][0] == '-' && argv[1][1] == 't' && argv[1][2] == '\0') {
    // -t archive: test every file against its checksum.
    if (argc != 3) {
      std::fputs(usageText().c_str(), stdout);
      return 1;
    }
    options.test = true;
    options.archive = argv[2];
    return runArchive(options);
  }
  if (argv[1][0] == '-') {
    // The option character is read as a signed char: controls and every byte
    // of 128 or more show as a blank in the message.
    char c = argv[1][1];
    if (static_cast<signed char>(c) < 32) c = ' ';
    if (c < '0' || c > '9') {
      std::fputs(badOptionText(c).c_str(), stderr);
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
    std::fflush(stdout);
    std::fputs(statusLine(Status::OutOfMemory).c_str(), stderr);
    return 1;
  }
}

}  // namespace lomix::cli
