#include "coding/bit_predictor.h"

#include "modelling/component_timer.h"
#include "modelling/numeric_tables.h"

namespace lomix {

namespace {
constexpr int kOnes[4] = {0, 1, 1, 2};
// Share of 4096 given to the outcome that did not happen from which a bit
// counts as a miss, and as a big miss.
constexpr int kMissError = 1104;
constexpr int kBigMissError = 1792;
}  // namespace

int BitPredictor::missScore(std::uint32_t h, int bigMissCount) {
  // Pairs of history bits are weighted by their number of ones, the newest bit most. A lone big
  // miss on the last bit scores (1 + 8 + 1) / 2 = 5.
  const int s = bigMissCount + 6 * kOnes[(h >> 1) & 3] + 6 * kOnes[(h >> 3) & 3] + 3 * kOnes[(h >> 5) & 3] +
                2 * kOnes[(h >> 7) & 3] + 8 * static_cast<int>(h & 1) + 1;
  return s / 2 < 15 ? s / 2 : 15;
}

// The masks keep marked2 & 0xF0, marked1 & 0xF8 and last & 0xFC; the full
// bytes enter through the multiplicative hash h.
int BitPredictor::hashLastThreeBytes(int last, int marked1, int marked2, int partialByte) {
  const std::uint32_t ub = static_cast<std::uint32_t>(last);
  const std::uint32_t u1 = static_cast<std::uint32_t>(marked1);
  const std::uint32_t u2 = static_cast<std::uint32_t>(marked2);
  const std::uint32_t h = u1 * 30005491u + ub * 110002499u + u2 * 50004239u;
  std::uint32_t x = ((h >> 5) & 0xFFFF0u) ^ (u2 & 0xFFFF0u);
  x = (x >> 1) ^ (u1 & 0x7FFF8u);
  x = (x >> 1) ^ (ub & 0x3FFFCu);
  return static_cast<int>((x >> 2) ^ (static_cast<std::uint32_t>(partialByte) * 2u) ^ (h & 0xFFFFu));
}

int BitPredictor::hashHistoryValue(std::uint32_t v, int partialByte) {
  const std::uint32_t uc = static_cast<std::uint32_t>(partialByte);
  const std::uint32_t h = v * 30005491u + uc * 110002499u - 50004239u;
  std::uint32_t x = ((~h) >> 6) & 0x7FFF8u;
  x = (x ^ (v & 0x7FFF8u)) >> 1;
  x = (x ^ (uc & 0x3FFFCu)) >> 2;
  return static_cast<int>(x ^ (h & 0xFFFFu));
}

void BitPredictor::update(int bit) {
  if (!created_) {
    sse_[kOrder0].create(run_.meter, 256);
    // 65536 contexts; fewer only with the test-only table shift, which the
    // mask below then folds every context into.
    const int contexts = kSseContexts >> (run_.tableShift < 8 ? run_.tableShift : 8);
    sseMask_ = contexts - 1;
    for (int k = kOrder3; k < kStages; ++k) sse_[k].create(run_.meter, contexts);
    created_ = true;
  }
  CodingState& state = run_.state;
  state.update(bit);
  LOMIX_TIME_BIT(state.bitPosition);

  const int err = bit == 0 ? prediction : 4095 - prediction;
  if ((bigMissHistory_ >> 12) & 1) --bigMissCount_;
  bigMissHistory_ <<= 1;
  missHistory_ <<= 1;
  if (err >= kBigMissError) {
    bigMissHistory_ += 1;
    ++bigMissCount_;
  }
  if (err >= kMissError) missHistory_ += 1;

  // The contexts of all stages but order0 are known before the models run:
  // fetch their curves meanwhile.
  const int c0 = state.partialByte;
  const std::uint32_t marked = state.markedBytes;
  // Every context is below kSseContexts, so the mask changes none of them
  // unless the table shift made the maps smaller.
  const int order3Context = hashLastThreeBytes(state.recentBytes[0], static_cast<int>((marked >> 8) & 255u),
                                               static_cast<int>((marked >> 16) & 255u), c0) &
                            sseMask_;
  const int missContext = (static_cast<int>(missHistory_ & 255u) * 256 + c0) & sseMask_;
  const int classContext = hashHistoryValue(state.classHistoryMarked & 0x3FFFFu, c0) & sseMask_;
  const int order2Context = hashHistoryValue(marked & 0xFFFFu, c0) & sseMask_;
  const int scoreContext =
      (((state.recentBytes[0] & 0xF0) + missScore(bigMissHistory_, bigMissCount_)) * 256 + c0) & sseMask_;
  sse_[kOrder3].prefetch(order3Context);
  sse_[kMisses].prefetch(missContext);
  sse_[kClasses].prefetch(classContext);
  sse_[kOrder2].prefetch(order2Context);
  sse_[kScore].prefetch(scoreContext);

  const int mixed = models_.predict();
  const int rate = sseRate(state.bytePosition);

  sse_[kOrder0].update(bit, 3);
  const int order0 = sse_[kOrder0].read(logit(mixed), c0);
  sse_[kOrder3].update(bit, rate + 1);
  const int order3 = sse_[kOrder3].read(logit((order0 + 7 * mixed + 4) >> 3), order3Context);
  sse_[kMisses].update(bit, rate);
  const int misses = sse_[kMisses].read(logit(mixed), missContext);
  sse_[kClasses].update(bit, rate);
  const int classes = sse_[kClasses].read(logit(misses), classContext);
  sse_[kOrder2].update(bit, rate);
  const int order2 = sse_[kOrder2].read(logit(mixed), order2Context);
  sse_[kScore].update(bit, rate + 1);
  const int score = sse_[kScore].read(logit(order3), scoreContext);

  // Weights in 32nds; after a recent miss order2 gains what order3 and
  // classes give up.
  const int s = order3 + 10 * classes + 7 * order2 + 12 * score;
  prediction = (missHistory_ & 3u) != 0 ? (s + 2 * order2 + 16) >> 5 : (s + classes + order3 + 16) >> 5;
}

}  // namespace lomix
