// The files a new archive is made of, as the command line names them:
// directories recursed, and each name made one that extraction restores.
#pragma once

#include <string>
#include <vector>

namespace lomix::cli {

struct InputFile {
  std::string stored;  // the name in the archive's list
  std::string path;    // the file read
};

struct InputSelection {
  std::vector<InputFile> files;
  int problems = 0;  // names left out with a message
};

struct InputRules {
  // A directory stores the regular files below it, in byte order of their
  // paths. Below a directory symbolic links are not followed (a named link
  // is); links and other entries that are not regular files are not stored
  // (named with `verbose`).
  bool recurse = true;
  // Leading '/' removed from stored names (one message per run); a name
  // with a ".." component left out with a message.
  bool storableNames = true;
  bool verbose = false;
  bool quiet = false;
  // The archive being written, which is never stored into itself.
  std::string archive;
};

InputSelection selectInputs(const std::vector<std::string>& names, const InputRules& rules);

// True when a path has a ".." component.
bool hasDotDotComponent(const std::string& name);

}  // namespace lomix::cli
