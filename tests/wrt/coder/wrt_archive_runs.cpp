#include "wrt/coder/wrt_archive_runs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "frontend/archive_flow.h"
#include "support/test_support.h"

namespace lomix::test {

namespace fs = std::filesystem;

ArchiveRun runArchiveIn(const std::string& workDirectory, const std::string& archive,
                        const std::vector<std::string>& names, char levelChar,
                        const std::string& dictionaryDirectory) {
  ScopedWorkingDirectory cwd(workDirectory);
  RunOptions options;
  options.archive = archive;
  options.names = names;
  options.levelChar = levelChar;
  options.dictionaryDirectory = dictionaryDirectory;
  options.writeEmbeddedDictionary = false;
  ArchiveRun run;
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  run.exitCode = runArchive(options);
  std::fflush(stdout);
  run.out = testing::internal::GetCapturedStdout();
  return run;
}

void copyDirectoryFiles(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
}

std::vector<int> levelZeroKinds(const std::vector<std::uint8_t>& archive) {
  std::vector<long> sizes;
  std::size_t at = 0;
  while (at < archive.size() && archive[at] != '\n') ++at;  // header line
  ++at;
  while (at < archive.size() && archive[at] != 26) {
    sizes.push_back(std::strtol(reinterpret_cast<const char*>(&archive[at]), nullptr, 10));
    while (at < archive.size() && archive[at] != '\n') ++at;
    ++at;
  }
  ++at;  // the byte 26
  std::vector<int> kinds;
  for (long size : sizes) {
    if (at >= archive.size()) break;
    const int kind = archive[at++];
    kinds.push_back(kind);
    std::size_t length = static_cast<std::size_t>(size);
    if ((kind == 3 || kind == 4) && at + 4 <= archive.size())
      length = (std::size_t{archive[at]} << 24) | (std::size_t{archive[at + 1]} << 16) |
               (std::size_t{archive[at + 2]} << 8) | archive[at + 3];
    at += length;
  }
  return kinds;
}

}  // namespace lomix::test
