// All state of one coding run: coding state, history, model tables, predictor.
// (Placeholder until the model exists: predicts even odds and learns nothing.)
#pragma once

#include <cstdint>

namespace lomix {

struct BitPredictor {
  int prediction = 2048;
  void update(int /*bit*/) {}
};

class RunContext {
 public:
  explicit RunContext(int level) : level_(level) {}
  BitPredictor& predictor() { return predictor_; }
  int level() const { return level_; }
  // Peak of the counted model memory in bytes.
  std::int64_t memoryPeak() const { return 0; }

 private:
  int level_;
  BitPredictor predictor_;
};

}  // namespace lomix
