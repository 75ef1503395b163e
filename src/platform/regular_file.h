// Opening the files that are to be archived: only regular files count, and
// opening never blocks (a FIFO named on the command line is refused, not
// waited on).
#pragma once

#include <cstdio>
#include <string>

namespace lomix::platform {

enum class RegularFileStatus {
  Opened,
  NotRegular,  // a directory, FIFO, device or socket
  Failed,      // the open itself failed; errno holds the reason
};

struct RegularFile {
  std::FILE* file = nullptr;  // open for binary reading when status is Opened
  RegularFileStatus status = RegularFileStatus::Failed;
};

// Whether the last component of a name may be a symbolic link.
enum class LastLink {
  Follow,  // a file named on the command line may be a link to one
  Refuse,  // a dictionary: a planted link must not reach another file
};

// Opens `name` for binary reading if it is a regular file. On Failed, errno is
// the system's reason; NotRegular has no system reason of its own. With
// LastLink::Refuse a symbolic link as the last component gives Failed (ELOOP).
RegularFile openRegularFile(const std::string& name, LastLink lastLink = LastLink::Follow);

// Size of an open file in bytes (seeks to its end), or -1 on failure.
long long fileSize(std::FILE* file);

}  // namespace lomix::platform
