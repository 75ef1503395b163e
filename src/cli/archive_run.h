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

  // Create mode: a verified WRT stream is coded only where it is expected to
  // code smaller than the file (transform/kind_choice.h); false codes every
  // verified stream, as the WRT reference archives were made.
#ifndef LOMIX_WRT_WHEREVER_VERIFIED  // measurement builds that keep every verified stream
  bool wrtOnlyWhereSmaller = true;
#else
  bool wrtOnlyWhereSmaller = false;
#endif

  // The rules of the program's command line. Their defaults keep the run
  // above exactly; the command line sets them all.
  enum class Mode { Auto, Create, Extract };
  // Auto: extract when the archive can be opened, otherwise create. Create:
  // an existing archive (even a dangling symbolic link) is an error unless
  // `replace`. Extract: never creates.
  Mode mode = Mode::Auto;
  bool replace = false;
  // Extract: the names given select the files (a name selects that stored
  // name and every stored name below it as a directory); a name that selects
  // nothing is reported and makes the exit code 1. Otherwise names given
  // with an existing archive are not used ("No more files to extract").
  bool namesSelect = false;
  // Create: directories recursed, names made restorable (see input_names.h);
  // an archive with no file to store is not written ("no files to archive").
  bool userNames = false;
  // Work in this directory: the files to store are read, and extracted
  // files written, below it. The archive name and the dictionaries stay
  // relative to the directory the run started in.
  std::string directory;
  bool quiet = false;
  bool verbose = false;
  // Progress on standard error (the command line asks for it when that is a
  // terminal).
  bool progress = false;
  // The names prompt only when the source of names is a terminal.
  bool promptOnTerminalOnly = false;
  // Exit code 1 also when a file was left out, skipped, failed or differs.
  bool strictExitCode = false;
  // After an extraction, a line that says what it did (counts per outcome).
  bool tally = false;
  // Test the archive: decode every file, check the checksums, write nothing.
  bool test = false;
  // Create: write the checksums after the coded stream.
  bool writeChecksums = true;
};

// Runs the archiver once. Returns the exit code: 0 after a normal end; 1 after
// an error that stops the run (archive cannot be created or opened, not a
// lomix file, incomplete archive, a listed file unreadable while creating,
// sizes of 2 GB or more, "Out of memory") and after an extraction in which a
// file could not be restored.
// With strictExitCode, 1 also when any file was left out, skipped, failed or
// differs, or a given name is not in the archive.
int runArchive(const RunOptions& options);

// True when a name given after an archive selects the stored name: the same
// name, or a directory the stored name lies below ("d" and "d/" select
// "d/a"); a leading '/' of the given name matches a name stored without it
// (as a new archive stores "/etc/hosts").
bool nameSelects(const std::string& given, const std::string& stored);

}  // namespace lomix::cli
