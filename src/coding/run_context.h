// All state of one coding run: the memory meter, the random sequence, the
// coding state with its history buffer (created here, counted at every level),
// and the bit predictor with its SSE maps and the context model set. Model
// tables are created on the first coded bit. Runs are independent, so several
// can exist in one process.
#pragma once

#include <cstdint>

#include "coding/bit_predictor.h"
#include "modelling/model_context.h"
#include "platform/reduced_tables.h"

namespace lomix {

class RunContext {
 public:
  // listedBytes: the total input size the run is expected to code (the
  // archive list's total), which decides whether huge pages pay (see
  // usesHugePages). It only affects speed and memory residency.
  // The test-only table shift (platform/reduced_tables.h) is read here, so
  // it holds for the whole run; with it the tables stay off huge pages.
  explicit RunContext(int level, std::int64_t listedBytes = 0)
      : RunContext(level, listedBytes, internal::reducedTableShift()) {}

  // Huge pages make every table resident and zeroed from the first byte: at
  // levels 1-6 that costs little and saves page walks on every lookup; the
  // gigabytes of levels 7-9 only pay from about 32 KB of input.
  static bool usesHugePages(int level, std::int64_t listedBytes) { return level <= 6 || listedBytes >= kHugePageInput; }
  static constexpr std::int64_t kHugePageInput = 32 * 1024;
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  BitPredictor& predictor() { return predictor_; }
  int level() const { return model_.state.level; }
  // Peak of the counted model memory in bytes (the statistics line's "Kb" * 1024).
  std::int64_t memoryPeak() const { return model_.meter.peak(); }

  ModelContext& model() { return model_; }

 private:
  RunContext(int level, std::int64_t listedBytes, int tableShift)
      : model_(level, tableShift == 0 && usesHugePages(level, listedBytes), tableShift), predictor_(model_) {}

  ModelContext model_;
  BitPredictor predictor_;
};

}  // namespace lomix
