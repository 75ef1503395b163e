// lomix -c and lomix -d: one file through a pipe, as xz and zstd do it.
//
// An archive lists each file's size before its data, and the archiver reads
// files by name, so both directions go through a private temporary
// directory: -c copies standard input there, makes an archive of one file
// ("stdin", or the named file's last component) and copies the archive to
// standard output; -d copies the archive there, extracts it below the
// directory and copies the one file to standard output. Only the built-in
// dictionary is used, which is written into the temporary directory, so a
// stream leaves nothing in the current directory and restores anywhere.
#pragma once

#include <string>

namespace lomix::cli {

struct StreamOptions {
  bool decompress = false;
  char levelChar = '4';
  std::string file;  // "" or "-": standard input
  bool verbose = false;
};

// Returns the exit code.
int runStream(const StreamOptions& options);

}  // namespace lomix::cli
