// The text models of levels 4..9 as one unit: word, sparse and small-table
// inputs, and the word state the mixer selectors read. Created by the context
// model set on first use at level 4 or more.
// (Stub for now: adds no inputs and reports zeros.)
#pragma once

#include <cstdint>

#include "modelling/logit_mixer.h"
#include "modelling/model_context.h"

namespace lomix {

class TextModels {
 public:
  explicit TextModels(ModelContext& run);

  // Adds the word, sparse and small-table inputs for the next bit, in that
  // order. Called once per bit after the run tables' inputs.
  void predict(LogitMixer& mixer);

  int spaceCount() const { return 0; }
  std::uint32_t letterHistory() const { return 0; }
  int letterCount() const { return 0; }

 private:
  ModelContext& run_;
};

}  // namespace lomix
