// All state of one coding run: the memory meter, the random sequence, the
// coding state with its history buffer (created here, counted at every level),
// and the bit predictor with its SSE maps and the context model set. Model
// tables are created on the first coded bit. Runs are independent, so several
// can exist in one process.
#pragma once

#include <cstdint>

#include "coding/bit_predictor.h"
#include "modelling/model_context.h"

namespace lomix {

class RunContext {
 public:
  explicit RunContext(int level) : model_(level), predictor_(model_) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  BitPredictor& predictor() { return predictor_; }
  int level() const { return model_.state.level; }
  // Peak of the counted model memory in bytes (the statistics line's "Kb" * 1024).
  std::int64_t memoryPeak() const { return model_.meter.peak(); }

  ModelContext& model() { return model_; }

 private:
  ModelContext model_;
  BitPredictor predictor_;
};

}  // namespace lomix
