/*
 * Computes the mixer's dot products and weight updates over padded rows of 16-bit values in four
 * interchangeable variants: plain C++, SSE2, AVX2 and AVX-512. A caller obtains a table of
 * function pointers from one of the accessors at the end and calls through it; the CPU tests
 * behind those accessors keep AVX2 and AVX-512 code from running on a processor without it. The
 * multi-row entry points send six rows to a fused loop and other counts to the single-row kernel,
 * and the AVX-512 entries hand short rows to AVX2. The variants must agree bit for bit, so a
 * change to rounding, shifting or saturation in one has to be made in all of them. The kernels
 * keep no state between calls: training changes nothing but the weight rows passed in.
 */
#include "modelling/mixer_kernels.h"

#include <emmintrin.h>
#include <immintrin.h>

#include "modelling/bits.h"

namespace lomix {

namespace {

// Rounds n up to a multiple of 8: 9 gives 16, 16 stays 16, 0 stays 0. The kernels read x and the
// rows up to this length, and training also writes the rows up to it, so the buffers must really
// hold that many values.
inline int paddedLength(int n) { return (n + 7) & ~7; }

// Matches the clamping of the vector instructions' saturating adds: 40000 becomes 32767 and -40000
// becomes -32768.
inline int saturate16(int v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

// Reference for the vector dot products. Sums are kept unsigned because signed overflow is
// undefined in C++, while the vector additions wrap.
int dotProductScalar(const std::int16_t* x, const std::int16_t* w, int n) {
  const int end = paddedLength(n);
  std::uint32_t sum = 0;
  for (int j = 0; j < end; j += 2) {
    // Products fit in 32 bits; their sum wraps only for four values of -32768.
    const std::uint32_t pair =
        static_cast<std::uint32_t>(x[j] * w[j]) + static_cast<std::uint32_t>(x[j + 1] * w[j + 1]);
    // The shift belongs to the pair, not to the total: two pairs of 128 each give 0 here, while
    // shifting their sum of 256 would give 1. It rounds toward minus infinity, so a pair of -1
    // contributes -1.
    sum += static_cast<std::uint32_t>(shiftRightArithmetic(toInt32(pair), 8));
  }
  return toInt32(sum);
}

// Reference for the weight update. With x = 1000 and err = 500: a = 2000, a * e = 1000000, b = 15,
// d = 8, so the weight rises by 8. With x = -1000, b = -16 and d = -8. An err of 0 gives d = 0 and
// leaves the weights as they are.
void trainWeightsScalar(const std::int16_t* x, std::int16_t* w, int n, int err) {
  const int end = paddedLength(n);
  const int e = toInt16(err);
  for (int j = 0; j < end; ++j) {
    // Doubling saturates as the vector add does: x = 20000 gives 32767, not 40000. It also keeps a
    // * e within 2^30 in magnitude, so the product fits an int.
    const int a = saturate16(x[j] + x[j]);
    const int b = shiftRightArithmetic(a * e, 16);
    const int d = shiftRightArithmetic(b + 1, 1);
    w[j] = static_cast<std::int16_t>(saturate16(w[j] + d));
  }
}

// Handles 8 values, that is four pairs, per step. The madd instruction forms the same neighbouring
// pairs j, j+1 as the scalar loop, with the same 32-bit wrap.
int dotProductSse2(const std::int16_t* x, const std::int16_t* w, int n) {
  const int end = paddedLength(n);
  __m128i sum = _mm_setzero_si128();
  for (int j = 0; j < end; j += 8) {
    const __m128i xv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + j));
    const __m128i wv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + j));
    sum = _mm_add_epi32(sum, _mm_srai_epi32(_mm_madd_epi16(xv, wv), 8));
  }
  // Adds the four lanes together: the first shuffle swaps the 64-bit halves, the second swaps
  // neighbouring lanes, after which lane 0 holds the total. The order of the additions does not
  // matter because they wrap modulo 2^32.
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(sum);
}

// The scalar update on 8 weights at once. Weights are loaded, changed and stored in place;
// unaligned loads and stores mean the rows need no particular alignment.
void trainWeightsSse2(const std::int16_t* x, std::int16_t* w, int n, int err) {
  const int end = paddedLength(n);
  const __m128i e = _mm_set1_epi16(toInt16(err));
  const __m128i one = _mm_set1_epi16(1);
  for (int j = 0; j < end; j += 8) {
    const __m128i xv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + j));
    __m128i wv = _mm_loadu_si128(reinterpret_cast<__m128i*>(w + j));
    const __m128i a = _mm_adds_epi16(xv, xv);
    // The high half of the 16-bit product is the scalar a * e >> 16. It lies in -16384..16384, so
    // adding one cannot overflow and a plain add is enough here, whereas the doubling and the
    // weight sum need the saturating form.
    const __m128i d = _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(a, e), one), 1);
    wv = _mm_adds_epi16(wv, d);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + j), wv);
  }
}

// The target attribute lets this function use AVX2 while the rest of the file is built for the
// default instruction set, so it may be called only after the CPU test has passed.
__attribute__((target("avx2"))) int dotProductAvx2(const std::int16_t* x, const std::int16_t* w, int n) {
  const int end = paddedLength(n);
  __m256i sum = _mm256_setzero_si256();
  int j = 0;
  for (; j + 16 <= end; j += 16) {
    const __m256i xv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + j));
    const __m256i wv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + j));
    sum = _mm256_add_epi32(sum, _mm256_srai_epi32(_mm256_madd_epi16(xv, wv), 8));
  }
  // Folds the upper 128 bits onto the lower ones, so the tail and the final reduction can work at
  // SSE2 width.
  __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  // The padded length is a multiple of 8, so after steps of 16 there is either nothing left or
  // exactly one group of 8. For n = 20 the length is 24: one wide step, then this one.
  if (j < end) {
    const __m128i xv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + j));
    const __m128i wv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + j));
    s = _mm_add_epi32(s, _mm_srai_epi32(_mm_madd_epi16(xv, wv), 8));
  }
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(s);
}

// Updates 16 weights per step with the same rounding and saturation as the SSE2 variant.
__attribute__((target("avx2"))) void trainWeightsAvx2(const std::int16_t* x, std::int16_t* w, int n, int err) {
  const int end = paddedLength(n);
  const std::int16_t e16 = toInt16(err);
  const __m256i e = _mm256_set1_epi16(e16);
  const __m256i one = _mm256_set1_epi16(1);
  int j = 0;
  for (; j + 16 <= end; j += 16) {
    const __m256i xv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + j));
    __m256i wv = _mm256_loadu_si256(reinterpret_cast<__m256i*>(w + j));
    const __m256i a = _mm256_adds_epi16(xv, xv);
    const __m256i d = _mm256_srai_epi16(_mm256_add_epi16(_mm256_mulhi_epi16(a, e), one), 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(w + j), _mm256_adds_epi16(wv, d));
  }
  // One last group of 8, present when the padded length is not a multiple of 16. A 256-bit store
  // here would change 8 values past the row.
  if (j < end) {
    const __m128i e8 = _mm_set1_epi16(e16);
    const __m128i one8 = _mm_set1_epi16(1);
    const __m128i xv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + j));
    __m128i wv = _mm_loadu_si128(reinterpret_cast<__m128i*>(w + j));
    const __m128i a = _mm_adds_epi16(xv, xv);
    const __m128i d = _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(a, e8), one8), 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + j), _mm_adds_epi16(wv, d));
  }
}

// Rows one at a time: the scalar variant, and the other variants for row
// counts without a fused loop.
template <DotProductKernel Dot>
void dotProductsByRow(const std::int16_t* x, std::int16_t* const* w, int k, int n, int* out) {
  // The kernel is a template argument, so it is known at compile time and needs no call through a
  // pointer variable.
  for (int r = 0; r < k; ++r) out[r] = Dot(x, w[r], n);
}

template <TrainWeightsKernel Train>
void trainRowsByRow(const std::int16_t* x, std::int16_t* const* w, int k, int n, const int* err) {
  // Each row gets its own error; x is read afresh for each of them.
  for (int r = 0; r < k; ++r) Train(x, w[r], n, err[r]);
}

// Six rows (the selectors of the program mixer) in one pass over x.
template <int K>
void dotProductsSse2Fused(const std::int16_t* x, std::int16_t* const* w, int n, int* out) {
  const int end = paddedLength(n);
  // One running sum per row. K is a compile-time constant, which fixes the array size and lets the
  // compiler unroll the inner loops over the rows.
  __m128i sum[K];
  for (int r = 0; r < K; ++r) sum[r] = _mm_setzero_si128();
  for (int j = 0; j < end; j += 8) {
    const __m128i xv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + j));
    for (int r = 0; r < K; ++r) {
      const __m128i wv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w[r] + j));
      sum[r] = _mm_add_epi32(sum[r], _mm_srai_epi32(_mm_madd_epi16(xv, wv), 8));
    }
  }
  for (int r = 0; r < K; ++r) {
    __m128i s = sum[r];
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
    out[r] = _mm_cvtsi128_si32(s);
  }
}

// Six is the one row count with a fused loop; other counts give the same integers row by row.
void dotProductsSse2(const std::int16_t* x, std::int16_t* const* w, int k, int n, int* out) {
  if (k == 6) {
    dotProductsSse2Fused<6>(x, w, n, out);
  } else {
    dotProductsByRow<dotProductSse2>(x, w, k, n, out);
  }
}

// Trains K rows in one pass. The doubled x is common to the rows and computed once per vector;
// only the error differs. Since x is loaded before the rows are stored, x must not overlap a row.
template <int K>
void trainRowsSse2Fused(const std::int16_t* x, std::int16_t* const* w, int n, const int* err) {
  const int end = paddedLength(n);
  __m128i e[K];
  for (int r = 0; r < K; ++r) e[r] = _mm_set1_epi16(toInt16(err[r]));
  // The row addresses in locals: the vector stores may alias anything, and
  // would make the compiler read w[r] again for every vector.
  std::int16_t* rows[K];
  for (int r = 0; r < K; ++r) rows[r] = w[r];
  const __m128i one = _mm_set1_epi16(1);
  for (int j = 0; j < end; j += 8) {
    const __m128i xv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + j));
    const __m128i a = _mm_adds_epi16(xv, xv);
    for (int r = 0; r < K; ++r) {
      __m128i* row = reinterpret_cast<__m128i*>(rows[r] + j);
      const __m128i d = _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(a, e[r]), one), 1);
      _mm_storeu_si128(row, _mm_adds_epi16(_mm_loadu_si128(row), d));
    }
  }
}

void trainRowsSse2(const std::int16_t* x, std::int16_t* const* w, int k, int n, const int* err) {
  if (k == 6) {
    trainRowsSse2Fused<6>(x, w, n, err);
  } else {
    trainRowsByRow<trainWeightsSse2>(x, w, k, n, err);
  }
}

// AVX2 form of the fused dot products: the wide loop runs over all rows together, then each row is
// reduced on its own.
template <int K>
__attribute__((target("avx2"))) void dotProductsAvx2Fused(const std::int16_t* x, std::int16_t* const* w, int n,
                                                          int* out) {
  const int end = paddedLength(n);
  __m256i sum[K];
  for (int r = 0; r < K; ++r) sum[r] = _mm256_setzero_si256();
  int j = 0;
  for (; j + 16 <= end; j += 16) {
    const __m256i xv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + j));
    for (int r = 0; r < K; ++r) {
      const __m256i wv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w[r] + j));
      sum[r] = _mm256_add_epi32(sum[r], _mm256_srai_epi32(_mm256_madd_epi16(xv, wv), 8));
    }
  }
  for (int r = 0; r < K; ++r) {
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum[r]), _mm256_extracti128_si256(sum[r], 1));
    // j keeps its value through this loop, so each row adds the same last group of 8 to its own
    // sum before the lanes are folded.
    if (j < end) {
      const __m128i xv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + j));
      const __m128i wv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w[r] + j));
      s = _mm_add_epi32(s, _mm_srai_epi32(_mm_madd_epi16(xv, wv), 8));
    }
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
    out[r] = _mm_cvtsi128_si32(s);
  }
}

__attribute__((target("avx2"))) void dotProductsAvx2(const std::int16_t* x, std::int16_t* const* w, int k, int n,
                                                     int* out) {
  if (k == 6) {
    dotProductsAvx2Fused<6>(x, w, n, out);
  } else {
    dotProductsByRow<dotProductAvx2>(x, w, k, n, out);
  }
}

// AVX2 form of the fused training, with the same rule that x must not overlap a row.
template <int K>
__attribute__((target("avx2"))) void trainRowsAvx2Fused(const std::int16_t* x, std::int16_t* const* w, int n,
                                                        const int* err) {
  const int end = paddedLength(n);
  __m256i e[K];
  for (int r = 0; r < K; ++r) e[r] = _mm256_set1_epi16(toInt16(err[r]));
  std::int16_t* rows[K];  // locals, as in the SSE2 variant
  for (int r = 0; r < K; ++r) rows[r] = w[r];
  const __m256i one = _mm256_set1_epi16(1);
  int j = 0;
  for (; j + 16 <= end; j += 16) {
    const __m256i xv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + j));
    const __m256i a = _mm256_adds_epi16(xv, xv);
    for (int r = 0; r < K; ++r) {
      __m256i* row = reinterpret_cast<__m256i*>(rows[r] + j);
      const __m256i d = _mm256_srai_epi16(_mm256_add_epi16(_mm256_mulhi_epi16(a, e[r]), one), 1);
      _mm256_storeu_si256(row, _mm256_adds_epi16(_mm256_loadu_si256(row), d));
    }
  }
  // The error vectors in e are 256 bits wide, so the tail builds 128-bit ones from err again.
  if (j < end) {
    const __m128i xv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + j));
    const __m128i a = _mm_adds_epi16(xv, xv);
    const __m128i one8 = _mm_set1_epi16(1);
    for (int r = 0; r < K; ++r) {
      __m128i* row = reinterpret_cast<__m128i*>(rows[r] + j);
      const __m128i d = _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(a, _mm_set1_epi16(toInt16(err[r]))), one8), 1);
      _mm_storeu_si128(row, _mm_adds_epi16(_mm_loadu_si128(row), d));
    }
  }
}

__attribute__((target("avx2"))) void trainRowsAvx2(const std::int16_t* x, std::int16_t* const* w, int k, int n,
                                                   const int* err) {
  if (k == 6) {
    trainRowsAvx2Fused<6>(x, w, n, err);
  } else {
    trainRowsByRow<trainWeightsAvx2>(x, w, k, n, err);
  }
}

// AVX-512 (BW): 32 values per vector; a row's last 8, 16 or 24 values go
// through masked loads and stores, which touch nothing past the row. Short
// rows take the AVX2 kernels: with a vector or two, the longer reduction and
// the masked tail cost more than the wider vectors save (the final mixer's
// few inputs, and level 1-3 rows of 48, are on every bit's critical path).
constexpr int kAvx512MinLength = 128;
// Both features are named because the 16-bit operations and masks belong to BW. Enabling avx512f
// also enables AVX2, which the calls to the AVX2 kernels for short rows rely on.
#define LOMIX_AVX512 __attribute__((target("avx512f,avx512bw")))

// Mask with the lowest count bits set: 8 gives 0xFF. The count must stay below 32, since shifting
// a 32-bit value by 32 is undefined; callers pass the 8, 16 or 24 values left after steps of 32.
LOMIX_AVX512 inline __mmask32 firstLanes(int count) { return static_cast<__mmask32>((1u << count) - 1u); }

// The lanes' sum modulo 2^32 (the intrinsics' additions wrap).
LOMIX_AVX512 inline int lanesSum(__m512i v) {
  // Sixteen lanes are folded to eight, then four, then two, then one.
  const __m256i h =
      _mm256_add_epi32(_mm512_maskz_extracti64x4_epi64(0xF, v, 0), _mm512_maskz_extracti64x4_epi64(0xF, v, 1));
  __m128i s = _mm_add_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(s);
}

// (x[j]*w[j] + x[j+1]*w[j+1]) >> 8 per pair. The masked forms of the shifts
// and extractions (all lanes kept) avoid GCC 12's false "uninitialized"
// warnings on the unmasked ones.
LOMIX_AVX512 inline __m512i pairSums(__m512i x, __m512i w) {
  return _mm512_maskz_srai_epi32(__mmask16{0xFFFF}, _mm512_madd_epi16(x, w), 8);
}

// Returns the new weights for a, the already doubled and saturated x, and the error e. A lane
// where a is 0 gets d = (0 + 1) >> 1 = 0, so zeroed tail lanes keep their weight.
LOMIX_AVX512 inline __m512i trainedAvx512(__m512i w, __m512i a, __m512i e) {
  const __m512i d =
      _mm512_maskz_srai_epi16(~__mmask32{0}, _mm512_add_epi16(_mm512_mulhi_epi16(a, e), _mm512_set1_epi16(1)), 1);
  return _mm512_adds_epi16(w, d);
}

LOMIX_AVX512 int dotProductAvx512(const std::int16_t* x, const std::int16_t* w, int n) {
  // The test uses n before padding, so 121 to 127 still go to AVX2 although they pad to 128; the
  // result is the same either way.
  if (n < kAvx512MinLength) return dotProductAvx2(x, w, n);
  const int end = paddedLength(n);
  __m512i sum = _mm512_setzero_si512();
  int j = 0;
  for (; j + 32 <= end; j += 32) {
    const __m512i xv = _mm512_loadu_si512(x + j);
    const __m512i wv = _mm512_loadu_si512(w + j);
    sum = _mm512_add_epi32(sum, pairSums(xv, wv));
  }
  // For n = 150 the padded length is 152: four full vectors cover 128 values and 24 remain. The
  // masked loads put zeros in the other lanes, which add nothing to the sum.
  if (j < end) {
    const __mmask32 m = firstLanes(end - j);
    const __m512i xv = _mm512_maskz_loadu_epi16(m, x + j);
    const __m512i wv = _mm512_maskz_loadu_epi16(m, w + j);
    sum = _mm512_add_epi32(sum, pairSums(xv, wv));
  }
  return lanesSum(sum);
}

LOMIX_AVX512 void trainWeightsAvx512(const std::int16_t* x, std::int16_t* w, int n, int err) {
  if (n < kAvx512MinLength) return trainWeightsAvx2(x, w, n, err);
  const int end = paddedLength(n);
  const __m512i e = _mm512_set1_epi16(toInt16(err));
  int j = 0;
  for (; j + 32 <= end; j += 32) {
    const __m512i xv = _mm512_loadu_si512(x + j);
    _mm512_storeu_si512(w + j, trainedAvx512(_mm512_loadu_si512(w + j), _mm512_adds_epi16(xv, xv), e));
  }
  if (j < end) {
    const __mmask32 m = firstLanes(end - j);
    const __m512i xv = _mm512_maskz_loadu_epi16(m, x + j);
    const __m512i wv = _mm512_maskz_loadu_epi16(m, w + j);
    // The store needs the mask as well as the loads: a full store would write zeros over the
    // memory that follows the row.
    _mm512_mask_storeu_epi16(w + j, m, trainedAvx512(wv, _mm512_adds_epi16(xv, xv), e));
  }
}

template <int K>
LOMIX_AVX512 void dotProductsAvx512Fused(const std::int16_t* x, std::int16_t* const* w, int n, int* out) {
  const int end = paddedLength(n);
  __m512i sum[K];
  for (int r = 0; r < K; ++r) sum[r] = _mm512_setzero_si512();
  int j = 0;
  for (; j + 32 <= end; j += 32) {
    const __m512i xv = _mm512_loadu_si512(x + j);
    for (int r = 0; r < K; ++r) {
      const __m512i wv = _mm512_loadu_si512(w[r] + j);
      sum[r] = _mm512_add_epi32(sum[r], pairSums(xv, wv));
    }
  }
  // The tail of x is loaded once, under the mask, and shared by the K rows.
  if (j < end) {
    const __mmask32 m = firstLanes(end - j);
    const __m512i xv = _mm512_maskz_loadu_epi16(m, x + j);
    for (int r = 0; r < K; ++r) {
      const __m512i wv = _mm512_maskz_loadu_epi16(m, w[r] + j);
      sum[r] = _mm512_add_epi32(sum[r], pairSums(xv, wv));
    }
  }
  for (int r = 0; r < K; ++r) out[r] = lanesSum(sum[r]);
}

LOMIX_AVX512 void dotProductsAvx512(const std::int16_t* x, std::int16_t* const* w, int k, int n, int* out) {
  // Length is tested before the row count, so six short rows still reach the fused AVX2 loop.
  if (n < kAvx512MinLength) {
    dotProductsAvx2(x, w, k, n, out);
  } else if (k == 6) {
    dotProductsAvx512Fused<6>(x, w, n, out);
  } else {
    dotProductsByRow<dotProductAvx512>(x, w, k, n, out);
  }
}

template <int K>
LOMIX_AVX512 void trainRowsAvx512Fused(const std::int16_t* x, std::int16_t* const* w, int n, const int* err) {
  const int end = paddedLength(n);
  __m512i e[K];
  for (int r = 0; r < K; ++r) e[r] = _mm512_set1_epi16(toInt16(err[r]));
  std::int16_t* rows[K];  // locals, as in the SSE2 variant
  for (int r = 0; r < K; ++r) rows[r] = w[r];
  int j = 0;
  for (; j + 32 <= end; j += 32) {
    const __m512i xv = _mm512_loadu_si512(x + j);
    const __m512i a = _mm512_adds_epi16(xv, xv);
    for (int r = 0; r < K; ++r) {
      std::int16_t* row = rows[r] + j;
      _mm512_storeu_si512(row, trainedAvx512(_mm512_loadu_si512(row), a, e[r]));
    }
  }
  // Unlike the AVX2 tail, this one works at full width under a mask, so the error vectors in e
  // serve again.
  if (j < end) {
    const __mmask32 m = firstLanes(end - j);
    const __m512i xv = _mm512_maskz_loadu_epi16(m, x + j);
    const __m512i a = _mm512_adds_epi16(xv, xv);
    for (int r = 0; r < K; ++r) {
      std::int16_t* row = rows[r] + j;
      _mm512_mask_storeu_epi16(row, m, trainedAvx512(_mm512_maskz_loadu_epi16(m, row), a, e[r]));
    }
  }
}

// Chooses in the same order as dotProductsAvx512: short rows first, then the fused loop for six
// rows, then row by row.
LOMIX_AVX512 void trainRowsAvx512(const std::int16_t* x, std::int16_t* const* w, int k, int n, const int* err) {
  if (n < kAvx512MinLength) {
    trainRowsAvx2(x, w, k, n, err);
  } else if (k == 6) {
    trainRowsAvx512Fused<6>(x, w, n, err);
  } else {
    trainRowsByRow<trainWeightsAvx512>(x, w, k, n, err);
  }
}

#undef LOMIX_AVX512

// The initializers are positional and must follow the field order of MixerKernels. They are all
// constants, so the tables are ready before any static constructor runs.
const MixerKernels kScalar = {"scalar", dotProductScalar, trainWeightsScalar, dotProductsByRow<dotProductScalar>,
                              trainRowsByRow<trainWeightsScalar>};
const MixerKernels kSse2 = {"sse2", dotProductSse2, trainWeightsSse2, dotProductsSse2, trainRowsSse2};
const MixerKernels kAvx2 = {"avx2", dotProductAvx2, trainWeightsAvx2, dotProductsAvx2, trainRowsAvx2};
const MixerKernels kAvx512 = {"avx512", dotProductAvx512, trainWeightsAvx512, dotProductsAvx512, trainRowsAvx512};

bool cpuHasAvx2() {
  // Needed in case the test runs before the static constructors that would otherwise set up the
  // CPU data; repeating it does no harm.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool cpuHasAvx512() {
  __builtin_cpu_init();
  // Both are required, since a CPU can have F without BW and the kernels use both.
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

}  // namespace

const MixerKernels& scalarMixerKernels() { return kScalar; }
// Returned without a CPU test, because its kernels carry no target attribute and so use what the
// file's default instruction set already requires.
const MixerKernels& sse2MixerKernels() { return kSse2; }
const MixerKernels* avx2MixerKernels() {
  // A function-local static, so the CPU is queried on the first call and the answer kept; C++
  // makes this initialization thread-safe. Callers must check the returned pointer for null.
  static const bool has = cpuHasAvx2();
  return has ? &kAvx2 : nullptr;
}
const MixerKernels* avx512MixerKernels() {
  static const bool has = cpuHasAvx512();
  return has ? &kAvx512 : nullptr;
}
const MixerKernels& bestMixerKernels() {
  // Tries the widest variant first and binds the reference once; SSE2 is the fallback, so there is
  // always a result. The choice affects speed, not the computed integers.
  static const MixerKernels& best = avx512MixerKernels() != nullptr ? *avx512MixerKernels()
                                    : avx2MixerKernels() != nullptr ? *avx2MixerKernels()
                                                                    : kSse2;
  return best;
}

}  // namespace lomix
