// Files opened and created strictly below the current directory, for names
// taken from an archive. The name is walked one component at a time from the
// current directory with O_NOFOLLOW, so no symbolic link is followed anywhere
// in the path; a created file never replaces anything (O_CREAT|O_EXCL).
#pragma once

#include <cstdio>
#include <string>

namespace lomix::platform {

// Why a stored name may not be used at all.
enum class NameProblem {
  None,
  Absolute,         // begins with '/'
  ParentComponent,  // has a ".." component
};

NameProblem checkStoredName(const std::string& name);

enum class BeneathStatus {
  Opened,
  SymbolicLink,  // a component of the path, or the file itself, is a symbolic link
  NotRegular,    // the name exists but is not a regular file (reading only)
  Refused,       // the name is absolute or has a ".." component
  Failed,        // the system refused; error() holds errno
};

// An open file below the current directory. Owns the FILE and the descriptor
// of the directory that holds it (so the file can be removed again by its
// last component, without walking the path a second time).
class BeneathFile {
 public:
  BeneathFile() = default;
  ~BeneathFile();
  BeneathFile(BeneathFile&& other) noexcept;
  BeneathFile& operator=(BeneathFile&& other) noexcept;
  BeneathFile(const BeneathFile&) = delete;
  BeneathFile& operator=(const BeneathFile&) = delete;

  // Opens an existing regular file for binary reading. Missing directories
  // give Failed with ENOENT.
  static BeneathFile openExisting(const std::string& name);

  // Creates a new file for binary writing; missing parent directories are
  // created (with the same no-symlink walk). An existing name gives Failed
  // with EEXIST, or SymbolicLink when it is a link.
  static BeneathFile create(const std::string& name);

  // Like create(), but the file is written under a temporary name beside
  // `name` (".lomix-<pid>-<n>.tmp", removed on interruption) and appears
  // under `name` only through commit(). `name` itself must not exist.
  static BeneathFile createUnfinished(const std::string& name);

  // For a file of createUnfinished(): flushes and closes it and moves it to
  // its name without replacing anything (a name that appeared meanwhile
  // gives EEXIST). On failure error() holds errno and nothing is left.
  bool commit();

  BeneathStatus status() const { return status_; }
  int error() const { return error_; }
  std::FILE* stream() const { return file_; }

  // Closes the file (if open). Returns false when closing reported an error.
  bool close();

  // Closes the file and removes it; only for a file made by create().
  bool closeAndRemove();

 private:
  std::FILE* file_ = nullptr;
  int directoryFd_ = -1;
  std::string leaf_;
  BeneathStatus status_ = BeneathStatus::Failed;
  int error_ = 0;
  bool created_ = false;
  std::string temporaryLeaf_;  // createUnfinished: the name written until commit()
  int slot_ = -1;
};

}  // namespace lomix::platform
