// Sixteen low-order contexts in five small hashed context tables with plain
// checksums (8 KiB to 128 KiB, the same at every level; 80 inputs), the
// segments of one map mixed in one pass: the last
// one to three bytes under masks and shifts, the position modulo 4, the marked
// class history, how far back the last byte occurred before, and the
// logarithmic distance to the last occurrence of the last two bytes. Owns the
// map and the two last-seen tables (not counted as model memory).
#pragma once

#include <cstdint>
#include <vector>

#include "modelling/hashed_context_map.h"
#include "modelling/logit_mixer.h"
#include "modelling/model_context.h"
#include "models/context_inputs.h"

namespace lomix {

class SmallTableModel {
 public:
  static constexpr int kMaps = 5;
  static constexpr int kContexts = 16;                             // over all five tables
  static constexpr int kInputs = kContexts * kPlainContextInputs;  // per bit

  void create(ModelContext& run);

  // Run by TextModels: startByte, at bit position 0, sets the contexts; mix,
  // every bit, adds the five tables' inputs in order.
  void startByte();
  void mix(LogitMixer& mixer) { map_.mix(mixer); }

  // Logarithmic bucket of a distance e: log16(e) below 2^16, then
  // log16 of its top 16 bits plus 128 below 2^24, plus 256 above.
  static int distanceBucket(std::uint32_t e);

  std::uint32_t contextValue(int i) const { return contexts_[i]; }
  // The five tables, as the segments of one map.
  HashedContextMap& map() { return map_; }

 private:
  ModelContext* run_ = nullptr;
  HashedContextMap map_;
  std::vector<std::uint32_t> lastSeen_;      // per byte value
  // Per pair of bytes: 65,536 entries, fewer with a table shift (the pair
  // then masked, which it never needs at the full size).
  std::vector<std::uint32_t> pairLastSeen_;
  std::uint32_t pairMask_ = 0;
  std::uint32_t contexts_[kContexts] = {};
};

}  // namespace lomix
