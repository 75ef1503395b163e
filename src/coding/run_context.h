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

  // Huge pages save page walks on every lookup, but make every table
  // resident and zeroed from the first byte, 2 MiB at a time. Where free
  // memory is not at hand in that form (a VM that initialises memory lazily
  // or hands free blocks back to its host) that costs up to several ms per
  // page, about 0.3 s at level 4 and 7 s at level 9: so they are used only
  // from an input of 2^(15+level) bytes (1/128 of the largest table: 512 KB
  // at level 4, 16 MB at level 9), where the saving outweighs it.
  static bool usesHugePages(int level, std::int64_t listedBytes) { return listedBytes >= hugePageInput(level); }
  static constexpr std::int64_t hugePageInput(int level) { return std::int64_t{1} << (15 + level); }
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
