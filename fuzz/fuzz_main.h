// The body of every fuzz target: one sandbox for the whole fuzzing process,
// and a trap (reported by libFuzzer as a crash, with the input saved) when
// the harness finds something wrong that is not a crash itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "robustness/robustness_harness.h"

namespace lomix::robustness {

inline int runFuzzInput(std::string (*run)(Sandbox&, const std::uint8_t*, std::size_t), const std::uint8_t* data,
                        std::size_t size) {
  // The fuzz sizes (small tables, a cut embedded dictionary) from the first
  // input on; the sandbox is for the whole process, removed when it exits.
  static const bool sized = (useFuzzTableSizes(true), true);
  static Sandbox sandbox(kFuzzDictionaryLines, true);
  (void)sized;
  const std::string problem = run(sandbox, data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "lomix fuzz check failed: %s\n", problem.c_str());
    __builtin_trap();
  }
  return 0;
}

}  // namespace lomix::robustness
