/*
 * Feeds the mixer from coarse views of recent text: six masked contexts in a hashed map and nine
 * directly indexed probability tables. startByte picks the contexts at a byte start, and mix then
 * adds the map's inputs followed by one per direct table.
 */
#include "models/sparse_model.h"

namespace lomix {

namespace {
constexpr std::uint32_t kDirectEntries[SparseModel::kDirectMaps] = {65536, 65536, 65536, 65536, 65536,
                                                                    65536, 4096,  16384, 2048};
}  // namespace

void SparseModel::create(ModelContext& run) {
  run_ = &run;
  map_.create(run, run.tableSize(17 + run.state.level), kContexts, ChecksumMode::Indexed);
  for (int i = 0; i < kDirectMaps; ++i)
    direct_[i].create(run.meter, static_cast<std::uint32_t>(run.fixedTableSize(kDirectEntries[i])));
}

void SparseModel::mix(LogitMixer& mixer) {
  const CodingState& state = run_->state;
  map_.mix(mixer);
  std::int16_t* out = mixer.appendInputs(kDirectMaps);
  for (DirectMap& direct : direct_) *out++ = static_cast<std::int16_t>(direct.next(state.codedBit, state.partialByte));
}

void SparseModel::startByte(const WordModel& word) {
  const CodingState& state = run_->state;
  const int* rb = state.recentBytes;
  const std::uint32_t c1 = static_cast<std::uint32_t>(rb[0]);
  const std::uint32_t letters = word.letterHistory();
  const std::uint32_t classes = state.classHistory;
  // The addends 1 to 4 fall in low bits that their masks clear, so equal masked bytes still give
  // different values.
  const std::uint32_t values[kContexts] = {
      letters & 0x1FFFFu,
      (state.last4 & 0xF0F0F0F0u) + 1u,
      (state.sentenceBytes & 0xF8F8F8u) + 2u,
      (state.sentenceBytes & 0xF8F8F8F8u) + 3u,
      (state.sentenceBytes & 0xE0E0E0u) + 4u,
      (state.last4 & 0xF0F0FFu) + 6u,
  };
  for (int i = 0; i < kContexts; ++i) {
    contexts_[i] = values[i];
    map_.set(values[i]);
  }

  const std::uint32_t v = (classes & 3u) == 1u ? static_cast<std::uint32_t>(word.sentenceWords()) : 0u;
  // Only the block changes here; the entry read for the last bit stays pending until next trains
  // it.
  direct_[0].setContext(c1);
  direct_[1].setContext(static_cast<std::uint32_t>(rb[1]));
  direct_[2].setContext(static_cast<std::uint32_t>(rb[2]));
  direct_[3].setContext(static_cast<std::uint32_t>(rb[3]));
  direct_[4].setContext(letters & 255u);
  // Packs 8 bits: the high nibble of c1, then two bits each of classes and letters. For c1 = 0x61,
  // classes & 12 = 4 and letters & 12 = 8 the block is 6 + 16 + 128 = 150.
  direct_[5].setContext((c1 >> 4) + 4u * ((classes & 12u) + 4u * (letters & 12u)));
  direct_[6].setContext(classes & 15u);
  direct_[7].setContext(v);
  // At full size this table has 2048 / 256 = 8 blocks, so column 13 shares block 5 with column 5.
  direct_[8].setContext(c1 == ' ' ? static_cast<std::uint32_t>(word.column()) : 0u);
}

}  // namespace lomix
