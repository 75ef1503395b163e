/*
 * Opens the name first and judges the open descriptor afterwards, so the file tested is the very
 * file that is read. When a later step fails, the descriptor is closed and errno is kept for the
 * caller.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lomix::platform {

RegularFile openRegularFile(const std::string& name, LastLink lastLink) {
  RegularFile result;
  // O_NONBLOCK keeps a FIFO without a writer from stalling the open.
  const int noFollow = lastLink == LastLink::Refuse ? O_NOFOLLOW : 0;
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | noFollow);
  if (fd < 0) return result;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    // close may overwrite errno, which the caller reads on Failed.
    const int err = errno;
    ::close(fd);
    errno = err;
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    result.status = RegularFileStatus::NotRegular;
    return result;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // Only the open needed O_NONBLOCK; reads go back to blocking.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // On success the FILE owns fd, and fclose closes both.
  result.file = ::fdopen(fd, "rb");
  if (!result.file) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return result;
  }
  result.status = RegularFileStatus::Opened;
  return result;
}

long long fileSize(std::FILE* file) {
  if (::fseeko(file, 0, SEEK_END) != 0) return -1;
  return static_cast<long long>(::ftello(file));
}

}  // namespace lomix::platform
