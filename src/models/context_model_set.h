// The per-bit driver of all modelling: trains the mixer with the bit just
// coded, lets the match predictor, the order-n hashed context map, three run
// tables and (level 4 and up) the text models add their inputs, chooses the
// six weight sets and mixes. Owns those models; all are created on the first
// call and kept for the run.
#pragma once

#include <cstdint>
#include <memory>

#include "modelling/hashed_context_map.h"
#include "modelling/logit_mixer.h"
#include "modelling/model_context.h"
#include "models/context_inputs.h"
#include "models/match_predictor.h"
#include "models/run_table.h"
#include "models/text_models.h"

namespace lomix {

class ContextModelSet {
 public:
  explicit ContextModelSet(ModelContext& run) : run_(run) {}
  ContextModelSet(const ContextModelSet&) = delete;
  ContextModelSet& operator=(const ContextModelSet&) = delete;

  // The probability (0..4095) that the next bit is 1. Called once per bit
  // after the coding state has advanced.
  int predict();

  // Orders 3, 4, 5, 6, 8, 13 and order 0.
  static constexpr int kOrderContexts = 7;
  static constexpr int kRunTables = 3;
  // Mixer inputs per bit: a bias, the match predictor's, the order map's,
  // one per run table, and at levels 4..9 the text models'.
  static constexpr int kBaseInputs = 1 + MatchPredictor::kInputs + kOrderContexts * kIndexedContextInputs + kRunTables;
  static constexpr int kMixerInputs = kBaseInputs + TextModels::kInputs;
  static_assert(kBaseInputs == 48 && kMixerInputs == 443, "the mixer's inputs are part of the coded format");
  // The selectors' blocks of weight sets add up to this (see the table in
  // the source).
  static constexpr int kWeightSets = 10624;
  static constexpr int kSelectors = 6;

  // Inspection for tests.
  std::uint32_t orderHash(int k) const { return orderHash_[k]; }
  int knownOrder() const { return knownOrder_; }
  LogitMixer& mixer() { return mixer_; }
  RunTable& runTable(int i) { return runTables_[i]; }
  HashedContextMap& orderMap() { return orderMap_; }
  MatchPredictor& matchPredictor() { return match_; }

 private:
  void createModels();
  void startByte();
  // The six selector values for the current bit, in selection order.
  void selectorValues(int values[kSelectors]) const;
  void prefetchWeightSets();
  void prefetchNextByte();
  // The weight set selector i uses for value v: v itself, or with the
  // test-only table shift v folded into the selector's reduced block.
  int selectorSet(int i, int v) const {
    return foldSelectors_ ? static_cast<int>(static_cast<unsigned>(v) % static_cast<unsigned>(selectorRange_[i])) : v;
  }
  // With the table shift each selector keeps at most this many weight sets
  // (the mixer's 9 MB of weights would be filled for every run otherwise).
  static constexpr int kReducedSelectorRange = 16;

  ModelContext& run_;
  bool created_ = false;
  LogitMixer mixer_;
  HashedContextMap orderMap_;
  RunTable runTables_[kRunTables];
  MatchPredictor match_;
  std::unique_ptr<TextModels> text_;
  std::uint32_t orderHash_[14] = {};
  int knownOrder_ = 0;
  int selectorGuess_[kSelectors] = {};  // selector values at the start of the bit
  int guessOrder_ = 0;                  // knownOrder_ they were computed with
  int selectorRange_[kSelectors] = {};  // weight sets of each selector's block
  bool foldSelectors_ = false;          // the table shift's reduced blocks
};

}  // namespace lomix
