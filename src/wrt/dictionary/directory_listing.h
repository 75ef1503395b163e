// The names of the regular files of the directories dictionaries are looked
// up in, listed once per run. A stream may name a dictionary in other case
// than its file's name; without the cache every such lookup (and every lookup
// of a missing dictionary) would list and stat the whole directory again,
// which an archive of many entries turns quadratic.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/platform.h"

namespace lomix {

class DirectoryListing {
 public:
  // The regular files of `directory` (a prefix such as "" or "x/./") whose
  // names equal `name` without regard to ASCII case, in ascending byte order.
  // Lists the directory on its first use only.
  const std::set<std::string>& namesLike(const std::string& directory, const std::string& name);

  // The run has created the file `path` (relative to the current directory):
  // a listing of the directory that holds it gets its name. One stat of that
  // directory, and none while nothing has been listed.
  void noteCreated(const std::string& path);

  // Forgets every listing.
  void clear() { listings_.clear(); }

  // How many times a directory has been listed (for tests).
  int listingsMade() const { return listingsMade_; }

 private:
  struct Listing {
    platform::DirectoryIdentity identity;
    std::map<std::string, std::set<std::string>> byLoweredName;
  };
  std::map<std::string, Listing> listings_;
  int listingsMade_ = 0;
};

// `text` with ASCII letters lowered.
std::string lowerAscii(const std::string& text);

}  // namespace lomix
