// Times the mixer kernels of every variant on rows of the program mixer's
// shape (448 inputs, 6 weight sets): one dot product and one training per row
// (the separate kernels) against the six-row kernels. Build:
//   cmake -S . -B build/bench -DLOMIX_BUILD_BENCH=ON && cmake --build build/bench --target lomix_kernel_bench
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "modelling/aligned_array.h"
#include "modelling/mixer_kernels.h"

int main() {
  using namespace lomix;
  constexpr int n = 448, k = 6, rounds = 200000;
  MemoryMeter meter;
  AlignedArray<std::int16_t> x, w;
  x.create(meter, n);
  w.create(meter, static_cast<std::size_t>(n) * k);
  std::mt19937 rng(1);
  for (int i = 0; i < n; ++i) x[i] = static_cast<std::int16_t>(static_cast<int>(rng() % 4095) - 2047);
  std::vector<const MixerKernels*> variants = {&scalarMixerKernels(), &sse2MixerKernels()};
  if (avx2MixerKernels() != nullptr) variants.push_back(avx2MixerKernels());
  if (avx512MixerKernels() != nullptr) variants.push_back(avx512MixerKernels());
  std::int16_t* rows[k];
  for (int r = 0; r < k; ++r) rows[r] = w.data() + r * n;
  int errs[k] = {700, -900, 1200, -300, 50, -2000};
  std::printf("%-8s %14s %14s   (ns per bit: 6 dot products + 6 trainings)\n", "kernels", "row by row", "six at once");
  for (const MixerKernels* v : variants) {
    for (int i = 0; i < n * k; ++i) w[i] = 192;
    volatile int sink = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int j = 0; j < rounds; ++j) {
      for (int r = 0; r < k; ++r) sink = sink + v->dotProduct(x.data(), rows[r], n);
      for (int r = 0; r < k; ++r) v->trainWeights(x.data(), rows[r], n, errs[r] * (j & 1 ? 1 : -1));
    }
    auto t1 = std::chrono::steady_clock::now();
    int dots[k];
    for (int j = 0; j < rounds; ++j) {
      v->dotProducts(x.data(), rows, k, n, dots);
      sink = sink + dots[0];
      int e[k];
      for (int r = 0; r < k; ++r) e[r] = errs[r] * (j & 1 ? 1 : -1);
      v->trainRows(x.data(), rows, k, n, e);
    }
    auto t2 = std::chrono::steady_clock::now();
    const double a = std::chrono::duration<double, std::nano>(t1 - t0).count() / rounds;
    const double b = std::chrono::duration<double, std::nano>(t2 - t1).count() / rounds;
    std::printf("%-8s %14.0f %14.0f\n", v->name, a, b);
  }
  return 0;
}
