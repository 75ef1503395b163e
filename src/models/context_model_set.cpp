#include "models/context_model_set.h"

#include "modelling/numeric_tables.h"

namespace lomix {

namespace {
inline int minInt(int a, int b) { return a < b ? a : b; }
}  // namespace

void ContextModelSet::createModels() {
  const int level = run_.state.level;
  mixer_.create(run_.meter, kMixerInputs, kWeightSets, kSelectors, 192);
  orderMap_.create(run_, std::size_t{1} << (21 + level), kOrderContexts, ChecksumMode::Indexed);
  runTables_[0].create(run_.meter, std::uint32_t{1} << (12 + level));
  runTables_[1].create(run_.meter, std::uint32_t{1} << (12 + level));
  runTables_[2].create(run_.meter, std::uint32_t{1} << (13 + level));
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

  mixer_.update(state.codedBit);
  mixer_.add(64);
  match_.predict(mixer_);
  if (pos == 0) startByte();

  const int first = mixer_.inputCount();
  const int known = orderMap_.mix(mixer_);
  knownOrder_ = known - 1 < 0 ? 0 : known - 1;
  // Boost the inputs of the two last contexts (order 13 and order 0) by 3/2.
  const int q = (mixer_.inputCount() - first) / kOrderContexts;
  for (int j = first + 5 * q; j < first + 7 * q; ++j) {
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

  if (text_) text_->predict(mixer_);
  selectWeightSets();
  return mixer_.mix(state.codedBit);
}

void ContextModelSet::selectWeightSets() {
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

  mixer_.select(o * 128 + minInt(spaces >> 2, 7) * 16 + (classes & 15), 896);
  mixer_.select(a * 8 + (pos >= 2 ? c0 >> (pos - 2) : l2), 2048);
  mixer_.select(minInt(letterCount >> 2, 7) * 256 + classes, 2048);
  const int shifted = c0 << (8 - pos);  // the known bits at the top of a byte
  if (pos >= 1) {
    mixer_.select((((shifted + (pos == 1 ? d >> 1 : 0)) & 0xC0) + minInt(pos, 5) * 256 + (b >> 5) * 8 + (a >> 5)),
                  1536);
  } else {
    mixer_.select(l4 + (b >> 6) * 4 + (a & 0xF0), 1536);
  }
  mixer_.select((((shifted & 0xF8) | ((a >> pos) & 0xF8)) + o + pos * 256), 2048);
  mixer_.select(((shifted & 255) + static_cast<int>(letters & (255u >> pos)) + pos * 256), 2048);
}

}  // namespace lomix
