// Replacing a file in one step: the new content goes to a fresh temporary
// file in the same directory, which is then renamed over the target. A
// symbolic link planted under the target's name is replaced, never followed,
// and readers see either the old file or the complete new one.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace lomix::platform {

// Writes `path` through `write` (which gets the temporary file, open for
// binary writing, and returns false on failure). The temporary file's name is
// ".lomix-<pid>-<n>.tmp" in the target's directory. Returns false, with errno
// set and no temporary file left behind, when anything fails.
bool replaceFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write);

// Creates a new empty file ".lomix-<pid>-<n>.tmp" in a directory, never
// following a symbolic link or replacing anything: `directoryFd` (AT_FDCWD or
// a directory descriptor) with `prefix` ("" or a path ending in '/') before
// the name. `access` is O_WRONLY or O_RDWR. Returns the descriptor and sets
// `name` (prefix included); -1 with errno set when it fails.
int createTemporaryFile(int directoryFd, const std::string& prefix, int access, std::string& name);

// Flushes `file`, optionally syncs it to the disk, and closes it. Returns 0,
// or the errno of the first write, flush, sync or close that failed.
int finishStream(std::FILE* file, bool sync);

// Moves `from` to `to` (both relative to their directory descriptors, which
// may be AT_FDCWD) without replacing anything: a name that exists, even as
// a dangling symbolic link, gives EEXIST. Uses renameat2(RENAME_NOREPLACE),
// or a hard link and an unlink where the file system lacks it.
bool moveWithoutReplacing(int fromDirectory, const std::string& from, int toDirectory, const std::string& to);

// A new file that appears under its name only when it is complete: written
// under ".lomix-<pid>-<n>.tmp" in the target's directory (created without
// following a symbolic link, never replacing anything), removed again on
// interruption (platform/interrupt.h), on destruction and by abandon(), and
// moved to its name by commit().
class NewFile {
 public:
  NewFile() = default;
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Creates the temporary file for `path`, open for update. False with
  // errno set when that fails.
  bool open(const std::string& path);

  std::FILE* stream() const { return file_; }
  const std::string& temporaryName() const { return temporary_; }

  // Flushes, syncs and closes the file, then moves it to its name; with
  // `replace` an existing file of that name is replaced, otherwise one that
  // appeared meanwhile is kept and EEXIST reported. On failure (errno set)
  // the temporary file is removed.
  bool commit(bool replace);

  // Closes and removes the temporary file.
  void abandon();

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string temporary_;
  int slot_ = -1;
};

}  // namespace lomix::platform
