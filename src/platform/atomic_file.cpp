#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/interrupt.h"

namespace lomix::platform {

bool replaceFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  const std::string::size_type slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  static unsigned counter = 0;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = directory + ".lomix-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  const int slot = registerUnfinished(AT_FDCWD, temporary.c_str());
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    const int err = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    unregisterUnfinished(slot);
    errno = err;
    return false;
  }
  bool ok = write(file);
  int err = ok ? 0 : (errno ? errno : EIO);
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    errno = err;
  }
  unregisterUnfinished(slot);
  return ok;
}

bool moveWithoutReplacing(int fromDirectory, const std::string& from, int toDirectory, const std::string& to) {
  if (::renameat2(fromDirectory, from.c_str(), toDirectory, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  if (::linkat(fromDirectory, from.c_str(), toDirectory, to.c_str(), 0) != 0) return false;
  ::unlinkat(fromDirectory, from.c_str(), 0);
  return true;
}

NewFile::~NewFile() { abandon(); }

bool NewFile::open(const std::string& path) {
  abandon();
  path_ = path;
  const std::string::size_type slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  static unsigned counter = 0;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary_ = directory + ".lomix-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    fd = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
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
  bool ok = true;
  int err = 0;
  if (file_) {
    if (std::fflush(file_) != 0 || std::ferror(file_)) {
      ok = false;
      err = errno ? errno : EIO;
    } else if (::fsync(::fileno(file_)) != 0 && errno != EINVAL) {
      ok = false;
      err = errno;
    }
    if (std::fclose(file_) != 0 && ok) {
      ok = false;
      err = errno;
    }
    file_ = nullptr;
  }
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
