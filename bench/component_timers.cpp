// Codes one file through the engine (kind byte 0 in front, as stream_code) at
// one level and prints the time-stamp-counter cycles per coded bit of each
// component of the bit predictor, and of a whole bit by its position in the
// byte. Needs a tree built with -DLOMIX_COMPONENT_TIMERS=1
// (component_timers.sh does that).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "coding/engine.h"
#include "modelling/component_timer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: component_timers LEVEL FILE\n");
    return 2;
  }
  if (!LOMIX_TIMERS_ON) {
    std::fprintf(stderr, "built without -DLOMIX_COMPONENT_TIMERS=1\n");
    return 2;
  }
  const int level = std::atoi(argv[1]);
  std::FILE* f = std::fopen(argv[2], "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  std::vector<std::uint8_t> data(1, 0);
  for (int c; (c = std::fgetc(f)) != EOF;) data.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  const std::vector<std::uint8_t> out =
      lomix::encodeStream(data.data(), data.size(), level, static_cast<std::int64_t>(data.size()));

  using namespace lomix::timers;
  const Totals& t = totals();
  double bits = 0;
  for (std::uint64_t b : t.bits) bits += static_cast<double>(b);
  if (bits == 0) return 1;
  static const char* const kNames[kComponents] = {"match predictor",
                                                  "contexts at the byte start",
                                                  "hashed context maps (and sparse direct maps)",
                                                  "run tables, boosts, selectors",
                                                  "mixer (training, weight prefetch, dot products)",
                                                  "whole bit"};
  const double firstBits = static_cast<double>(t.bits[0]);
  const double otherBits = bits - firstBits;
  // Cycles of component c over all bits and over the first bits of bytes.
  auto all = [&t](int c) {
    double x = 0;
    for (std::uint64_t v : t.cycles[c]) x += static_cast<double>(v);
    return x;
  };
  auto first = [&t](int c) { return static_cast<double>(t.cycles[c][0]); };
  const double whole = all(kPredictor);
  std::printf("%s level %d: %zu bytes -> %zu, %.0f bits\n", argv[2], level, data.size() - 1, out.size(), bits);
  std::printf("%-50s %9s %6s %8s %8s\n", "cycles per coded bit", "all bits", "share", "bit 0", "bits 1-7");
  auto row = [&](const char* name, double a, double f) {
    std::printf("%-50s %9.0f %5.1f%% %8.0f %8.0f\n", name, a / bits, 100.0 * a / whole, f / firstBits,
                (a - f) / otherBits);
  };
  double listedAll = 0, listedFirst = 0;
  for (int c = 0; c < kPredictor; ++c) {
    row(kNames[c], all(c), first(c));
    listedAll += all(c);
    listedFirst += first(c);
  }
  row("rest (SSE stages, state update, timers)", whole - listedAll, first(kPredictor) - listedFirst);
  row(kNames[kPredictor], whole, first(kPredictor));
  std::printf("whole bit by position:");
  for (int p = 0; p < 8; ++p) {
    std::printf(" %d:%.0f", p,
                t.bits[p] ? static_cast<double>(t.cycles[kPredictor][p]) / static_cast<double>(t.bits[p]) : 0.0);
  }
  std::printf("\n");
  return 0;
}
