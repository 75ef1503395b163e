// The mixer kernels (every variant against the scalar reference, including the
// wrapping and saturating corners) and the two-layer LogitMixer.
#include "modelling/logit_mixer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "modelling/numeric_tables.h"

namespace lomix {
namespace {

// Compares the mixer kernels with hand-worked examples and with the scalar kernels, then checks
// the mixer built on two layers of weights. The AVX2 and AVX-512 kernels join the list only when
// their getters return non-null, so the comparisons adapt to the machine. The LogitMixer tests
// follow one cycle: update trains the sets chosen for the last mix and empties the inputs, add and
// select prepare the next one, and mix computes the outputs. The first layer's sums become the
// inputs of the second layer.
std::vector<const MixerKernels*> variants() {
  std::vector<const MixerKernels*> v = {&scalarMixerKernels(), &sse2MixerKernels()};
  if (avx2MixerKernels() != nullptr) v.push_back(avx2MixerKernels());
  if (avx512MixerKernels() != nullptr) v.push_back(avx512MixerKernels());
  return v;
}

// The meter is declared before the array, so it is constructed first and destroyed last, outliving
// the array that was created with it.
struct AlignedRow {
  explicit AlignedRow(int n) { data.create(meter, static_cast<std::size_t>(n)); }
  MemoryMeter meter;
  AlignedArray<std::int16_t> data;
};

TEST(MixerKernels, DotProductExamples) {
  // Neighbouring products are added in 32 bits, each pair sum is shifted right by 8, and the
  // shifted sums are added. Two products of 2^30 wrap to -2^31, hence -8388608, whereas the last
  // row's 2147418113 still fits and gives 8388352.
  const struct {
    std::vector<std::int16_t> x, w;
    int expected;
  } cases[] = {
      {{-32768, -32768, 0, 0, 0, 0, 0, 0}, {-32768, -32768, 0, 0, 0, 0, 0, 0}, -8388608},  // the pair sum wraps
      {{-32768, -32768, -32768, -32768, 0, 0, 0, 0}, {-32768, -32768, -32768, -32768, 0, 0, 0, 0}, -16777216},
      {{1, 0, 0, 0, 0, 0, 0, 0}, {255, 0, 0, 0, 0, 0, 0, 0}, 0},  // shifted per pair, not in total
      {{1, 0, 1, 0, 0, 0, 0, 0}, {255, 0, 255, 0, 0, 0, 0, 0}, 0},
      {{1, 1, 0, 0, 0, 0, 0, 0}, {128, 128, 0, 0, 0, 0, 0, 0}, 1},
      {{-1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, -1},  // arithmetic shift of -1
      {{-32768, 32767, 0, 0, 0, 0, 0, 0}, {-32768, 32767, 0, 0, 0, 0, 0, 0}, 8388352},
  };
  for (const MixerKernels* k : variants()) {
    for (const auto& c : cases) {
      AlignedRow x(8), w(8);
      for (int i = 0; i < 8; ++i) {
        x.data[i] = c.x[i];
        w.data[i] = c.w[i];
      }
      EXPECT_EQ(k->dotProduct(x.data.data(), w.data.data(), 8), c.expected) << k->name;
    }
  }
}

TEST(MixerKernels, TrainWeightsExamples) {
  // The rule is b = (2x * err) >> 16 with 2x saturated, d = (b + 1) >> 1, and w + d saturated to
  // 16 bits.
  const struct {
    int x, w, err, expected;
  } cases[] = {
      {1000, 50, 0, 50},             // err 0: (0 + 1) >> 1 = 0
      {16384, 0, 28672, 7168},       // 2x saturates to 32767, b = 14335, d = 7168
      {-16384, 0, 28672, -7168},     // 2x = -32768, b = -14336, d = floor(-14335 / 2)
      {16384, 32767, 28672, 32767},  // saturates at the top
      {-32768, -32768, 28672, -32768},
      {100, 0, 65536 + 1000, 2},  // err kept to 16 bits: 1000; b = 3, d = 2
      {3, 7, 1, 7},
      {-3, 7, -28665, 8},  // b = 171990 >> 16 = 2, d = 1
  };
  for (const MixerKernels* k : variants()) {
    for (const auto& c : cases) {
      AlignedRow x(8), w(8);
      for (int i = 0; i < 8; ++i) {
        x.data[i] = static_cast<std::int16_t>(c.x);
        w.data[i] = static_cast<std::int16_t>(c.w);
      }
      k->trainWeights(x.data.data(), w.data.data(), 8, c.err);
      for (int i = 0; i < 8; ++i) EXPECT_EQ(w.data[i], c.expected) << k->name << " x=" << c.x << " err=" << c.err;
    }
  }
}

TEST(MixerKernels, AllVariantsAgreeOnRandomRows) {
  std::mt19937 rng(12345);
  const std::int16_t corners[] = {-32768, -32767, -1, 0, 1, 32766, 32767, -16384, 16384};
  // Mode 0 spans the whole 16-bit range, mode 1 takes only the corner values, and mode 2 stays
  // within -2047..2047.
  auto value = [&](int mode) -> std::int16_t {
    if (mode == 0) return static_cast<std::int16_t>(static_cast<int>(rng() & 0xFFFF) - 32768);
    if (mode == 1) return corners[rng() % 9];
    return static_cast<std::int16_t>(static_cast<int>(rng() % 4095) - 2047);
  };
  const std::vector<const MixerKernels*> all = variants();
  for (int round = 0; round < 3000; ++round) {
    const int n = 1 + static_cast<int>(rng() % 448);
    // Rounds up to a multiple of 8, so 13 becomes 16. The elements from n on hold generated values
    // too and are compared below, so a variant must treat the padding exactly as the scalar kernel
    // does.
    const int padded = (n + 7) & ~7;
    const int mode = round % 3;
    AlignedRow x(padded), w(padded);
    for (int i = 0; i < padded; ++i) {
      x.data[i] = value(mode);
      w.data[i] = value(mode == 2 ? 0 : mode);
    }
    // 28672 is 4096 * 7 and -28665 is -4095 * 7. 65535 and -65536 + 5 do not fit 16 bits and act
    // as -1 and 5. As 3 and 8 share no factor, 24 rounds pair each mode with each position here.
    const int errs[] = {0, 28672, -28665, 32767, -32768, 65535, -65536 + 5, static_cast<int>(rng() % 57337) - 28665};
    const int err = errs[round % 8];
    const int dot = scalarMixerKernels().dotProduct(x.data.data(), w.data.data(), n);
    std::vector<std::int16_t> reference(w.data.data(), w.data.data() + padded);
    scalarMixerKernels().trainWeights(x.data.data(), reference.data(), n, err);
    for (const MixerKernels* k : all) {
      ASSERT_EQ(k->dotProduct(x.data.data(), w.data.data(), n), dot) << k->name << " n=" << n;
      // Training works in place, so each variant gets a fresh copy and w keeps the starting
      // weights.
      AlignedRow trained(padded);
      for (int i = 0; i < padded; ++i) trained.data[i] = w.data[i];
      k->trainWeights(x.data.data(), trained.data.data(), n, err);
      for (int i = 0; i < padded; ++i) ASSERT_EQ(trained.data[i], reference[i]) << k->name << " n=" << n << " i=" << i;
    }
  }
}

// The multi-row kernels (fused for six rows, row by row otherwise) give each
// row exactly what the single-row scalar kernels give it.
TEST(MixerKernels, RowsAtOnceAgreeWithOneRowAtATime) {
  std::mt19937 rng(777);
  const std::int16_t corners[] = {-32768, -32767, -1, 0, 1, 32767, -16384, 16384};
  const std::vector<const MixerKernels*> all = variants();
  for (int round = 0; round < 600; ++round) {
    const int n = round % 5 == 0 ? 448 : 1 + static_cast<int>(rng() % 448);
    const int padded = (n + 7) & ~7;
    // Three rounds in four use six rows, the fused case; the rest pick 1 to 8 rows.
    const int k = round % 4 == 3 ? 1 + static_cast<int>(rng() % 8) : 6;
    const bool edge = round % 3 == 0;
    auto value = [&]() {
      return edge ? corners[rng() % 8] : static_cast<std::int16_t>(static_cast<int>(rng() & 0xFFFF) - 32768);
    };
    AlignedRow x(padded);
    for (int i = 0; i < padded; ++i) x.data[i] = value();
    std::vector<std::vector<std::int16_t>> start(static_cast<std::size_t>(k));
    int errs[8];
    const int errChoices[] = {0, 28672, -28665, 32767, -32768, 65535, -65536 + 5};
    for (int r = 0; r < k; ++r) {
      for (int i = 0; i < padded; ++i) start[r].push_back(value());
      // Rows draw their errors separately, so a kernel that mixed up the errors of two rows would
      // be likely to show.
      errs[r] = r % 2 == 0 ? errChoices[rng() % 7] : static_cast<int>(rng() % 57337) - 28665;
    }
    for (const MixerKernels* kern : all) {
      MemoryMeter meter;
      AlignedArray<std::int16_t> block;
      block.create(meter, static_cast<std::size_t>(padded) * 8);
      std::int16_t* rows[8];
      for (int r = 0; r < k; ++r) {
        // The rows lie back to back, so a write past the end of one row lands in the next and
        // spoils its comparison, except after the last row.
        rows[r] = block.data() + r * padded;
        for (int i = 0; i < padded; ++i) rows[r][i] = start[r][i];
      }
      int dots[8];
      // The dot products must come before trainRows, which changes the rows in place, because they
      // are checked against the starting weights.
      kern->dotProducts(x.data.data(), rows, k, n, dots);
      for (int r = 0; r < k; ++r) {
        ASSERT_EQ(dots[r], scalarMixerKernels().dotProduct(x.data.data(), start[r].data(), n))
            << kern->name << " n=" << n << " row " << r;
      }
      kern->trainRows(x.data.data(), rows, k, n, errs);
      for (int r = 0; r < k; ++r) {
        std::vector<std::int16_t> reference = start[r];
        scalarMixerKernels().trainWeights(x.data.data(), reference.data(), n, errs[r]);
        for (int i = 0; i < padded; ++i) {
          ASSERT_EQ(rows[r][i], reference[i]) << kern->name << " n=" << n << " row " << r << " i=" << i;
        }
      }
    }
  }
}

TEST(LogitMixer, CountedMemoryOfTheProgramMixer) {
  MemoryMeter meter;
  LogitMixer mixer;
  mixer.create(meter, 443, 10624, 6, 192);
  EXPECT_EQ(mixer.capacity(), 448);
  // 443 inputs round up to 448, and the aligned arrays count 16 bytes beyond their elements: 448 *
  // 2 + 16 = 912 and 10624 * 448 * 2 + 16 = 9519120. The second layer has 8 inputs and one set, so
  // 8 * 2 + 16 = 32 twice. The rest is two 4-byte values per set: 6 * 4 twice and 4 twice.
  EXPECT_EQ(meter.total(), 912 + 9519120 + 24 + 24 + 32 + 32 + 4 + 4);
  ASSERT_NE(mixer.secondLayer(), nullptr);
  EXPECT_EQ(mixer.secondLayer()->capacity(), 8);
  EXPECT_EQ(mixer.weights(10623)[447], 192);
  EXPECT_EQ(mixer.secondLayer()->weights(0)[7], 32767);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mixer.output(i), 2048);
}

// One bit of the program mixer's cycle with the given inputs and selectors.
int mixOnce(LogitMixer& mixer, int previousBit, const std::vector<int>& inputs, const std::vector<int>& sets) {
  // This has to precede the adds, since update empties the input list.
  mixer.update(previousBit);
  for (int x : inputs) mixer.add(x);
  for (int s : sets) mixer.select(s, 1000);
  return mixer.mix(previousBit);
}

TEST(LogitMixer, FreshMixerWithZeroInputsGivesEvenOdds) {
  MemoryMeter meter;
  LogitMixer mixer;
  mixer.create(meter, 443, 10624, 6, 192);
  // A mix over zeros gives 2047, although the outputs read 2048 before the first mix. 48 is
  // already a multiple of 8, so padding leaves the count alone.
  EXPECT_EQ(mixOnce(mixer, 0, std::vector<int>(48, 0), {0, 1, 2, 3, 4, 5}), 2047);
  EXPECT_EQ(mixer.inputCount(), 48);
}

TEST(LogitMixer, SelectorsUseDisjointBlocks) {
  MemoryMeter meter;
  LogitMixer mixer;
  mixer.create(meter, 16, 6000, 6, 0);
  mixOnce(mixer, 0, {1}, {5, 0, 999, 3, 4, 7});
  // Each select call starts its block where the previous one ended, so the third selector, 999,
  // becomes 2000 + 999, the last set of its block.
  const int expected[] = {5, 1000, 2999, 3003, 4004, 5007};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mixer.selected(i), expected[i]);
}

TEST(LogitMixer, InputsAreKeptToSixteenBitsAndPadded) {
  MemoryMeter meter;
  LogitMixer mixer;
  mixer.create(meter, 16, 1, 1, 0);
  mixer.update(0);
  mixer.add(40000);
  mixer.add(-40000);
  mixer.add(65536 + 7);
  mixer.mix(0);
  // Values wrap modulo 65536 instead of saturating: 40000 is stored as -25536.
  EXPECT_EQ(mixer.input(0), 40000 - 65536);
  EXPECT_EQ(mixer.input(1), -40000 + 65536);
  EXPECT_EQ(mixer.input(2), 7);
  // mix pads the three inputs up to a multiple of 8, and the count includes the padding.
  EXPECT_EQ(mixer.inputCount(), 8);
}

TEST(LogitMixer, SecondLayerGetsTheUnclampedSum) {
  MemoryMeter meter;
  LogitMixer mixer;
  mixer.create(meter, 8, 2000, 2, 16384);
  // d = 8 pairs... one input of 4000 with weight 16384: pair sum 65536000 >> 8 = 256000;
  // x = 256000 * 5 >> 8 = 5000, outside -2047..2047.
  mixOnce(mixer, 0, {4000}, {0, 0});
  // The output is limited to 4095, while the second layer receives the full 5000. Both sets start
  // with equal weights, so both sums agree.
  EXPECT_EQ(mixer.output(0), 4095);
  EXPECT_EQ(mixer.secondLayer()->input(0), 5000);
  EXPECT_EQ(mixer.secondLayer()->input(1), 5000);
  EXPECT_EQ(mixer.secondLayer()->input(2), 0);
}

TEST(LogitMixer, TrainingMovesOnlyTheSelectedSets) {
  MemoryMeter meter;
  LogitMixer mixer;
  mixer.create(meter, 8, 2000, 2, 192);
  mixOnce(mixer, 0, {1000, -500}, {1, 2});  // sets 1 and 1002
  // The error comes from the output of the last mix, so it is saved before update runs.
  const int out1 = mixer.output(0);
  mixer.update(1);  // err = (4096 - out) * 7
  const int err = (4096 - out1) * 7;
  // This is the trainWeights rule. With an output of 2048, err would be 14336, b = 28672000 >> 16
  // = 437 and the step 438 >> 1 = 219.
  const int dw0 = (((2 * 1000 * err) >> 16) + 1) >> 1;
  EXPECT_EQ(mixer.weights(1)[0], 192 + dw0);
  EXPECT_EQ(mixer.weights(0)[0], 192);
  // Selector 2 belonged to the second block and meant set 1002, so set 2 itself must stay
  // untouched.
  EXPECT_EQ(mixer.weights(2)[0], 192);
  // Each selected set learns from its own output, so this one uses output(1) rather than out1.
  EXPECT_EQ(mixer.weights(1002)[0], 192 + ((((2 * 1000 * (4096 - mixer.output(1)) * 7) >> 16) + 1) >> 1));
  EXPECT_NE(mixer.weights(1)[1], 192);
  EXPECT_EQ(mixer.weights(1)[2], 192);  // a zero input trains nothing
  EXPECT_EQ(mixer.inputCount(), 0);
}

}  // namespace
}  // namespace lomix
