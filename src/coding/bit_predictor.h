// The probability of the next bit for the arithmetic coder. After each coded
// bit it advances the coding state, keeps two histories of recent misses, asks
// the context model set for the mixer's probability and refines it through six
// SSE stages, blended with fixed weights into `prediction`.
#pragma once

#include <cstdint>

#include "modelling/model_context.h"
#include "modelling/sse_map.h"
#include "models/context_model_set.h"

namespace lomix {

class BitPredictor {
 public:
  explicit BitPredictor(ModelContext& run) : run_(run), models_(run) {}
  BitPredictor(const BitPredictor&) = delete;
  BitPredictor& operator=(const BitPredictor&) = delete;

  // Learns `bit` (the bit just coded with `prediction`) and leaves the
  // prediction for the next bit.
  void update(int bit);

  int prediction = 2048;  // probability of a 1 in 4096ths

  // 0..15: how badly the last 13 bits were predicted, weighting recent ones.
  static int missScore(std::uint32_t bigMissHistory, int bigMissCount);
  // SSE contexts below 65536 for stage 2 (hash A) and stages 4-5 (hash B).
  static int hashA(int b, int m1, int m2, int c0);
  static int hashB(std::uint32_t v, int c0);
  // Shift of the SSE updates: 6 up to 4.5 MiB of stream, 7 up to 14.5 MiB, then 8.
  static int sseRate(int bytePosition) {
    return 6 + (bytePosition > 4718592 ? 1 : 0) + (bytePosition > 15204352 ? 1 : 0);
  }

  std::uint32_t bigMissHistory() const { return bigMissHistory_; }
  std::uint32_t missHistory() const { return missHistory_; }
  int bigMissCount() const { return bigMissCount_; }
  ContextModelSet& models() { return models_; }
  SseMap& stage(int k) { return sse_[k - 1]; }

 private:
  ModelContext& run_;
  ContextModelSet models_;
  bool created_ = false;
  SseMap sse_[6];
  std::uint32_t bigMissHistory_ = 0;
  std::uint32_t missHistory_ = 0;
  int bigMissCount_ = 0;
};

}  // namespace lomix
