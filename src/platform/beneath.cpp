/*
 * Opens, creates and removes files by walking stored names one directory at a time. Each factory
 * first calls walkToParent, then works on the last component relative to the directory descriptor
 * it returns, which the BeneathFile keeps for later moves and removals. Files from create exist
 * under their name at once, while those from createUnfinished need commit. Both commit and
 * closeAndRemove depend on the descriptor that close gives up, so they must come before it.
 */
#include "platform/beneath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/interrupt.h"

namespace lomix::platform {

namespace {

// Keeps empty components: "a//b/" gives "a", "", "b", "". Even an empty name yields one part, so
// callers may use back() unchecked.
std::vector<std::string> splitComponents(const std::string& name) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (c == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

bool isSymbolicLink(int directoryFd, const std::string& name) {
  struct stat info;
  return ::fstatat(directoryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// Result of walkToParent. directoryFd is open only when status is Opened, and then the receiver
// must close it.
struct Walk {
  int directoryFd = -1;  // the directory that holds `leaf`
  std::string leaf;
  BeneathStatus status = BeneathStatus::Failed;
  int error = 0;
};

// Walks every component but the last from the current directory, refusing
// symbolic links and, when `makeDirectories`, creating what is missing.
Walk walkToParent(const std::string& name, bool makeDirectories) {
  Walk walk;
  // Checked before anything is opened or created, because O_NOFOLLOW stops links but not "..".
  if (checkStoredName(name) != NameProblem::None) {
    walk.status = BeneathStatus::Refused;
    return walk;
  }
  std::vector<std::string> parts = splitComponents(name);
  const std::string leaf = parts.back();
  parts.pop_back();
  // "dir/" ends in an empty leaf and gives EISDIR; an empty name gives ENOENT. The status keeps
  // its default, Failed.
  if (leaf.empty() || leaf == ".") {  // the name denotes a directory (or nothing)
    walk.error = name.empty() ? ENOENT : EISDIR;
    return walk;
  }
  int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    walk.error = errno;
    return walk;
  }
  for (const std::string& part : parts) {
    if (part.empty() || part == ".") continue;
    // O_NOFOLLOW covers only the final component of a path, so each directory needs its own openat
    // relative to the one before.
    int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT && makeDirectories) {
      // EEXIST is accepted because another process may have made the directory since the first
      // openat. The second openat again refuses a link put there.
      if (::mkdirat(fd, part.c_str(), 0777) == 0 || errno == EEXIST) {
        next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      }
    }
    if (next < 0) {
      // Read before isSymbolicLink and close, which can change errno.
      const int err = errno;
      walk.status = isSymbolicLink(fd, part) ? BeneathStatus::SymbolicLink : BeneathStatus::Failed;
      walk.error = err;
      ::close(fd);
      return walk;
    }
    ::close(fd);
    // The parent is closed as soon as the child is open, so the loop holds one descriptor between
    // steps.
    fd = next;
  }
  walk.directoryFd = fd;
  walk.leaf = leaf;
  walk.status = BeneathStatus::Opened;
  return walk;
}

}  // namespace

NameProblem checkStoredName(const std::string& name) {
  if (!name.empty() && name[0] == '/') return NameProblem::Absolute;
  for (const std::string& part : splitComponents(name)) {
    // Only a whole component counts: "a/../b" is refused, "a/..b" is not.
    if (part == "..") return NameProblem::ParentComponent;
  }
  return NameProblem::None;
}

BeneathFile::~BeneathFile() {
  // An uncommitted file from createUnfinished is removed here; one from create is only closed and
  // stays on disk.
  if (!temporaryLeaf_.empty()) closeAndRemove();
  close();
}

BeneathFile::BeneathFile(BeneathFile&& other) noexcept { *this = std::move(other); }

BeneathFile& BeneathFile::operator=(BeneathFile&& other) noexcept {
  if (this != &other) {
    close();
    file_ = std::exchange(other.file_, nullptr);
    directoryFd_ = std::exchange(other.directoryFd_, -1);
    leaf_ = std::move(other.leaf_);
    status_ = other.status_;
    error_ = other.error_;
    created_ = other.created_;
    temporaryLeaf_ = std::move(other.temporaryLeaf_);
    // A moved-from string has no guaranteed content, and a leftover name would make the other
    // object's destructor try to remove this file.
    other.temporaryLeaf_.clear();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

BeneathFile BeneathFile::openExisting(const std::string& name) {
  BeneathFile result;
  Walk walk = walkToParent(name, false);
  result.status_ = walk.status;
  result.error_ = walk.error;
  if (walk.status != BeneathStatus::Opened) return result;
  // From here the result owns the descriptor, so the early returns below release it through the
  // destructor.
  result.directoryFd_ = walk.directoryFd;
  result.leaf_ = walk.leaf;
  // O_NONBLOCK: an existing FIFO must not stall the open.
  const int fd =
      ::openat(walk.directoryFd, walk.leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result.error_ = errno;
    result.status_ = isSymbolicLink(walk.directoryFd, walk.leaf) ? BeneathStatus::SymbolicLink : BeneathStatus::Failed;
    return result;
  }
  struct stat info;
  // Tests the open descriptor, not the name, so the file checked is the one that is read. For
  // NotRegular, error() stays 0.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    result.status_ = BeneathStatus::NotRegular;
    return result;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // Blocking mode returns once the file is known to be regular; the flag was needed only for the
  // open.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  result.file_ = ::fdopen(fd, "rb");
  if (!result.file_) {
    result.error_ = errno;
    ::close(fd);
    result.status_ = BeneathStatus::Failed;
    return result;
  }
  result.status_ = BeneathStatus::Opened;
  return result;
}

BeneathFile BeneathFile::create(const std::string& name) {
  BeneathFile result;
  Walk walk = walkToParent(name, true);
  result.status_ = walk.status;
  result.error_ = walk.error;
  if (walk.status != BeneathStatus::Opened) return result;
  result.directoryFd_ = walk.directoryFd;
  result.leaf_ = walk.leaf;
  const int fd = ::openat(walk.directoryFd, walk.leaf.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    result.error_ = errno;
    result.status_ = isSymbolicLink(walk.directoryFd, walk.leaf) ? BeneathStatus::SymbolicLink : BeneathStatus::Failed;
    return result;
  }
  // Set only after O_EXCL succeeded, so closeAndRemove cannot delete a file that already existed.
  result.created_ = true;
  result.file_ = ::fdopen(fd, "wb");
  if (!result.file_) {
    result.error_ = errno;
    ::close(fd);
    ::unlinkat(walk.directoryFd, walk.leaf.c_str(), 0);
    result.created_ = false;
    result.status_ = BeneathStatus::Failed;
    return result;
  }
  result.status_ = BeneathStatus::Opened;
  return result;
}

BeneathFile BeneathFile::createUnfinished(const std::string& name) {
  BeneathFile result;
  Walk walk = walkToParent(name, true);
  result.status_ = walk.status;
  result.error_ = walk.error;
  if (walk.status != BeneathStatus::Opened) return result;
  result.directoryFd_ = walk.directoryFd;
  result.leaf_ = walk.leaf;
  struct stat info;
  // Any existing entry, even a dangling link, ends the call before data is written. A name that
  // appears later is caught by the move in commit.
  if (::fstatat(walk.directoryFd, walk.leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    result.status_ = S_ISLNK(info.st_mode) ? BeneathStatus::SymbolicLink : BeneathStatus::Failed;
    result.error_ = EEXIST;
    return result;
  }
  std::string temporary;
  // With an empty prefix the file lands in the walked directory itself, so commit moves it within
  // one directory.
  const int fd = createTemporaryFile(walk.directoryFd, std::string(), O_WRONLY, temporary);
  if (fd < 0) {
    result.error_ = errno;
    result.status_ = BeneathStatus::Failed;
    return result;
  }
  // Recorded before fdopen, so that closeAndRemove can delete the file if fdopen fails.
  result.temporaryLeaf_ = temporary;
  result.slot_ = registerUnfinished(walk.directoryFd, temporary.c_str());
  result.file_ = ::fdopen(fd, "wb");
  if (!result.file_) {
    result.error_ = errno;
    ::close(fd);
    result.closeAndRemove();
    result.status_ = BeneathStatus::Failed;
    return result;
  }
  result.status_ = BeneathStatus::Opened;
  return result;
}

bool BeneathFile::commit() {
  // Catches files not made by createUnfinished, and those already committed or closed.
  if (temporaryLeaf_.empty() || directoryFd_ < 0) {
    error_ = EBADF;
    return false;
  }
  // Flushes without a sync to disk, unlike NewFile::commit.
  error_ = file_ ? finishStream(file_, false) : 0;
  file_ = nullptr;
  bool ok = error_ == 0;
  if (ok && !moveWithoutReplacing(directoryFd_, temporaryLeaf_, directoryFd_, leaf_)) {
    ok = false;
    error_ = errno;
  }
  if (!ok) {
    const int err = error_;
    closeAndRemove();
    error_ = err;
    return false;
  }
  unregisterUnfinished(slot_);
  slot_ = -1;
  // Cleared so that the destructor does not try to remove the moved file.
  temporaryLeaf_.clear();
  close();
  return true;
}

bool BeneathFile::close() {
  bool ok = true;
  if (file_) {
    ok = std::fclose(file_) == 0;
    file_ = nullptr;
  }
  if (directoryFd_ >= 0) {
    ::close(directoryFd_);
    directoryFd_ = -1;
  }
  return ok;
}

// Returns true when there was nothing to remove. The directory is closed last because both
// unlinkat calls need it.
bool BeneathFile::closeAndRemove() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  bool ok = true;
  if (created_ && directoryFd_ >= 0) ok = ::unlinkat(directoryFd_, leaf_.c_str(), 0) == 0;
  created_ = false;
  if (!temporaryLeaf_.empty() && directoryFd_ >= 0) ok = ::unlinkat(directoryFd_, temporaryLeaf_.c_str(), 0) == 0;
  temporaryLeaf_.clear();
  unregisterUnfinished(slot_);
  slot_ = -1;
  close();
  return ok;
}

}  // namespace lomix::platform
