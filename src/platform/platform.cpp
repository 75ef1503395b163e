/*
 * Wraps POSIX directory, stat and temporary-file calls and the steady clock in plain functions
 * that share no state. An unreadable directory gives an empty list or an identity with `exists`
 * false.
 */
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace lomix::platform {

std::vector<std::string> listDirectory(const std::string& directory, const std::string& pattern) {
  std::vector<std::string> names;
  const std::string path = directory.empty() ? std::string(".") : directory;
  DIR* dir = opendir(path.c_str());
  if (!dir) return names;
  const int fd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    // FNM_PERIOD lets only a literal dot match a leading dot, so `*` passes over `.profile`, `.`
    // and `..`.
    if (fnmatch(pattern.c_str(), entry->d_name, FNM_PERIOD) != 0) continue;
    struct stat info;
    // Looked up relative to the open directory, so no path is joined; an entry deleted since
    // readdir is skipped.
    if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    names.emplace_back(entry->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned char
  return names;
}

DirectoryIdentity directoryIdentity(const std::string& directory) {
  DirectoryIdentity identity;
  struct stat info;
  const std::string path = directory.empty() ? std::string(".") : directory;
  // stat follows links, so a link to a directory gets that directory's identity.
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return identity;
  identity.exists = true;
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.inode = static_cast<std::uint64_t>(info.st_ino);
  return identity;
}

std::FILE* openTemporaryFile() { return std::tmpfile(); }

std::string errorText(int err) { return std::strerror(err); }

std::int64_t clockMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace lomix::platform
