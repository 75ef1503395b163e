/*
 * Writes new files under temporary names and moves them into place once complete. NewFile ties the
 * steps together: open creates and registers the temporary file, the caller writes to the stream,
 * and commit finishes and moves it or falls back to abandon. A non-empty temporary_ marks a file
 * that still has to be committed or removed.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/interrupt.h"

namespace lomix::platform {

int createTemporaryFile(int directoryFd, const std::string& prefix, int access, std::string& name) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix + ".lomix-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    const int fd =
        ::openat(directoryFd, name.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    // Only a taken name is tried again, with the next counter value; any other error returns at
    // once with its errno.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int finishStream(std::FILE* file, bool sync) {
  int err = 0;
  if (std::fflush(file) != 0 || std::ferror(file)) {
    err = errno ? errno : EIO;
  } else if (sync && ::fsync(::fileno(file)) != 0 && errno != EINVAL) {
    err = errno;  // EINVAL: a file that cannot be synced (a pipe, some special files)
  }
  // Closes even after an earlier error, so the caller must drop its pointer whatever the result.
  if (std::fclose(file) != 0 && err == 0) err = errno;
  return err;
}

bool replaceFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  NewFile file;
  if (!file.open(path)) return false;
  if (!write(file.stream())) {
    // Saved because the calls in abandon can overwrite errno.
    const int err = errno ? errno : EIO;
    file.abandon();
    errno = err;
    return false;
  }
  return file.commit(true);
}

bool moveWithoutReplacing(int fromDirectory, const std::string& from, int toDirectory, const std::string& to) {
  if (::renameat2(fromDirectory, from.c_str(), toDirectory, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // link fails with EEXIST on a taken name, which keeps the no-replace rule; for a moment both
  // names exist.
  if (::linkat(fromDirectory, from.c_str(), toDirectory, to.c_str(), 0) != 0) return false;
  ::unlinkat(fromDirectory, from.c_str(), 0);
  return true;
}

NewFile::~NewFile() { abandon(); }

bool NewFile::open(const std::string& path) {
  abandon();
  path_ = path;
  const std::string::size_type slash = path.rfind('/');
  // Keeps the slash: "out/a.bin" gives "out/", and "a.bin" gives "", the current directory.
  // Sharing the directory matters because rename cannot cross file systems.
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const int fd = createTemporaryFile(AT_FDCWD, directory, O_RDWR, temporary_);
  if (fd < 0) {
    temporary_.clear();
    return false;
  }
  slot_ = registerUnfinished(AT_FDCWD, temporary_.c_str());
  file_ = ::fdopen(fd, "w+b");
  if (!file_) {
    const int err = errno;
    ::close(fd);
    abandon();
    errno = err;
    return false;
  }
  return true;
}

bool NewFile::commit(bool replace) {
  if (temporary_.empty()) {
    errno = EBADF;
    return false;
  }
  int err = 0;
  if (file_) {
    err = finishStream(file_, true);
    file_ = nullptr;
  }
  bool ok = err == 0;
  if (ok) {
    ok = replace ? std::rename(temporary_.c_str(), path_.c_str()) == 0
                 : moveWithoutReplacing(AT_FDCWD, temporary_, AT_FDCWD, path_);
    if (!ok) err = errno;
  }
  if (!ok) {
    abandon();
    errno = err;
    return false;
  }
  // Unregistered only after the move, so an interruption before it still finds the temporary name
  // listed.
  unregisterUnfinished(slot_);
  slot_ = -1;
  temporary_.clear();
  return true;
}

void NewFile::abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  unregisterUnfinished(slot_);
  slot_ = -1;
}

}  // namespace lomix::platform
