// ContextModelSet: order hashes with the sentence-end zero byte, the inputs it
// collects per bit at levels 1-3, and the six selectors' blocks.
#include "models/context_model_set.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace lomix {
namespace {

// Drives a ContextModelSet bit by bit and checks its order hashes, mixer input counts, selector
// ranges and counted memory. Each coded bit first updates the shared state and then asks the
// models for a prediction, so the models see the history including that bit. Text goes in with the
// highest bit of each byte first. Tests then inspect the models and the run's state or meter
// directly.
class SetDriver {
 public:
  explicit SetDriver(int level = 1) : run(level), models(run) {}
  int codeBit(int bit) {
    run.state.update(bit);
    return models.predict();
  }
  void codeText(const std::string& s) {
    for (unsigned char c : s) {
      for (int i = 7; i >= 0; --i) codeBit((c >> i) & 1);
    }
  }
  // Must stay declared before models: members are built in declaration order, and models is
  // constructed from run.
  ModelContext run;
  ContextModelSet models;
};

// Works modulo 2^32. Leading zero bytes leave h at 0, so "\0 " hashes like " " alone, to 32; a
// zero byte counts only once a nonzero byte precedes it.
std::uint32_t hashOf(const std::string& bytes) {
  std::uint32_t h = 0;
  for (unsigned char c : bytes) h = h * 257u + c;
  return h;
}

TEST(ContextModelSet, SentenceEndEntersAZeroByteOnce) {
  // Strings holding a zero byte are built with an explicit length, since the plain constructor
  // would stop at the zero. In "x. a" the inserted zero has moved out of the last two bytes but is
  // still among the last three.
  const struct {
    const char* text;
    std::uint32_t order2, order3;  // after the whole text
  } cases[] = {
      // ". " completes at the space: a zero byte goes between '.' and ' '.
      {"x. ", hashOf(std::string("\0 ", 2)), hashOf(std::string(".\0 ", 3))},
      {"x. a", hashOf(" a"), hashOf(std::string("\0 a", 3))},
      {"x? ", hashOf(std::string("\0 ", 2)), hashOf(std::string("?\0 ", 3))},
      // Repeated periods never trigger it.
      {"x... ", hashOf(". "), hashOf(".. ")},
      {"x.. ", hashOf(". "), hashOf(".. ")},
      // The byte after the period is the period itself or the text ends there.
      {"x.", hashOf("x."), hashOf(std::string("\0x.", 3))},
  };
  for (const auto& c : cases) {
    SetDriver d;
    d.codeText(c.text);
    EXPECT_EQ(d.models.orderHash(2), c.order2) << c.text;
    EXPECT_EQ(d.models.orderHash(3), c.order3) << c.text;
    EXPECT_EQ(d.models.orderHash(0), 0u);
  }
}

TEST(ContextModelSet, SentenceBytesDoubleTheSentenceEnd) {
  SetDriver d;
  d.codeText("x. ab");
  // The newest byte is lowest: 0x2E206162. No zero byte stands between the period and the space
  // here, unlike in the order hashes.
  EXPECT_EQ(d.run.state.sentenceBytes, (static_cast<std::uint32_t>('.') << 24) | (' ' << 16) | ('a' << 8) | 'b');
}

TEST(ContextModelSet, FirstByteHasNoOrderContextsThenFortyEightInputs) {
  SetDriver d;
  for (int i = 0; i < 7; ++i) {
    d.codeBit(i & 1);
    EXPECT_EQ(d.models.orderMap().contextCount(), 0);
    EXPECT_EQ(d.models.mixer().inputCount(), 8) << "1 + 2 + 3 inputs, padded";
  }
  // The eighth bit completes the byte. The 7 * 6 = 42 new inputs join the 6 present before, and 48
  // needs no padding.
  d.codeBit(1);  // byte 2 starts: 7 contexts of 6 inputs each
  EXPECT_EQ(d.models.orderMap().contextCount(), 7);
  EXPECT_EQ(d.models.mixer().inputCount(), 48);
  EXPECT_EQ(d.models.mixer().inputCount(), ContextModelSet::kBaseInputs);
  EXPECT_EQ(d.models.mixer().capacity(), 448);
  EXPECT_EQ(d.models.mixer().weightSets(), 10624);
}

TEST(ContextModelSet, InputCountsAreThoseTheMapsAdd) {
  SetDriver d;
  d.codeBit(0);
  EXPECT_EQ(d.models.orderMap().inputsPerContext(), kIndexedContextInputs);
  EXPECT_EQ(d.models.orderMap().capacity(), ContextModelSet::kOrderContexts);
  EXPECT_EQ(ContextModelSet::kMixerInputs, 443);
}

TEST(ContextModelSet, SelectorsStayInTheirBlocks) {
  // The block sizes add up to the 10624 weight sets. Each selector has to stay inside its own
  // block, so the second one may only yield 896 to 2943.
  const int ranges[6] = {896, 2048, 2048, 1536, 2048, 2048};
  SetDriver d(2);
  const std::vector<std::uint8_t> text = test::corpusSlice("classic/calgary/paper1", 6000);
  std::vector<std::uint8_t> data(text);
  // Extends the text with bytes spread over the whole range, so that the selectors also meet data
  // unlike prose.
  for (int i = 0; i < 2000; ++i) data.push_back(static_cast<std::uint8_t>(i * 37 + (i >> 3)));
  for (std::uint8_t c : data) {
    for (int i = 7; i >= 0; --i) {
      const int p = d.codeBit((c >> i) & 1);
      ASSERT_GE(p, 0);
      ASSERT_LE(p, 4095);
      int base = 0;
      for (int s = 0; s < 6; ++s) {
        ASSERT_GE(d.models.mixer().selected(s), base) << s;
        ASSERT_LT(d.models.mixer().selected(s), base + ranges[s]) << s;
        base += ranges[s];
      }
    }
  }
  EXPECT_LE(d.models.knownOrder(), 6);
}

TEST(ContextModelSet, CountedTablesPerLevel) {
  for (int level = 1; level <= 3; ++level) {
    SetDriver d(level);
    const std::int64_t history = std::int64_t{1} << (19 + level);
    d.codeBit(0);
    // 912 is 2 * 448 + 16 for the inputs, and 9519120 is 2 * 448 * 10624 + 16 for the weights.
    // Neither depends on the level, unlike the history and the hashed tables.
    const std::int64_t mixer = 912 + 9519120 + 24 + 24 + 32 + 32 + 4 + 4;
    const std::int64_t orderMap = (std::int64_t{1} << (21 + level)) + 64 + 4 * 4 * 7;
    const std::int64_t runTables =
        2 * ((std::int64_t{4} << (12 + level)) + 64) + (std::int64_t{4} << (13 + level)) + 64;
    const std::int64_t matchTable = std::int64_t{1} << (18 + level);
    EXPECT_EQ(d.run.meter.total(), history + mixer + orderMap + runTables + matchTable) << level;
  }
}

}  // namespace
}  // namespace lomix
