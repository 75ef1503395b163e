#include "modelling/numeric_tables.h"

namespace lomix {

namespace {

constexpr std::array<std::int32_t, 33> kLogisticPoints = {
    1,    2,    3,    6,    10,   16,   27,   45,   73,   120,  194,  310,  488,  747,  1101, 1546, 2047,
    2549, 2994, 3348, 3607, 3785, 3901, 3975, 4022, 4050, 4068, 4079, 4085, 4089, 4092, 4093, 4094};

constexpr int logisticOf(int x) {
  if (x > 2047) return 4095;
  if (x < -2047) return 0;
  const int i = (x >= 0 ? x >> 7 : ~(~x >> 7)) + 16;
  const int w = x & 127;
  return (kLogisticPoints[i] * (128 - w) + kLogisticPoints[i + 1] * w + 64) >> 7;
}

// logit(p) is the smallest x whose logistic reaches p; entry 4095 is set apart
// because logistic(2047) is only 4094.
constexpr std::array<std::int16_t, 4096> makeLogit() {
  std::array<std::int16_t, 4096> t{};
  int p = 0;
  for (int x = -2047; x <= 2047; ++x) {
    const int v = logisticOf(x);
    for (int j = p; j <= v; ++j) t[j] = static_cast<std::int16_t>(x);
    p = v + 1;
  }
  t[4095] = 2047;
  return t;
}

// ln(n/(n-1)) is close to 2/(2n-1), and 774541002 is about 2/ln 2 * 16 * 2^24:
// the running sum approximates 16*log2(n) in 8.24 fixed point (from log16(2) = 16
// up); its top byte is the entry.
constexpr std::array<std::uint8_t, 65536> makeLog16() {
  std::array<std::uint8_t, 65536> t{};
  std::uint32_t a = 0xD80000u;
  for (std::uint32_t n = 2; n < 65536; ++n) {
    a += 774541002u / (2 * n - 1);
    t[n] = static_cast<std::uint8_t>(a >> 24);
  }
  return t;
}

constexpr std::array<std::int16_t, 4095> makeLogistic() {
  std::array<std::int16_t, 4095> t{};
  for (int x = -2047; x <= 2047; ++x) t[x + 2047] = static_cast<std::int16_t>(logisticOf(x));
  return t;
}

}  // namespace

namespace tables {
constexpr std::array<std::int32_t, 33> logisticPoints = kLogisticPoints;
constexpr std::array<std::int16_t, 4096> logit = makeLogit();
constexpr std::array<std::int16_t, 4095> logistic = makeLogistic();
constexpr std::array<std::uint8_t, 65536> log16 = makeLog16();
}  // namespace tables

}  // namespace lomix
