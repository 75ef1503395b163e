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
  // tableShift (test-only, 0 in every normal run) divides the sizes that
  // tableSize gives by 2^tableShift: the fuzz targets' small tables.
  explicit ModelContext(int level, bool hugePages = false, int tableShift = 0) : tableShift(tableShift) {
    meter.setHugePages(hugePages);
    state.level = level;
    state.history.create(meter, tableSize(19 + level));
  }

  // 2^log2, the size of a level-dependent table; with a table shift
  // 2^(log2 - tableShift), but never below 2^kMinReducedLog2 (nor above 2^log2).
  std::size_t tableSize(int log2) const {
    const int reduced = log2 - tableShift < kMinReducedLog2 ? kMinReducedLog2 : log2 - tableShift;
    return std::size_t{1} << (reduced < log2 ? reduced : log2);
  }
  static constexpr int kMinReducedLog2 = 12;

  // A table of a fixed power-of-two size, divided as tableSize divides the
  // level-dependent ones (the size itself in every normal run).
  std::size_t fixedTableSize(std::size_t size) const {
    int log2 = 0;
    while ((std::size_t{1} << log2) < size) ++log2;
    return tableSize(log2);
  }

  const int tableShift;
  ModelContext(const ModelContext&) = delete;
  ModelContext& operator=(const ModelContext&) = delete;

  MemoryMeter meter;
  LaggedRandom random;
  CodingState state;
};

}  // namespace lomix
