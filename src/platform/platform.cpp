#include "platform/platform.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace lomix::platform {

std::string programDirectory() { return std::string(); }

std::vector<std::string> listDirectory(const std::string& directory, const std::string& pattern) {
  std::vector<std::string> names;
  const std::string path = directory.empty() ? std::string(".") : directory;
  DIR* dir = opendir(path.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    if (fnmatch(pattern.c_str(), entry->d_name, FNM_PERIOD) != 0) continue;
    struct stat info;
    const std::string full = path + "/" + entry->d_name;
    if (stat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    names.emplace_back(entry->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned char
  return names;
}

std::FILE* openTemporaryFile() { return std::tmpfile(); }

std::string errorText(int err) { return std::strerror(err); }

std::int64_t clockMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace lomix::platform
