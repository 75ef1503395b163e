/*
 * Expands the names given for a new archive into a flat list of files, each with the path to read
 * and the name to store. A named directory is walked and its files are sorted before they are
 * added; other names are added in the order given. Walked and named files go through the same last
 * step, which adjusts or refuses the stored name. Entries left out either count as problems or are
 * just mentioned, and a repeated name is stored again.
 */
#include "cli/input_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "cli/messages.h"

namespace lomix::cli {

namespace {

// Device and inode together identify a file however its path is spelled, so "./a", "a" and a hard
// link to it all match.
struct Identity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
};

Identity identityOf(const std::string& path) {
  struct stat st;
  Identity id;
  // An archive that does not exist yet stays unknown, and then no input is taken for it.
  if (!path.empty() && ::stat(path.c_str(), &st) == 0) id = {true, st.st_dev, st.st_ino};
  return id;
}

bool sameFile(const Identity& a, const struct stat& st) {
  return a.known && a.device == st.st_dev && a.inode == st.st_ino;
}

// For remarks that are not errors: silent when quiet and not counted, unlike problem(), which
// prints in either case and adds to the count.
void say(const InputRules& rules, const std::string& text) {
  if (rules.quiet) return;
  std::fflush(stdout);
  std::fputs(text.c_str(), stderr);
}

class Collector {
 public:
  explicit Collector(const InputRules& rules) : rules_(rules), archive_(identityOf(rules.archive)) {}

  void add(const std::string& name) {
    struct stat st;
    // A named symbolic link is followed; links below a directory are not.
    if (::stat(name.c_str(), &st) != 0) {
      problem(systemErrorText(name, errno));
      return;
    }
    if (S_ISDIR(st.st_mode) && rules_.recurse) {
      addDirectory(name);
      return;
    }
    if (S_ISREG(st.st_mode) && sameFile(archive_, st)) {
      say(rules_, isTheArchiveText(name));
      return;
    }
    // Anything else that is not a regular file is left out by the archiver
    // with its own message.
    addFile(name);
  }

  // Moves the list out, so it is called once, after the last add().
  InputSelection result() { return std::move(selection_); }

 private:
  void addDirectory(const std::string& directory) {
    std::vector<std::string> found;
    walk(directory, found);
    // Byte order of the paths (std::string compares as unsigned bytes).
    std::sort(found.begin(), found.end());
    for (const std::string& path : found) addFile(path);
  }

  // Collects the regular files below `directory`; no symbolic link is followed.
  void walk(const std::string& directory, std::vector<std::string>& found) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) {
      problem(systemErrorText(directory, errno));
      return;
    }
    // "d" and "d/" both give the prefix "d/", so no doubled slash gets into the stored names.
    const std::string prefix = directory.back() == '/' ? directory : directory + "/";
    std::vector<std::string> leaves;
    while (const struct dirent* entry = ::readdir(dir)) {
      const std::string leaf = entry->d_name;
      if (leaf != "." && leaf != "..") leaves.push_back(leaf);
    }
    ::closedir(dir);
    // The directory is closed before any recursion, so a deep tree does not hold one open handle
    // per level.
    std::sort(leaves.begin(), leaves.end());  // messages in a stable order
    std::vector<std::string> subdirectories;
    for (const std::string& leaf : leaves) {
      const std::string path = prefix + leaf;
      struct stat st;
      // lstat looks at the entry itself; stat would report a link as its target, and a link to a
      // parent directory could lead the walk round in circles.
      if (::lstat(path.c_str(), &st) != 0) {
        problem(systemErrorText(path, errno));
      } else if (S_ISDIR(st.st_mode)) {
        subdirectories.push_back(path);
      } else if (S_ISLNK(st.st_mode)) {
        if (rules_.verbose) say(rules_, notFollowedText(path));
      } else if (!S_ISREG(st.st_mode)) {
        if (rules_.verbose) say(rules_, notStoredBelowText(path));
      } else if (sameFile(archive_, st)) {
        say(rules_, isTheArchiveText(path));
      } else {
        found.push_back(path);
      }
    }
    for (const std::string& sub : subdirectories) walk(sub, found);
  }

  void addFile(const std::string& path) {
    std::string stored = path;
    if (rules_.storableNames) {
      if (hasDotDotComponent(stored)) {
        problem(dotDotNameText(path));
        return;
      }
      if (!stored.empty() && stored.front() == '/') {
        const std::size_t first = stored.find_first_not_of('/');
        // "/etc/x" is stored as "etc/x" while the path that is read stays unchanged. A name of
        // slashes alone becomes empty.
        stored = first == std::string::npos ? std::string() : stored.substr(first);
        if (!slashTold_) say(rules_, leadingSlashText());
        slashTold_ = true;
      }
    }
    selection_.files.push_back({stored, path});
  }

  void problem(const std::string& text) {
    ++selection_.problems;
    std::fflush(stdout);
    std::fputs(text.c_str(), stderr);
  }

  const InputRules& rules_;
  const Identity archive_;
  InputSelection selection_;
  bool slashTold_ = false;
};

}  // namespace

bool hasDotDotComponent(const std::string& name) {
  std::size_t start = 0;
  // Compares whole components, so "a/../b" and "a/.." match but "a..b" does not. Each pass starts
  // just after a slash, and a start equal to the size is an empty last component.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

InputSelection selectInputs(const std::vector<std::string>& names, const InputRules& rules) {
  Collector collector(rules);
  for (const std::string& name : names) collector.add(name);
  return collector.result();
}

}  // namespace lomix::cli
