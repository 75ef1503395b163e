// Well-defined integer helpers for the model arithmetic: arithmetic right
// shifts of signed values (floor division by a power of two) and the 16-bit
// two's-complement truncation used wherever a value is "kept to 16 bits".
#pragma once

#include <cstdint>

namespace lomix {

// floor(x / 2^k) for any int x and 0 <= k < 32, independent of how the
// compiler shifts negative numbers.
inline int shiftRightArithmetic(int x, int k) { return x >= 0 ? x >> k : ~(~x >> k); }

// The low 16 bits of x, sign-extended.
inline std::int16_t toInt16(int x) {
  const std::uint32_t low = static_cast<std::uint32_t>(x) & 0xFFFFu;
  return static_cast<std::int16_t>(static_cast<int>(low) - (low >= 0x8000u ? 0x10000 : 0));
}

// Reinterprets a 32-bit pattern as a signed int (two's complement).
inline int toInt32(std::uint32_t x) { return x < 0x80000000u ? static_cast<int>(x) : -static_cast<int>(~x) - 1; }

}  // namespace lomix
