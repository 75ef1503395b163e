// The mixer inputs of one hashed context for one bit, from its run input, the
// bit-history state s and that state's 16-bit probability: the run input, the
// stretched probability st, (indexed checksums only) 2*p8 - 255, and three
// inputs non-zero only for one-sided histories: d*st, a*p8 - b and c - a*p8
// (p8 the probability's top 8 bits; with z0, z1 = 1 when s has no zeros or
// no ones: d = z0 - z1, a = z0 + z1, b = 255*z1, c = 255*z0).
// stateInputsScalar is the reference; stateInputs computes the same values
// with SSE2 and writes 16 bytes at out (the caller leaves room for the 4 or 6
// bytes past the inputs, which a later context or input overwrites).
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "modelling/numeric_tables.h"

namespace lomix {

namespace state_inputs {
// Per state, its one-sided class: z0 + 2*z1.
struct ClassTable {
  ClassTable();
  std::uint8_t value[256];
};
extern const ClassTable kClasses;
// Per class, the lane multipliers and addends of the inputs (run input, st,
// p8 as placed by stateInputs), for indexed (6 inputs) and plain (5) checksums.
struct Lanes {
  alignas(16) std::int16_t multiply[8];
  alignas(16) std::int16_t add[8];
};
extern const Lanes kIndexed[4];
extern const Lanes kPlain[4];
}  // namespace state_inputs

template <bool Indexed>
inline void stateInputsScalar(std::int16_t* out, int runInput, int state, int probability) {
  const int cls = state_inputs::kClasses.value[state];
  const int z0 = cls & 1, z1 = cls >> 1;
  const int d = z0 - z1, a = z0 + z1, b = 255 * z1, c = 255 * z0;
  const int p8 = probability >> 8;
  const int st = stretchedInput(probability);
  *out++ = static_cast<std::int16_t>(runInput);
  *out++ = static_cast<std::int16_t>(st);
  if (Indexed) *out++ = static_cast<std::int16_t>(2 * p8 - 255);
  *out++ = static_cast<std::int16_t>(d * st);
  *out++ = static_cast<std::int16_t>(a * p8 - b);
  *out = static_cast<std::int16_t>(c - a * p8);
}

// Lanes before multiplying: indexed [run, st, p8, st, p8, p8, p8, p8],
// plain [run, st, st, p8, p8, p8, p8, p8].
template <bool Indexed>
inline void stateInputs(std::int16_t* out, int runInput, int state, int probability) {
  const int p8 = probability >> 8;
  const int st = stretchedInput(probability);
  const state_inputs::Lanes& lanes =
      (Indexed ? state_inputs::kIndexed : state_inputs::kPlain)[state_inputs::kClasses.value[state]];
  __m128i v = _mm_cvtsi32_si128(
      static_cast<int>((static_cast<std::uint32_t>(runInput) & 0xFFFFu) | (static_cast<std::uint32_t>(st) << 16)));
  v = _mm_insert_epi16(v, p8, 2);
  const __m128i low =
      Indexed ? _mm_shufflelo_epi16(v, _MM_SHUFFLE(1, 2, 1, 0)) : _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 1, 1, 0));
  const __m128i high = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 2, 2, 2));
  v = _mm_unpacklo_epi64(low, high);
  v = _mm_add_epi16(_mm_mullo_epi16(v, _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.multiply))),
                    _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.add)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
}

}  // namespace lomix
