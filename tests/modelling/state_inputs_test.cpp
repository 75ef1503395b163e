// The per-context mixer inputs: the vector form against the scalar one, and
// the inputs of the three kinds of one-sided history pinned.
#include "modelling/state_inputs.h"

#include <gtest/gtest.h>

#include <cstring>

#include "modelling/history_state.h"

namespace lomix {
namespace {

template <bool Indexed>
void expectVectorMatchesScalar() {
  constexpr int n = Indexed ? 6 : 5;
  const int runInputs[] = {-1024, -88, 0, 1, 1024};
  for (int s = 0; s < 256; ++s) {
    for (int probability = 0; probability < 65536; probability += s < 4 ? 1 : 97) {
      for (int run : runInputs) {
        std::int16_t scalar[8] = {};
        std::int16_t vector[8];
        std::memset(vector, 0x5A, sizeof vector);
        stateInputsScalar<Indexed>(scalar, run, s, probability);
        stateInputs<Indexed>(vector, run, s, probability);
        // The lanes past the inputs are written as zeros.
        ASSERT_EQ(std::memcmp(scalar, vector, sizeof vector), 0)
            << "state " << s << " probability " << probability << " run " << run << " inputs " << n;
      }
    }
  }
}

TEST(StateInputs, VectorFormGivesTheScalarInputs) {
  expectVectorMatchesScalar<true>();
  expectVectorMatchesScalar<false>();
}

TEST(StateInputs, OneSidedHistories) {
  // probability 40000: p8 = 156, st = logit(2500) / 4.
  const int st = stretchedInput(40000);
  ASSERT_EQ(st, shiftRightArithmetic(logit(2500), 2));
  const struct {
    int state;
    std::int16_t expected[6];  // indexed inputs, run input 7
  } cases[] = {
      {0, {7, static_cast<std::int16_t>(st), 57, 0, 57, -57}},  // no bits seen: both sides empty
      {1, {7, static_cast<std::int16_t>(st), 57, static_cast<std::int16_t>(-st), -99, -156}},  // zeros only
      {2, {7, static_cast<std::int16_t>(st), 57, static_cast<std::int16_t>(st), 156, 99}},     // ones only
      {5, {7, static_cast<std::int16_t>(st), 57, 0, 0, 0}},                                    // both seen
  };
  ASSERT_GT(HistoryStateTable::zeros(5), 0);
  ASSERT_GT(HistoryStateTable::ones(5), 0);
  for (const auto& c : cases) {
    std::int16_t out[8];
    stateInputs<true>(out, 7, c.state, 40000);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(out[j], c.expected[j]) << "state " << c.state << " input " << j;
  }
}

}  // namespace
}  // namespace lomix
