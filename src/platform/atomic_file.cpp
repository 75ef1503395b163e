/*
 * Streams new content through a callback into an exclusively created temporary, then closes it and
 * renames it, each step running only if the content is good so far.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace lomix::platform {

bool replaceFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  // The slash stays in the prefix: "a/b" gives "a/", a bare name gives "". Sharing the directory
  // keeps the rename within one file system.
  const std::string::size_type slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  static unsigned counter = 0;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = directory + ".lomix-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a name already taken earns another try, with the next counter value.
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    const int err = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    errno = err;
    return false;
  }
  bool ok = write(file);
  int err = ok ? 0 : (errno ? errno : EIO);
  // The stream is closed even after a failed write. Buffered data may first hit a full disk here,
  // so the result counts, but an earlier error is kept.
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
  return ok;
}

}  // namespace lomix::platform
