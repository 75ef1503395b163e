#include "transform/kind_choice.h"

#include <array>
#include <cmath>

namespace lomix {

namespace {

constexpr int kTableBits = 18;
constexpr std::uint32_t kTableMask = (1u << kTableBits) - 1;
constexpr int kAdaptShift = 6;
// WRT is kept where the model's cost of the stream is at most this share
// (per mille) of the file's. The engine's high orders and word models already
// catch much of what WRT gives an order-2 model, so WRT must save that model
// well over 5% to save the engine anything. On the corpus the engine's
// break-even lies near 93%; files close to it code within 0.2% either way,
// and there the shorter WRT stream is kept because it codes faster.
constexpr std::uint64_t kCostSharePerMille = 935;

// -log2((p + 0.5) / 4096) in 1/256 bits.
const std::array<std::uint16_t, 4096>& bitCosts() {
  static const std::array<std::uint16_t, 4096> table = [] {
    std::array<std::uint16_t, 4096> t{};
    for (int p = 0; p < 4096; ++p)
      t[p] = static_cast<std::uint16_t>(std::lround(-256.0 * std::log2((p + 0.5) / 4096.0)));
    return t;
  }();
  return table;
}

// Feeds up to `count` bytes of `file` to `cost`.
void addFile(OrderTwoCost& cost, std::FILE* file, long count) {
  std::uint8_t buffer[1 << 16];
  while (count > 0) {
    const std::size_t want = count < static_cast<long>(sizeof buffer) ? static_cast<std::size_t>(count) : sizeof buffer;
    const std::size_t got = std::fread(buffer, 1, want, file);
    cost.add(buffer, got);
    if (got < want) return;
    count -= static_cast<long>(got);
  }
}

}  // namespace

OrderTwoCost::OrderTwoCost() : probabilities_(std::size_t{1} << kTableBits, 2048) {}

void OrderTwoCost::add(const std::uint8_t* bytes, std::size_t count) {
  const std::array<std::uint16_t, 4096>& costs = bitCosts();
  std::uint16_t* table = probabilities_.data();
  std::uint32_t lastTwo = lastTwo_;
  std::uint64_t total = total_;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t byte = bytes[i];
    const std::uint32_t base = (lastTwo * 0x9E3779B1u) >> (32 - kTableBits);
    std::uint32_t partial = 1;
    for (int b = 7; b >= 0; --b) {
      const std::uint32_t bit = (byte >> b) & 1;
      std::uint16_t& slot = table[(base + partial * 0x3A5u) & kTableMask];
      const int p = slot;
      total += costs[static_cast<std::uint32_t>(p) ^ ((bit - 1) & 4095)];  // 4095 - p for a 0
      slot = static_cast<std::uint16_t>(p + (bit ? (4096 - p) >> kAdaptShift : -(p >> kAdaptShift)));
      partial = partial * 2 + bit;
    }
    lastTwo = ((lastTwo << 8) | byte) & 0xFFFF;
  }
  lastTwo_ = lastTwo;
  total_ = total;
}

bool wrtCodesSmaller(std::FILE* input, int n, std::FILE* stream, long streamSize, int level) {
  if (level == 0) return streamSize < n;
  OrderTwoCost file;
  addFile(file, input, n);
  OrderTwoCost wrt;
  addFile(wrt, stream, streamSize);
  return 1000 * wrt.total() <= kCostSharePerMille * file.total();
}

}  // namespace lomix
