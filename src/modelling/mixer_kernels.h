// The mixer's two vector kernels over rows of 16-bit values whose length is a
// multiple of 8 (a shorter n is rounded up: the rows are padded). Scalar
// reference, SSE2, AVX2 and AVX-512 variants give identical integers; the
// widest the CPU supports is chosen once per process.
#pragma once

#include <cstdint>

namespace lomix {

// Sum over pairs j, j+1 of ((x[j]*w[j] + x[j+1]*w[j+1]) >> 8), each pair sum
// in wrapping signed 32 bits, the shift arithmetic, the total modulo 2^32.
using DotProductKernel = int (*)(const std::int16_t* x, const std::int16_t* w, int n);

// w[j] += ((sat16(2*x[j]) * e >> 16) + 1) >> 1 with saturation, e = err kept
// to 16 bits.
using TrainWeightsKernel = void (*)(const std::int16_t* x, std::int16_t* w, int n, int err);

// The same two kernels over k rows at once (k <= 8, rows distinct), reading
// x once: out[r] = dotProduct(x, w[r], n), and trainWeights(x, w[r], n,
// err[r]) for each r.
using DotProductsKernel = void (*)(const std::int16_t* x, std::int16_t* const* w, int k, int n, int* out);
using TrainRowsKernel = void (*)(const std::int16_t* x, std::int16_t* const* w, int k, int n, const int* err);

struct MixerKernels {
  const char* name;
  DotProductKernel dotProduct;
  TrainWeightsKernel trainWeights;
  DotProductsKernel dotProducts;
  TrainRowsKernel trainRows;
};

const MixerKernels& scalarMixerKernels();
const MixerKernels& sse2MixerKernels();
// Null when the CPU lacks AVX2.
const MixerKernels* avx2MixerKernels();
// Null when the CPU lacks AVX-512 F and BW.
const MixerKernels* avx512MixerKernels();
// The variant used by the mixer: the widest the CPU has (AVX-512, AVX2, SSE2).
const MixerKernels& bestMixerKernels();

inline int dotProduct(const std::int16_t* x, const std::int16_t* w, int n) {
  return bestMixerKernels().dotProduct(x, w, n);
}
inline void trainWeights(const std::int16_t* x, std::int16_t* w, int n, int err) {
  bestMixerKernels().trainWeights(x, w, n, err);
}

}  // namespace lomix
