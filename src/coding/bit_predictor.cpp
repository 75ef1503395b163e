#include "coding/bit_predictor.h"

#include "modelling/component_timer.h"
#include "modelling/numeric_tables.h"

namespace lomix {

namespace {
constexpr int kOnes[4] = {0, 1, 1, 2};
}

int BitPredictor::missScore(std::uint32_t h, int bigMissCount) {
  const int s = bigMissCount + 6 * kOnes[(h >> 1) & 3] + 6 * kOnes[(h >> 3) & 3] + 3 * kOnes[(h >> 5) & 3] +
                2 * kOnes[(h >> 7) & 3] + 8 * static_cast<int>(h & 1) + 1;
  return s / 2 < 15 ? s / 2 : 15;
}

int BitPredictor::hashA(int b, int m1, int m2, int c0) {
  const std::uint32_t ub = static_cast<std::uint32_t>(b);
  const std::uint32_t u1 = static_cast<std::uint32_t>(m1);
  const std::uint32_t u2 = static_cast<std::uint32_t>(m2);
  const std::uint32_t h = u1 * 30005491u + ub * 110002499u + u2 * 50004239u;
  std::uint32_t x = ((h >> 5) & 0xFFFF0u) ^ (u2 & 0xFFFF0u);
  x = (x >> 1) ^ (u1 & 0x7FFF8u);
  x = (x >> 1) ^ (ub & 0x3FFFCu);
  return static_cast<int>((x >> 2) ^ (static_cast<std::uint32_t>(c0) * 2u) ^ (h & 0xFFFFu));
}

int BitPredictor::hashB(std::uint32_t v, int c0) {
  const std::uint32_t uc = static_cast<std::uint32_t>(c0);
  const std::uint32_t h = v * 30005491u + uc * 110002499u - 50004239u;
  std::uint32_t x = ((~h) >> 6) & 0x7FFF8u;
  x = (x ^ (v & 0x7FFF8u)) >> 1;
  x = (x ^ (uc & 0x3FFFCu)) >> 2;
  return static_cast<int>(x ^ (h & 0xFFFFu));
}

void BitPredictor::update(int bit) {
  if (!created_) {
    sse_[0].create(run_.meter, 256);
    for (int k = 1; k < 6; ++k) sse_[k].create(run_.meter, 65536);
    created_ = true;
  }
  CodingState& state = run_.state;
  state.update(bit);
  LOMIX_TIME_BIT(state.bitPosition);

  const int err = bit == 0 ? prediction : 4095 - prediction;
  if ((bigMissHistory_ >> 12) & 1) --bigMissCount_;
  bigMissHistory_ <<= 1;
  missHistory_ <<= 1;
  if (err >= 1792) {
    bigMissHistory_ += 1;
    ++bigMissCount_;
  }
  if (err >= 1104) missHistory_ += 1;

  // The contexts of stages 2 to 6 are known before the models run: fetch
  // their curves meanwhile.
  const int c0 = state.partialByte;
  const std::uint32_t marked = state.markedBytes;
  const int context2 = hashA(state.recentBytes[0], static_cast<int>((marked >> 8) & 255u),
                             static_cast<int>((marked >> 16) & 255u), c0);
  const int context3 = static_cast<int>(missHistory_ & 255u) * 256 + c0;
  const int context4 = hashB(state.classHistoryMarked & 0x3FFFFu, c0);
  const int context5 = hashB(marked & 0xFFFFu, c0);
  const int context6 = ((state.recentBytes[0] & 0xF0) + missScore(bigMissHistory_, bigMissCount_)) * 256 + c0;
  sse_[1].prefetch(context2);
  sse_[2].prefetch(context3);
  sse_[3].prefetch(context4);
  sse_[4].prefetch(context5);
  sse_[5].prefetch(context6);

  const int pr0 = models_.predict();
  const int rate = sseRate(state.bytePosition);

  sse_[0].update(bit, 3);
  const int p1 = sse_[0].read(logit(pr0), c0);
  sse_[1].update(bit, rate + 1);
  const int p2 = sse_[1].read(logit((p1 + 7 * pr0 + 4) >> 3), context2);
  sse_[2].update(bit, rate);
  const int p3 = sse_[2].read(logit(pr0), context3);
  sse_[3].update(bit, rate);
  const int p4 = sse_[3].read(logit(p3), context4);
  sse_[4].update(bit, rate);
  const int p5 = sse_[4].read(logit(pr0), context5);
  sse_[5].update(bit, rate + 1);
  const int p6 = sse_[5].read(logit(p2), context6);

  const int s = p2 + 10 * p4 + 7 * p5 + 12 * p6;
  prediction = (missHistory_ & 3u) != 0 ? (s + 2 * p5 + 16) >> 5 : (s + p4 + p2 + 16) >> 5;
}

}  // namespace lomix
