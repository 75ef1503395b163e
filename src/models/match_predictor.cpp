/*
 * Follows one earlier occurrence of the latest bytes: at a byte boundary it lengthens the match or
 * looks up a new one, then on each bit it bets on the byte at matchPtr_. A contradicting bit sets
 * the length to 0, which makes both inputs 0 until the next boundary.
 */
#include "models/match_predictor.h"

#include "modelling/numeric_tables.h"

namespace lomix {

void MatchPredictor::create(ModelContext& run) {
  run_ = &run;
  const std::size_t entries = run.tableSize(16 + run.state.level);
  table_.create(run.meter, entries);
  mask_ = static_cast<std::uint32_t>(entries - 1);
}

void MatchPredictor::predict(LogitMixer& mixer) {
  const CodingState& state = run_->state;
  const HistoryBuffer& history = state.history;
  const int c1 = state.recentBytes[0];
  const std::uint32_t position = static_cast<std::uint32_t>(state.bytePosition);
  if (state.bitPosition == 0) {
    matchHash_ = hashAfter(c1);
    if (matchLength_ > 0) {
      ++matchLength_;
      ++matchPtr_;
    } else {
      matchPtr_ = static_cast<int>(table_[matchHash_]);
      const std::uint32_t ptr = static_cast<std::uint32_t>(matchPtr_);
      if (matchPtr_ != 0 && position - ptr < history.size()) {
        while (matchLength_ < kMaxLength && history.at(position - 1 - static_cast<std::uint32_t>(matchLength_)) ==
                                                history.at(ptr - 1 - static_cast<std::uint32_t>(matchLength_))) {
          ++matchLength_;
        }
      }
    }
    // Stored after the lookup, which would otherwise find this very position.
    table_[matchHash_] = position;
  }
  if (matchLength_ > kMaxLength) matchLength_ = kMaxLength;
  int sign = 0;
  const std::uint32_t ptr = static_cast<std::uint32_t>(matchPtr_);
  if (matchLength_ > 0 && history.at(ptr - 1) == c1) {
    const int e = history.at(ptr);
    // With e = 0x41 at bit 3, 321 >> 5 is 10, a leading 1 then the known bits 010; if partialByte
    // agrees, the next bit of e, a 0, gives sign -1.
    if (((e + 256) >> (8 - state.bitPosition)) == state.partialByte) {
      sign = ((e >> (7 - state.bitPosition)) & 1) != 0 ? 1 : -1;
    } else {
      matchLength_ = 0;
    }
  } else {
    matchLength_ = 0;
  }
  mixer.add(sign * 7 * log16(matchLength_));
  mixer.add(sign * (matchLength_ < 32 ? matchLength_ : 32) * 64);
}

}  // namespace lomix
