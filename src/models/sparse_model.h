// Contexts that skip or blur the most recent bytes: the high bits of the last
// three or four bytes, single bytes one to four places back, the letter
// history, byte classes, words since the sentence end and the column after a
// space. Six masked contexts in a hashed context map of 2^(17+level) bytes
// (36 inputs) and nine direct maps (9 inputs). Reads the word model's state of
// the same bit, so it runs after it.
#pragma once

#include <cstdint>

#include "modelling/hashed_context_map.h"
#include "modelling/logit_mixer.h"
#include "modelling/model_context.h"
#include "models/context_inputs.h"
#include "models/direct_map.h"
#include "models/word_model.h"

namespace lomix {

class SparseModel {
 public:
  static constexpr int kContexts = 6;
  static constexpr int kDirectMaps = 9;
  // Per bit: the hashed map's contexts, then one per direct map.
  static constexpr int kInputs = kContexts * kIndexedContextInputs + kDirectMaps;

  void create(ModelContext& run);

  // Run by TextModels after the word model: startByte, at bit position 0,
  // sets the contexts; mix, every bit, adds the hashed map's inputs and then
  // the direct maps' in order.
  void startByte(const WordModel& word);
  void mix(LogitMixer& mixer);

  std::uint32_t contextValue(int i) const { return contexts_[i]; }
  DirectMap& directMap(int i) { return direct_[i]; }
  HashedContextMap& map() { return map_; }

 private:
  ModelContext* run_ = nullptr;
  HashedContextMap map_;
  DirectMap direct_[kDirectMaps];
  std::uint32_t contexts_[kContexts] = {};
};

}  // namespace lomix
