// Exact integer conversions between 12-bit probabilities and the logit domain
// (-2047..2047), and a table of scaled base-2 logarithms. The tables are
// constants computed at compile time, shared by every run of the process.
#pragma once

#include <array>
#include <cstdint>

#include "modelling/bits.h"

namespace lomix {

namespace tables {
extern const std::array<std::int32_t, 33> logisticPoints;  // one per multiple of 128 from -2048
extern const std::array<std::int16_t, 4096> logit;
extern const std::array<std::int16_t, 4095> logistic;  // x = -2047..2047 at index x + 2047
extern const std::array<std::uint8_t, 65536> log16;
}  // namespace tables

// Probability (0..4095) of a logit-domain value; clamps outside -2047..2047.
inline int logistic(int x) {
  if (x > 2047) return 4095;
  if (x < -2047) return 0;
  return tables::logistic[static_cast<unsigned>(x + 2047)];
}

// Smallest x in -2047..2047 with logistic(x) >= p, for p in 0..4095
// (logit(4095) = 2047).
inline int logit(int p) { return tables::logit[static_cast<unsigned>(p)]; }

// The input a model adds for a 16-bit probability p (chance of a 1 times
// 65536): logit(p / 16) / 4, rounded down.
inline int stretchedInput(int probability) { return shiftRightArithmetic(logit(probability >> 4), 2); }

// About 16*log2(n) for n in 0..65535; log16(0) = log16(1) = 0.
inline int log16(int n) { return tables::log16[static_cast<unsigned>(n)]; }

}  // namespace lomix
