// Helpers of the WRT tests: runs of the archiver with an explicit dictionary
// directory (no embedded dictionary written), with standard output captured.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lomix::test {

struct ArchiveRun {
  int exitCode = -1;
  std::string out;  // what the run printed on standard output
};

// Creates (or extracts) `archive` in `workDirectory`, at `levelChar`, with the
// dictionaries of `dictionaryDirectory` (an absolute path), writing the
// embedded dictionary there first only when asked. Every file whose WRT
// stream verifies is coded with it, also where it would code larger.
ArchiveRun runArchiveIn(const std::string& workDirectory, const std::string& archive,
                        const std::vector<std::string>& names, char levelChar, const std::string& dictionaryDirectory,
                        bool writeEmbeddedDictionary = false);

// Copies every regular file of `from` into `to` (created if missing).
void copyDirectoryFiles(const std::string& from, const std::string& to);

// One file's share of a level-0 archive's stream.
struct StreamEntry {
  std::string name;            // as on the list line
  std::size_t kindOffset = 0;  // offset of the kind byte in the archive
  int kind = 0;
  std::size_t length = 0;  // bytes after the kind byte
};

// The entries of a level-0 archive, in list order, found by walking the
// stream with the sizes of the list and the lengths of the WRT streams.
std::vector<StreamEntry> levelZeroEntries(const std::vector<std::uint8_t>& archive);

}  // namespace lomix::test
