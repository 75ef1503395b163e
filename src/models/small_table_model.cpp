/*
 * Turns the last bytes and two recency distances into sixteen context values at each byte start
 * and hands them to one segmented map, whose mix then serves every bit. The last-seen tables hold
 * byte positions and are read before they are updated.
 */
#include "models/small_table_model.h"

#include "modelling/numeric_tables.h"

namespace lomix {

namespace {
struct MapShape {
  std::size_t bytes;
  int contexts;
};
// The context counts match the rows of values in startByte, 2 + 4 + 3 + 4 + 3 = 16; change both
// together.
constexpr MapShape kShapes[SmallTableModel::kMaps] = {{8192, 2}, {16384, 4}, {65536, 3}, {32768, 4}, {131072, 3}};

constexpr int contextsOfAllMaps() {
  int n = 0;
  for (const MapShape& shape : kShapes) n += shape.contexts;
  return n;
}
static_assert(contextsOfAllMaps() == SmallTableModel::kContexts, "the maps' contexts add up to kContexts");
}  // namespace

void SmallTableModel::create(ModelContext& run) {
  run_ = &run;
  std::size_t bytes[kMaps];
  int contexts[kMaps];
  for (int i = 0; i < kMaps; ++i) {
    bytes[i] = run.fixedTableSize(kShapes[i].bytes);
    contexts[i] = kShapes[i].contexts;
  }
  map_.create(run, bytes, contexts, kMaps, ChecksumMode::Plain);
  lastSeen_.assign(256, 0);
  pairLastSeen_.assign(run.fixedTableSize(65536 * sizeof(std::uint32_t)) / sizeof(std::uint32_t), 0);
  pairMask_ = static_cast<std::uint32_t>(pairLastSeen_.size() - 1);
}

// Shifts large distances so that log16 gets an argument below 65536: e = 0x12345 gives
// log16(0x123) + 128.
int SmallTableModel::distanceBucket(std::uint32_t e) {
  if (e >= (1u << 24)) return log16(static_cast<int>(e >> 16)) + 256;
  if (e >= 65536u) return log16(static_cast<int>((e >> 8) & 0xFFFFu)) + 128;
  return log16(static_cast<int>(e));
}

void SmallTableModel::startByte() {
  const CodingState& state = run_->state;
  const std::uint32_t position = static_cast<std::uint32_t>(state.bytePosition);
  const std::uint32_t c1 = static_cast<std::uint32_t>(state.recentBytes[0]);
  const std::uint32_t pair = static_cast<std::uint32_t>(state.recentBytes[1]) * 256u + c1;
  // Keeps the last byte whole but only the high nibble of the one before: 0x6162 becomes 0x6062.
  const std::uint32_t masked = pair & 0xF0FFu;
  const std::uint32_t three = state.last4 & 0xFFFFFFu;

  // A byte not seen before has entry 0, so its distance is the position itself.
  const std::uint32_t sinceByte = position - lastSeen_[c1];
  const std::uint32_t d = sinceByte < 255u ? sinceByte : 255u;
  const std::uint32_t f = static_cast<std::uint32_t>(distanceBucket(position - pairLastSeen_[pair & pairMask_]));

  // clang-format off
  const std::uint32_t values[kContexts] = {
      (d >> 2) + c1 * 256u, (f >> 2) + pair * 512u,                                               // map 1
      pair, masked * 256u, c1 * 65536u, (position & 3u) + 0x2000u,                                // map 2
      masked, c1 * 256u, pair * 65536u,                                                           // map 3
      c1, pair * 256u, state.classHistoryMarked & 0xFFFFu, three * 8u,                            // map 4
      pair * 8u, c1 << 19, three,                                                                 // map 5
  };
  // clang-format on
  for (int i = 0; i < kContexts; ++i) {
    contexts_[i] = values[i];
    map_.set(values[i]);
  }

  // Written only after both distances are taken; earlier, they would always be 0.
  lastSeen_[c1] = position;
  pairLastSeen_[pair & pairMask_] = position;
}

}  // namespace lomix
