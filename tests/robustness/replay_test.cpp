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

TEST(Replay, SavedFuzzFindings) {
  Sandbox sandbox;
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
  EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace lomix::robustness
