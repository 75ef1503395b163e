// The modelling state shared by all models of one run: the memory meter (first,
// so it outlives every counted table), the random sequence and the coding state
// with its history. One per run; models keep a reference to it.
#pragma once

#include "modelling/coding_state.h"
#include "modelling/lagged_random.h"
#include "modelling/memory_meter.h"

namespace lomix {

struct ModelContext {
  // Creates the history of 2^(19+level) bytes, counted in the meter; with
  // hugePages the run's large tables ask for huge pages (see MemoryMeter).
  explicit ModelContext(int level, bool hugePages = false) {
    meter.setHugePages(hugePages);
    state.level = level;
    state.history.create(meter, std::size_t{1} << (19 + level));
  }
  ModelContext(const ModelContext&) = delete;
  ModelContext& operator=(const ModelContext&) = delete;

  MemoryMeter meter;
  LaggedRandom random;
  CodingState state;
};

}  // namespace lomix
