// One run of the archiver as the console shows it: create a new archive from
// a list of files, or extract (and compare) every file of an existing one,
// with one console line per file and a statistics line on standard output
// and errors on standard error. The command line is a thin wrapper around
// runArchive; tests drive it directly.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lomix::cli {

struct RunOptions {
  // The archive. If it can be opened for reading it is extracted, otherwise
  // it is created.
  std::string archive;

  // Create mode: the files to store, in order (duplicates are stored twice).
  // When empty, names are read from `nameSource`, one per line, up to an
  // empty line or the end of input. Extract mode: ignored, but a non-empty
  // list makes the run end with "No more files to extract".
  std::vector<std::string> names;

  // The level digit written into a new archive's header ('0'..'9'). The
  // level used is always the one read back from the header.
  char levelChar = '4';

  // Where dictionaries are written and looked for: "" for the current
  // directory, otherwise a directory path (a missing trailing '/' is added).
  std::string dictionaryDirectory;

  // Write the embedded dictionary into dictionaryDirectory at the start
  // (only asked for; the program serves it from memory).
  bool writeEmbeddedDictionary = false;

  // Source of names when `names` is empty (null: standard input).
  std::FILE* nameSource = nullptr;

  // Test the archive: decode every file, check the checksums, write nothing.
  bool test = false;
  // Create: write the checksums after the coded stream.
  bool writeChecksums = true;
  // Create: replace an existing archive of that name.
  bool replaceExisting = false;
};

// Runs the archiver once. Returns the exit code: 0 after a normal end; 1 after
// an error that stops the run (archive cannot be created or opened, not a
// lomix file, incomplete archive, a listed file unreadable while creating,
// sizes of 2 GB or more, "Out of memory") and after an extraction in which a
// file could not be restored.
int runArchive(const RunOptions& options);

}  // namespace lomix::cli
