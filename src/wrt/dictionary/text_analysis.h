// The text test: samples a file, decides the WRT options and chooses the main
// and short dictionaries among those found by the scan, by their probe-word
// hits. Leaves wrtOptions, mainChoice, shortChoice, mainSuffixLength,
// shortSuffixLength, chosenHits, previousShortChoice, dictionaryHits and
// byteCounts in the file choice.
#pragma once

#include <cstdint>
#include <cstdio>

#include "wrt/dictionary/wrt_state.h"

namespace lomix {

// Runs the test on an open file (read from any position; left at its start)
// with `blockCount` blocks of `blockSize` steps (the program passes 10240 and
// 5). The caller sets wrtOptions to kTextTestStartOptions before. Returns the
// final option word, which always has textMode and useDictionary set.
std::uint32_t testText(WrtState& state, std::FILE* file, int blockSize, int blockCount);

// The front end's order key for a file of the given kind:
// (524271 - 16 * mainChoice - 128 * kind - shortChoice) * 2048 - wrtOptions,
// wrapping in 32-bit signed arithmetic.
std::int32_t orderKey(int kind, const WrtState& state);

}  // namespace lomix
