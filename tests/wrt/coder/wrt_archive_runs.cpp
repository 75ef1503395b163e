/*
 * Runs the archiver in-process for the WRT tests and locates each file's bytes in a level-0
 * archive. A run works on relative names inside the work directory and returns its exit code
 * together with the text it printed. The entry finder reads just the text list and the framing
 * bytes of the stream, so a test can check or patch a kind byte without decoding anything.
 */
#include "wrt/coder/wrt_archive_runs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "cli/archive_run.h"
#include "support/test_support.h"

namespace lomix::test {

namespace fs = std::filesystem;

ArchiveRun runArchiveIn(const std::string& workDirectory, const std::string& archive,
                        const std::vector<std::string>& names, char levelChar, const std::string& dictionaryDirectory,
                        bool writeEmbeddedDictionary) {
  ScopedWorkingDirectory cwd(workDirectory);
  cli::RunOptions options;
  options.archive = archive;
  options.names = names;
  options.levelChar = levelChar;
  options.dictionaryDirectory = dictionaryDirectory;
  options.writeEmbeddedDictionary = writeEmbeddedDictionary;
  options.wrtOnlyWhereSmaller = false;  // these runs exercise WRT on every file it can take
  options.writeChecksums = false;       // the reference archives have no trailer
  ArchiveRun run;
  // Text still buffered from before the run would otherwise be flushed into the capture and end up
  // in run.out.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  run.exitCode = cli::runArchive(options);
  std::fflush(stdout);
  run.out = testing::internal::GetCapturedStdout();
  return run;
}

void copyDirectoryFiles(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(), fs::copy_options::overwrite_existing);
}

std::vector<StreamEntry> levelZeroEntries(const std::vector<std::uint8_t>& archive) {
  std::vector<std::pair<long, std::string>> list;
  std::size_t at = 0;
  while (at < archive.size() && archive[at] != '\n') ++at;  // header line
  ++at;
  while (at < archive.size() && archive[at] != 26) {
    const std::size_t start = at;
    while (at < archive.size() && archive[at] != '\n') ++at;
    const std::string line(archive.begin() + static_cast<long>(start),
                           archive.begin() + static_cast<long>(at) - 1);  // without CR LF
    // strtol stops at the tab, so 18, a tab and prog.exe give the size 18 and the name prog.exe.
    list.emplace_back(std::strtol(line.c_str(), nullptr, 10), line.substr(line.find('\t') + 1));
    ++at;
  }
  ++at;  // the byte 26
  std::vector<StreamEntry> entries;
  for (const auto& [size, name] : list) {
    if (at >= archive.size()) break;
    StreamEntry entry;
    entry.name = name;
    entry.kindOffset = at;
    entry.kind = archive[at++];
    entry.length = static_cast<std::size_t>(size);
    // A WRT stream starts with its big-endian length, which counts these four bytes too: 0, 0, 0,
    // 17 gives 17, and at, still on the first of them, moves by 17 to the next kind byte. Other
    // kinds keep the size from the list.
    if ((entry.kind == 3 || entry.kind == 4) && at + 4 <= archive.size())
      entry.length = (std::size_t{archive[at]} << 24) | (std::size_t{archive[at + 1]} << 16) |
                     (std::size_t{archive[at + 2]} << 8) | archive[at + 3];
    at += entry.length;
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace lomix::test
