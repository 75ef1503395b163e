// MatchPredictor: finding matches through the hash of the last bytes, the
// backward count (wrapping below position 0), and its two inputs.
#include "models/match_predictor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modelling/numeric_tables.h"

namespace lomix {
namespace {

class MatchDriver {
 public:
  explicit MatchDriver(int level = 1) : run(level) {
    match.create(run);
    mixer.create(run.meter, 8, 1, 1, 0);
  }
  void codeBit(int bit) {
    run.state.update(bit);
    mixer.update(bit);
    match.predict(mixer);
    inputs[0] = mixer.input(0);
    inputs[1] = mixer.input(1);
    mixer.mix(bit);
  }
  void codeByte(int c) {
    for (int i = 7; i >= 0; --i) codeBit((c >> i) & 1);
  }
  ModelContext run;
  MatchPredictor match;
  LogitMixer mixer;
  int inputs[2] = {0, 0};
};

TEST(MatchPredictor, NoMatchUntilAContextRepeats) {
  MatchDriver d;
  const std::string text = "the quick brown fox";
  for (unsigned char c : text) {
    d.codeByte(c);
    EXPECT_EQ(d.match.matchLength(), 0);
    EXPECT_EQ(d.inputs[0], 0);
    EXPECT_EQ(d.inputs[1], 0);
  }
}

TEST(MatchPredictor, FirstMatchLengthCountsBackThroughTheWrappedHistory) {
  // At level 1 the hash covers the last 6 bytes, so the first match is found
  // at the 7th byte of a run, pointing at position 6. Counting back, positions
  // below 0 wrap to the end of the (zero-filled) history: a run of 'a' stops
  // at 6 bytes, a run of zero bytes keeps matching up to 2047.
  const struct { int byte, length; } cases[] = {{'a', 6}, {0, 2047}};
  for (const auto& c : cases) {
    MatchDriver d;
    for (int i = 0; i < 6; ++i) d.codeByte(c.byte);
    EXPECT_EQ(d.match.matchLength(), 0);
    d.codeByte(c.byte);
    EXPECT_EQ(d.match.matchLength(), c.length) << c.byte;
    EXPECT_EQ(d.match.matchPtr(), 6);
  }
}

TEST(MatchPredictor, InputsFollowThePredictedBits) {
  MatchDriver d;
  const std::string text = "abcdefghijklmnopabcdefghijklmnop";
  for (unsigned char c : text) d.codeByte(c);
  // The next byte is predicted to be 'a' (0x61); code it and check each bit.
  const int predicted = 'a';
  for (int i = 7; i >= 0; --i) {
    const int length = d.match.matchLength();
    ASSERT_GT(length, 0);
    d.codeBit((predicted >> i) & 1);
    if (i > 0) {
      const int len = d.match.matchLength();
      const int nextSign = ((predicted >> (i - 1)) & 1) ? 1 : -1;
      EXPECT_EQ(d.inputs[0], nextSign * 7 * log16(len)) << i;
      EXPECT_EQ(d.inputs[1], nextSign * (len < 32 ? len : 32) * 64) << i;
    }
  }
}

TEST(MatchPredictor, LongRunIsCutTo2047AndAMismatchEndsTheMatch) {
  MatchDriver d;
  for (int i = 0; i < 2600; ++i) d.codeByte('x');
  EXPECT_EQ(d.match.matchLength(), 2047);
  // 'x' = 0111 1000: the next bit predicted is 0.
  EXPECT_EQ(d.inputs[0], -7 * log16(2047));
  EXPECT_EQ(d.inputs[1], -32 * 64);
  // 'p' = 0111 0000 differs from 'x' at bit 3: after 4 bits the match ends.
  const int p = 'p';
  for (int i = 7; i >= 4; --i) {
    d.codeBit((p >> i) & 1);
    EXPECT_EQ(d.match.matchLength(), 2047);
  }
  d.codeBit((p >> 3) & 1);
  EXPECT_EQ(d.match.matchLength(), 0);
  EXPECT_EQ(d.inputs[0], 0);
  EXPECT_EQ(d.inputs[1], 0);
}

TEST(MatchPredictor, TableHasOneEntryPerHashValue) {
  for (int level = 1; level <= 3; ++level) {
    ModelContext run(level);
    const std::int64_t before = run.meter.total();
    MatchPredictor m;
    m.create(run);
    EXPECT_EQ(run.meter.total() - before, std::int64_t{1} << (18 + level)) << level;
  }
}

}  // namespace
}  // namespace lomix
