// Helpers shared by the tests: temporary working directories and file access.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lomix::test {

// Path of a file under the shared data directory beside the clone (corpus/,
// vectors/, ...). Only for extra coverage: a test that needs it checks
// sharedAvailable() first and skips with a message when it is absent.
std::string sharedPath(const std::string& relative);
bool sharedAvailable(const std::string& relative);

// Path of a fixture under tests/data/.
std::string testDataPath(const std::string& relative);

// Path of a coded-stream vector under tests/data/vectors/ (model/..., wrt/...).
std::string vectorPath(const std::string& relative);

// The built lomix program.
std::string lomixBinary();

std::vector<std::uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writeFile(const std::string& path, const std::string& text);

// Bytes [offset, offset + n) of a corpus file (a path as under corpus/ of the
// shared data), read from the pieces kept in tests/data/corpus/ (listed in
// SLICES there). Throws if no kept piece holds the whole range.
std::vector<std::uint8_t> corpusSlice(const std::string& relative, std::size_t n);
std::vector<std::uint8_t> corpusSlice(const std::string& relative, std::size_t offset, std::size_t n);

// A fresh directory under the system's temporary directory, removed with its
// contents on destruction. While `enter` is in effect the process works in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Changes the working directory for the lifetime of the object.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::string& path);
  ~ScopedWorkingDirectory();
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  std::string previous_;
};

// Result of running a shell command.
struct CommandResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `command` with /bin/sh in `directory`, feeding `input` on standard input.
CommandResult runCommand(const std::string& command, const std::string& directory,
                         const std::string& input = std::string());

}  // namespace lomix::test
