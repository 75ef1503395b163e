// The few operating-system services lomix needs, behind one small interface.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace lomix::platform {

// Names of the regular files in `directory` ("" or "./"-style prefixes are
// fine; "" means the current directory) whose names match the shell wildcard
// `pattern`, in ascending byte order. Symbolic links are not followed: a link
// is not a regular file, whatever it points to.
std::vector<std::string> listDirectory(const std::string& directory, const std::string& pattern);

// Identity of a directory (device and inode), for telling whether two names
// reach the same one. `exists` is false when `directory` cannot be stat'ed.
struct DirectoryIdentity {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const DirectoryIdentity& o) const {
    return exists && o.exists && device == o.device && inode == o.inode;
  }
};
DirectoryIdentity directoryIdentity(const std::string& directory);

// An anonymous temporary file opened for update; it vanishes when closed.
// Returns null on failure (errno set).
std::FILE* openTemporaryFile();

// The platform's text for error number `err`.
std::string errorText(int err);

// Milliseconds from an arbitrary fixed point, for elapsed-time figures.
std::int64_t clockMilliseconds();

}  // namespace lomix::platform
