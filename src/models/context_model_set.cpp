#include "models/context_model_set.h"

#include <algorithm>

#include "modelling/component_timer.h"
#include "modelling/numeric_tables.h"

namespace lomix {

namespace {
inline int minInt(int a, int b) { return a < b ? a : b; }

// The six weight-set selectors, in selection order (selectorValues), each
// with its own block of sets. a, b: the last byte and the one before, with
// newline and space both read as 16; d: the byte two back; o: knownOrder,
// 0..6; pos: the bit position; "known bits": the bits of the current byte
// coded so far; L, spaces, letters: the word model's letterHistory,
// spaceCount and letterCount (0 below level 4); classes: classHistory.
//
//   #  selected by                                                         sets
//   1  o; spaces/4 (at most 7); the last two byte classes          7*8*16 = 896
//   2  a; from pos 2 on the byte's first two bits, before that     256*8 = 2048
//      bits 1-2 of L
//   3  letters/4 (at most 7); the last four byte classes           8*256 = 2048
//   4  pos 1..7: the byte's first two bits (at pos 1 its first     6*256 = 1536
//      bit and bit 7 of d), min(pos, 5), the top 3 bits of b and
//      of a; pos 0: bits 2-3 of L, the top 2 bits of b, the top
//      nibble of a
//   5  pos; the top 5 of the known bits followed by the top bits   8*256 = 2048
//      of a, plus o
//   6  pos; the known bits followed by the low 8-pos bits of L     8*256 = 2048
constexpr int kSelectorRanges[ContextModelSet::kSelectors] = {
    ContextModelSet::kOrderContexts * 8 * 16, 256 * 8, 8 * 256, 6 * 256, 8 * 256, 8 * 256};

constexpr int allSelectorRanges() {
  int n = 0;
  for (int range : kSelectorRanges) n += range;
  return n;
}
static_assert(allSelectorRanges() == ContextModelSet::kWeightSets, "the selectors' blocks fill the weight sets");
}  // namespace

void ContextModelSet::createModels() {
  const int level = run_.state.level;
  foldSelectors_ = run_.tableShift > 0;
  int weightSets = 0;
  for (int i = 0; i < kSelectors; ++i) {
    selectorRange_[i] = foldSelectors_ ? std::min(kSelectorRanges[i], kReducedSelectorRange) : kSelectorRanges[i];
    weightSets += selectorRange_[i];
  }
  mixer_.create(run_.meter, kMixerInputs, weightSets, kSelectors, 192);
  orderMap_.create(run_, run_.tableSize(21 + level), kOrderContexts, ChecksumMode::Indexed);
  runTables_[0].create(run_.meter, static_cast<std::uint32_t>(run_.tableSize(12 + level)));
  runTables_[1].create(run_.meter, static_cast<std::uint32_t>(run_.tableSize(12 + level)));
  runTables_[2].create(run_.meter, static_cast<std::uint32_t>(run_.tableSize(13 + level)));
  match_.create(run_);
  if (level >= 4) text_ = std::make_unique<TextModels>(run_);
  created_ = true;
}

void ContextModelSet::startByte() {
  CodingState& state = run_.state;
  const std::uint32_t c1 = static_cast<std::uint32_t>(state.recentBytes[0]);
  const int x = state.historyByte(2);
  if ((x == '.' || x == '?') && static_cast<int>(c1) != x && state.historyByte(3) != x) {
    // A zero byte between a sentence end and what follows, in every order.
    state.sentenceBytes = state.sentenceBytes * 256 + static_cast<std::uint32_t>(x);
    for (int k = 13; k >= 1; --k) orderHash_[k] = orderHash_[k - 1] * 257u;
  }
  for (int k = 13; k >= 1; --k) orderHash_[k] = orderHash_[k - 1] * 257u + c1;
  static constexpr int kOrders[kOrderContexts - 1] = {3, 4, 5, 6, 8, 13};
  for (int k : kOrders) orderMap_.set(orderHash_[k]);
  orderMap_.set(0);
  runTables_[0].next(static_cast<int>(c1), orderHash_[7]);
  runTables_[1].next(static_cast<int>(c1), orderHash_[9]);
  runTables_[2].next(static_cast<int>(c1), orderHash_[11]);
  state.sentenceBytes = state.sentenceBytes * 256 + c1;
}

int ContextModelSet::predict() {
  if (!created_) createModels();
  const CodingState& state = run_.state;
  const int pos = state.bitPosition;
  const int c0 = state.partialByte;

  if (pos == 0) {
    // Every model's contexts first: the buckets they ask for load while the
    // mixer trains and the match model runs. The text models read the
    // sentence bytes startByte keeps, nothing here reads what they set, and
    // no random number is drawn, so the inputs are the same as in model order.
    LOMIX_TIME(kByteContexts);
    startByte();
    if (text_) text_->startByte();
  }
  {
    LOMIX_TIME(kMixer);
    mixer_.update(state.codedBit);
    prefetchWeightSets();
  }
  mixer_.add(64);
  {
    LOMIX_TIME(kMatch);
    match_.predict(mixer_);
  }
  if (pos == 7) prefetchNextByte();

  const int first = mixer_.inputCount();
  int known;
  {
    LOMIX_TIME(kHashedMaps);
    known = orderMap_.mix(mixer_);
  }
  knownOrder_ = known - 1 < 0 ? 0 : known - 1;
  {
    LOMIX_TIME(kRunsSelectors);
    // Boost the inputs of the two last contexts (order 13 and order 0) by 3/2.
    const int q = (mixer_.inputCount() - first) / kOrderContexts;
    for (int j = first + (kOrderContexts - 2) * q; j < first + kOrderContexts * q; ++j) {
      std::int16_t& v = mixer_.input(j);
      v = toInt16(3 * v / 2);
    }
    for (RunTable& table : runTables_) {
      const int byte = table.byte();
      if (((byte + 256) >> (8 - pos)) == c0) {
        const int sign = 2 * ((byte >> (7 - pos)) & 1) - 1;
        mixer_.add(sign * log16(table.count() + 1) * 16);
      } else {
        mixer_.add(0);
      }
    }
  }

  if (text_) text_->predict(mixer_);
  {
    LOMIX_TIME(kRunsSelectors);
    // Only the known order can have changed since the guess (the text models
    // set their state at the byte start, before it); it enters two selectors
    // linearly.
    int values[kSelectors];
    for (int i = 0; i < kSelectors; ++i) values[i] = selectorGuess_[i];
    values[0] += (knownOrder_ - guessOrder_) * 128;
    values[4] += knownOrder_ - guessOrder_;
    for (int i = 0; i < kSelectors; ++i) mixer_.select(selectorSet(i, values[i]), selectorRange_[i]);
  }
  LOMIX_TIME(kMixer);
  return mixer_.mix(state.codedBit);
}

// One bit before a byte ends, the next byte is one of two: fetch the first
// buckets its order contexts will look up (without the rare sentence-end
// zero byte), its match table entry and its run-table buckets.
void ContextModelSet::prefetchNextByte() {
  static constexpr int kOrders[kOrderContexts - 1] = {3, 4, 5, 6, 8, 13};
  const int c0 = run_.state.partialByte;
  for (int bit = 0; bit < 2; ++bit) {
    const int c1 = c0 * 2 + bit - 256;
    for (int i = 0; i < kOrderContexts - 1; ++i) {
      orderMap_.prefetch(i, orderHash_[kOrders[i] - 1] * 257u + static_cast<std::uint32_t>(c1));
    }
    match_.prefetch(c1);
    const std::uint32_t c = static_cast<std::uint32_t>(c1);
    runTables_[0].prefetch(orderHash_[6] * 257u + c);
    runTables_[1].prefetch(orderHash_[8] * 257u + c);
    runTables_[2].prefetch(orderHash_[10] * 257u + c);
  }
}

// The weight rows of this bit are far apart in a 9 MB table: ask for them
// before the models run. The values are computed from the state as it is now,
// with the order known from the last bit; predict corrects them for the order
// this bit finds and selects with them.
void ContextModelSet::prefetchWeightSets() {
  int* const values = selectorGuess_;
  selectorValues(values);
  guessOrder_ = knownOrder_;
  const int rowBytes = (text_ ? kMixerInputs : kBaseInputs) * 2;
  const int lines = rowBytes < 256 ? (rowBytes + 63) / 64 : 4;
  int base = 0;
  for (int i = 0; i < kSelectors; ++i) {
    const char* row = reinterpret_cast<const char*>(mixer_.weights(base + selectorSet(i, values[i])));
    for (int l = 0; l < lines; ++l) __builtin_prefetch(row + 64 * l);
    base += selectorRange_[i];
  }
}

void ContextModelSet::selectorValues(int values[kSelectors]) const {
  const CodingState& state = run_.state;
  const int pos = state.bitPosition;
  const int c0 = state.partialByte;
  int a = state.recentBytes[0];
  int b = state.recentBytes[1];
  if (a == 10 || a == 32) a = 16;
  if (b == 10 || b == 32) b = 16;
  const int d = state.recentBytes[2];
  const int o = knownOrder_;
  const int spaces = text_ ? text_->spaceCount() : 0;
  const std::uint32_t letters = text_ ? text_->letterHistory() : 0;
  const int letterCount = text_ ? text_->letterCount() : 0;
  const int classes = static_cast<int>(state.classHistory & 255u);
  const int l2 = static_cast<int>((letters >> 1) & 3u);
  const int l4 = static_cast<int>((letters >> 2) & 3u);

  values[0] = o * 128 + minInt(spaces >> 2, 7) * 16 + (classes & 15);
  values[1] = a * 8 + (pos >= 2 ? c0 >> (pos - 2) : l2);
  values[2] = minInt(letterCount >> 2, 7) * 256 + classes;
  const int shifted = c0 << (8 - pos);  // the known bits at the top of a byte
  if (pos >= 1) {
    values[3] = ((shifted + (pos == 1 ? d >> 1 : 0)) & 0xC0) + minInt(pos, 5) * 256 + (b >> 5) * 8 + (a >> 5);
  } else {
    values[3] = l4 + (b >> 6) * 4 + (a & 0xF0);
  }
  values[4] = ((shifted & 0xF8) | ((a >> pos) & 0xF8)) + o + pos * 256;
  values[5] = (shifted & 255) + static_cast<int>(letters & (255u >> pos)) + pos * 256;
}

}  // namespace lomix
