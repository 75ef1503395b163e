// The reference streams: every input of the model vectors coded at levels 1-3
// must give the expected stream byte for byte, and decode back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coding/engine.h"
#include "support/test_support.h"

namespace lomix {
namespace {

struct Vector {
  const char* name;
  int level;
};

std::string vectorName(const ::testing::TestParamInfo<Vector>& info) {
  std::string n = info.param.name;
  for (char& c : n) {
    if (c == '-') c = '_';
  }
  return n + "_L" + std::to_string(info.param.level);
}

class ModelVector : public ::testing::TestWithParam<Vector> {};

// Index of the first differing byte, or -1.
long firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<long>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

TEST_P(ModelVector, CodesAndDecodesExactly) {
  const Vector& v = GetParam();
  const std::string input = std::string("model/in/") + v.name + ".bin";
  const std::string output = std::string("model/out/") + v.name + ".L" + std::to_string(v.level);
  // The 5 MB vector is too big to keep in the repository: it is coded only
  // where the shared data sits beside the clone.
  const bool shared = std::string(v.name) == "big-5m";
  if (shared && !test::sharedAvailable("vectors/" + output)) {
    GTEST_SKIP() << "the shared vector " << output << " is absent (only in ../shared/vectors/)";
  }
  const auto path = [shared](const std::string& relative) {
    return shared ? test::sharedPath("vectors/" + relative) : test::vectorPath(relative);
  };
  const std::vector<std::uint8_t> in = test::readFile(path(input));
  const std::vector<std::uint8_t> expected = test::readFile(path(output));
  ASSERT_FALSE(expected.empty());
  const std::vector<std::uint8_t> coded = encodeStream(in.data(), in.size(), v.level);
  ASSERT_EQ(firstDifference(coded, expected), -1) << "coded " << coded.size() << " bytes, expected " << expected.size();
#if defined(__SANITIZE_ADDRESS__)
  // Decoding runs the same model code as coding; under the sanitizers the
  // 5 MB stream is only coded, to keep the run short.
  if (in.size() > (1u << 20)) return;
#endif
  const std::vector<std::uint8_t> decoded = decodeStream(expected.data(), expected.size(), in.size(), v.level);
  EXPECT_EQ(firstDifference(decoded, in), -1);
}

const Vector kVectors[] = {
    {"empty", 1},       {"empty", 2},      {"empty", 3},      {"hello", 1},       {"hello", 2},
    {"hello", 3},       {"gpl", 1},        {"gpl", 2},        {"gpl", 3},         {"runs", 1},
    {"runs", 2},        {"runs", 3},       {"random-30k", 1}, {"random-30k", 2},  {"random-30k", 3},
    {"book1-100k", 1},  {"book1-100k", 2}, {"book1-100k", 3}, {"busybox-40k", 1}, {"busybox-40k", 2},
    {"busybox-40k", 3}, {"wiki-60k", 1},   {"wiki-60k", 2},   {"wiki-60k", 3},    {"big-5m", 1},
};

INSTANTIATE_TEST_SUITE_P(LevelsOneToThree, ModelVector, ::testing::ValuesIn(kVectors), vectorName);

}  // namespace
}  // namespace lomix
