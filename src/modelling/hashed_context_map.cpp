#include "modelling/hashed_context_map.h"

#include <cstring>

#include "modelling/numeric_tables.h"

namespace lomix {

namespace {
constexpr std::uint32_t kSlotBase = 15;  // first slot's offset in a bucket
constexpr std::uint32_t kRunCount = 3;   // run count's offset in a slot
}  // namespace

void HashedContextMap::create(ModelContext& run, std::size_t tableBytes, int contexts, ChecksumMode mode) {
  run_ = &run;
  contexts_ = contexts;
  mode_ = mode;
  const std::size_t buckets = tableBytes / 64;
  bucketMask_ = static_cast<std::uint32_t>(buckets - 1);
  buckets_.create(run.meter, buckets);
  const std::size_t c = static_cast<std::size_t>(contexts);
  historyPtr_.create(run.meter, c);
  slotPtr_.create(run.meter, c);
  contextHash_.create(run.meter, c);
  runPtr_.create(run.meter, c);
  checksum_ = std::make_unique<std::uint16_t[]>(c);
  maps_ = std::make_unique<HistoryMap[]>(c);
  for (std::size_t i = 0; i < c; ++i) {
    historyPtr_[i] = kSlotBase;
    slotPtr_[i] = kSlotBase;
    runPtr_[i] = kSlotBase + kRunCount;
    maps_[i].init();
  }
  contextCount_ = 0;
}

void HashedContextMap::set(std::uint32_t cx) {
  const std::uint32_t i = static_cast<std::uint32_t>(contextCount_++);
  const std::uint32_t h = contextHashOf(cx, i);
  contextHash_[i] = h;
  const std::uint32_t m = mode_ == ChecksumMode::Indexed ? 3 : 0;
  checksum_[i] = static_cast<std::uint16_t>((((h >> 16) >> m) << m) + (m != 0 ? i : 0));
  // The first lookup of this byte (partial byte 1) follows soon: start loading its bucket.
  __builtin_prefetch(&buckets_[(h + 1u) & bucketMask_]);
}

std::uint32_t HashedContextMap::lookup(int i, int v) {
  const std::uint32_t index = (contextHash_[i] + static_cast<std::uint32_t>(v)) & bucketMask_;
  Bucket& bucket = buckets_[index];
  const std::uint32_t base = index * 64 + kSlotBase;
  const std::uint16_t chk = checksum_[i];
  const int r = bucket.recency;
  const int recent = r & 15;
  if (bucket.checksum[recent] == chk) return base + 7 * static_cast<std::uint32_t>(recent);
  int best = 65535;
  int victim = 0;
  for (int j = 0; j < 7; ++j) {
    if (bucket.checksum[j] == chk) {
      bucket.recency = static_cast<std::uint8_t>(((r << 4) | j) & 255);
      return base + 7 * static_cast<std::uint32_t>(j);
    }
    if (j != recent && j != (r >> 4) && bucket.slots[7 * j] < best) {
      best = bucket.slots[7 * j];
      victim = j;
    }
  }
  bucket.recency = static_cast<std::uint8_t>(0xF0 | victim);
  bucket.checksum[victim] = chk;
  std::memset(&bucket.slots[7 * victim], 0, 7);
  return base + 7 * static_cast<std::uint32_t>(victim);
}

int HashedContextMap::mix(LogitMixer& mixer) {
  const CodingState& state = run_->state;
  LaggedRandom& random = run_->random;
  const int bit = state.codedBit;
  const int c0 = state.partialByte;
  const int pos = state.bitPosition;
  const int c1 = state.recentBytes[0];
  std::uint8_t* t = table();
  const bool indexed = mode_ == ChecksumMode::Indexed;
  int known = 0;
  for (int i = 0; i < contextCount_; ++i) {
    const std::uint32_t hp = historyPtr_[i];
    if (hp != kNone) t[hp] = static_cast<std::uint8_t>(advanceState(t[hp], bit, random));

    std::uint32_t p;
    if (pos >= 2 && t[runPtr_[i]] == 0) {
      p = kNone;  // the slot was new at this byte: no history for bits 5-0
    } else if (pos == 1 || pos == 3 || pos == 6) {
      p = slotPtr_[i] + 1 + static_cast<std::uint32_t>(c0 & 1);
    } else if (pos == 4 || pos == 7) {
      p = slotPtr_[i] + 3 + static_cast<std::uint32_t>(c0 & 3);
    } else {
      p = lookup(i, c0);
      slotPtr_[i] = p;
      if (pos == 0) {
        if (t[p + kRunCount] == 2) {
          // Followed once before by x: pre-fill the histories of x's last six bits.
          const int x = t[p + 4];
          const int a = x + 256;
          std::uint32_t q = lookup(i, a >> 6);
          const int b5 = (x >> 5) & 1, b4 = (x >> 4) & 1, b3 = (x >> 3) & 1;
          t[q] = static_cast<std::uint8_t>(b5 + 1);
          t[q + 1 + b5] = static_cast<std::uint8_t>(b4 + 1);
          t[q + 3 + 2 * b5 + b4] = static_cast<std::uint8_t>(b3 + 1);
          q = lookup(i, a >> 3);
          const int b2 = (x >> 2) & 1, b1 = (x >> 1) & 1, b0 = x & 1;
          t[q] = static_cast<std::uint8_t>(b2 + 1);
          t[q + 1 + b2] = static_cast<std::uint8_t>(b1 + 1);
          t[q + 3 + 2 * b2 + b1] = static_cast<std::uint8_t>(b0 + 1);
          t[p + 6] = 0;
        }
        std::uint8_t* record = &t[runPtr_[i]];
        if (record[0] == 0) {
          record[1] = static_cast<std::uint8_t>(c1);
          record[0] = 2;
        } else if (record[1] == c1) {
          if (record[0] < 254) record[0] = static_cast<std::uint8_t>(record[0] + 2);
        } else {
          record[1] = static_cast<std::uint8_t>(c1);
          record[0] = 1;
        }
        runPtr_[i] = p + kRunCount;
      }
    }

    if (pos == 1 || pos == 4) {
      // The next bit's lookup goes to one of two neighbouring buckets.
      const std::uint32_t next = (contextHash_[i] + 2 * static_cast<std::uint32_t>(c0)) & bucketMask_;
      __builtin_prefetch(&buckets_[next]);
      __builtin_prefetch(&buckets_[(next + 1) & bucketMask_]);
    }

    const int count = t[runPtr_[i]];
    const int x = t[runPtr_[i] + 1];
    if (((x + 256) >> (8 - pos)) == c0) {
      const int sign = 2 * ((x >> (7 - pos)) & 1) - 1;
      mixer.add(sign * (log16(count + 1) << ((count & 1) == 0 ? 3 : 2)));
    } else {
      mixer.add(0);
    }

    const int s = p == kNone ? 0 : t[p];
    HistoryMap& map = maps_[i];
    map.update(bit);
    const int prob = map.read(s);
    const int p8 = prob >> 8;
    const int st = shiftRightArithmetic(logit(prob >> 4), 2);
    mixer.add(st);
    if (indexed) mixer.add(2 * p8 - 255);
    const int z0 = HistoryStateTable::zeros(s) == 0 ? 1 : 0;
    const int z1 = HistoryStateTable::ones(s) == 0 ? 1 : 0;
    mixer.add((z0 - z1) * st);
    mixer.add((z0 != 0 ? p8 : 0) - (z1 != 0 ? 255 - p8 : 0));
    mixer.add((z0 != 0 ? 255 - p8 : 0) - (z1 != 0 ? p8 : 0));
    historyPtr_[i] = p;
    if (s > 0) ++known;
  }
  if (pos == 1 || pos == 4) {
    // The next bit looks up every context again with the partial byte 2*c0 or
    // 2*c0 + 1 (adjacent buckets): start loading both while the bit is coded.
    const std::uint32_t v = static_cast<std::uint32_t>(c0) * 2u;
    for (int i = 0; i < contextCount_; ++i) {
      __builtin_prefetch(&buckets_[(contextHash_[i] + v) & bucketMask_]);
      __builtin_prefetch(&buckets_[(contextHash_[i] + v + 1u) & bucketMask_]);
    }
  }
  if (pos == 7) contextCount_ = 0;
  return known;
}

}  // namespace lomix
