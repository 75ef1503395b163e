// Every saved fuzz finding (tests/data/robustness/<target>/<finding>) runs
// through its fuzz target's harness again: no crash, no sanitizer report, and
// none of the harness's checks fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "robustness/robustness_harness.h"
#include "support/test_support.h"

namespace lomix::robustness {
namespace {

namespace fs = std::filesystem;

// Replays every finding in `sandbox`, returns how many there were.
int replayAll(Sandbox& sandbox) {
  int replayed = 0;
  for (const FuzzTarget& target : kFuzzTargets) {
    const std::string directory = test::testDataPath(std::string("robustness/") + target.name);
    if (!fs::is_directory(directory)) continue;
    std::vector<std::string> findings;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
      if (entry.is_regular_file()) findings.push_back(entry.path().string());
    std::sort(findings.begin(), findings.end());
    for (const std::string& path : findings) {
      SCOPED_TRACE(path);
      const std::vector<std::uint8_t> bytes = test::readFile(path);
      EXPECT_EQ(target.run(sandbox, bytes.data(), bytes.size()), "");
      ++replayed;
    }
  }
  return replayed;
}

TEST(Replay, SavedFuzzFindings) {
  Sandbox sandbox;
  EXPECT_GT(replayAll(sandbox), 0);
}

// As the fuzzers ran them: small tables, the cut embedded dictionary, the
// planted lookup entries and the fuzzers' bound on coded archives.
TEST(Replay, SavedFuzzFindingsAtTheFuzzSizes) {
  struct FuzzSizes {
    FuzzSizes() { useFuzzTableSizes(true); }
    ~FuzzSizes() { useFuzzTableSizes(false); }
  } sizes;
  Sandbox sandbox(kFuzzDictionaryLines, true);
  EXPECT_GT(replayAll(sandbox), 0);
}

}  // namespace
}  // namespace lomix::robustness
