// The probability of the next bit for the arithmetic coder. After each coded
// bit it advances the coding state, keeps two histories of recent misses, asks
// the context model set for the mixer's probability and refines it through six
// SSE stages, blended with fixed weights into `prediction`.
//
// The stages, in the order they run. "mixed" is the mixer's probability; c0
// the partial byte; "marked" the byte history in which '.' and '?' are
// entered twice (CodingState::markedBytes, classHistoryMarked). Each stage
// first trains on the bit just coded at its rate (a shift; sseRate is 6, 7
// or 8 by stream position), then reads its curve at the logit of its input.
//
//   stage      input               context                                contexts  rate
//   1 order0   mixed               c0                                        256  3
//   2 order3   (order0+7*mixed)/8  hashLastThreeBytes: last byte and the   65536  sseRate+1
//                                  two marked bytes before it, c0
//   3 misses   mixed               last 8 bits of missHistory, c0          65536  sseRate
//   4 classes  misses              hashHistoryValue: the last 9 marked     65536  sseRate
//                                  byte classes (18 bits), c0
//   5 order2   mixed               hashHistoryValue: the last two marked   65536  sseRate
//                                  bytes, c0
//   6 score    order3              high nibble of the last byte and        65536  sseRate+1
//                                  missScore, c0
//
// Every context has a curve of 33 16-bit entries: 16,896 bytes for stage 1
// and 4,325,376 for each other stage, 21,643,776 bytes in all at every level.
//
// Final blend, in 32nds: order3 + 10*classes + 7*order2 + 12*score, plus
// 2*order2 when one of the last two bits was a miss, else plus order3 +
// classes (weights 1, 10, 9, 12 or 2, 11, 7, 12). Stages 1 and 3 only feed
// stages 2 and 4.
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
  // SSE contexts below 65536. hashLastThreeBytes (stage order3): the last
  // byte and the two marked bytes before it with the partial byte;
  // hashHistoryValue (stages classes and order2): a history value with it.
  static int hashLastThreeBytes(int last, int marked1, int marked2, int partialByte);
  static int hashHistoryValue(std::uint32_t value, int partialByte);
  // Shift of the SSE updates: 6 up to 4.5 MiB of stream, 7 up to 14.5 MiB, then 8.
  static int sseRate(int bytePosition) {
    return 6 + (bytePosition > 4718592 ? 1 : 0) + (bytePosition > 15204352 ? 1 : 0);
  }

  std::uint32_t bigMissHistory() const { return bigMissHistory_; }
  std::uint32_t missHistory() const { return missHistory_; }
  int bigMissCount() const { return bigMissCount_; }
  ContextModelSet& models() { return models_; }
  // Stage k = 1..6 of the table above.
  SseMap& stage(int k) { return sse_[k - 1]; }

 private:
  ModelContext& run_;
  ContextModelSet models_;
  bool created_ = false;
  static constexpr int kSseContexts = 65536;  // of every stage but order0
  int sseMask_ = kSseContexts - 1;
  // Indexes of sse_, in the order of the table above.
  enum Stage { kOrder0, kOrder3, kMisses, kClasses, kOrder2, kScore, kStages };
  SseMap sse_[kStages];
  // One bit per coded bit, newest in bit 0: 1 for a big miss (the outcome
  // that did not happen got at least 1792/4096) or a miss (1104/4096).
  std::uint32_t bigMissHistory_ = 0;
  std::uint32_t missHistory_ = 0;
  int bigMissCount_ = 0;  // big misses among the last 13 bits
};

}  // namespace lomix
