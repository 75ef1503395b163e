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
// dictionaries of `dictionaryDirectory` (an absolute path) and without writing
// the embedded dictionary.
ArchiveRun runArchiveIn(const std::string& workDirectory, const std::string& archive,
                        const std::vector<std::string>& names, char levelChar,
                        const std::string& dictionaryDirectory);

// Copies every regular file of `from` into `to` (created if missing).
void copyDirectoryFiles(const std::string& from, const std::string& to);

// The kind bytes of the files of a level-0 archive, in list order, walking
// the stream by the sizes of the list and the WRT lengths.
std::vector<int> levelZeroKinds(const std::vector<std::uint8_t>& archive);

}  // namespace lomix::test
