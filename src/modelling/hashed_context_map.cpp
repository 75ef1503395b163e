#include "modelling/hashed_context_map.h"

#include <emmintrin.h>

#include <cstring>

#include "modelling/numeric_tables.h"
#include "modelling/state_inputs.h"

namespace lomix {

namespace {
constexpr std::uint32_t kSlotBase = 15;  // first slot's offset in a bucket
constexpr std::uint32_t kRunCount = 3;   // run count's offset in a slot
}  // namespace

void HashedContextMap::create(ModelContext& run, std::size_t tableBytes, int contexts, ChecksumMode mode) {
  create(run, &tableBytes, &contexts, 1, mode);
}

void HashedContextMap::create(ModelContext& run, const std::size_t* tableBytes, const int* contexts, int segments,
                              ChecksumMode mode) {
  run_ = &run;
  mode_ = mode;
  segmented_ = segments > 1 || mode == ChecksumMode::Plain;
  std::size_t buckets = 0;
  int c = 0;
  for (int s = 0; s < segments; ++s) {
    buckets += tableBytes[s] / 64;
    c += contexts[s];
  }
  contexts_ = c;
  buckets_.create(run.meter, buckets, 0, 64 * static_cast<std::size_t>(segments));
  bucketMask_ = static_cast<std::uint32_t>(tableBytes[0] / 64 - 1);
  const std::size_t n = static_cast<std::size_t>(c);
  context_.create(run.meter, n);
  segment_ = std::make_unique<Segment[]>(n);
  checksum_ = std::make_unique<std::uint16_t[]>(n);
  maps_ = std::make_unique<HistoryMap[]>(n);  // each starts at its initial probabilities
  fills_ = std::make_unique<PendingFill[]>(n);
  pendingFills_ = 0;
  std::memset(pendingBuckets_, 0, sizeof pendingBuckets_);
  std::uint32_t base = 0;
  int i = 0;
  for (int s = 0; s < segments; ++s) {
    const std::uint32_t mask = static_cast<std::uint32_t>(tableBytes[s] / 64 - 1);
    const std::uint32_t start = base * 64 + kSlotBase;  // slot 0 of the segment's bucket 0
    for (int k = 0; k < contexts[s]; ++k, ++i) {
      segment_[i] = {base, mask, static_cast<std::uint32_t>(k)};
      context_[i] = {start, start, start + kRunCount, 0};
    }
    base += mask + 1;
  }
  contextCount_ = 0;
}

void HashedContextMap::set(std::uint32_t cx) {
  const int i = contextCount_++;
  const std::uint32_t local = segment_[i].local;
  const std::uint32_t h = contextHashOf(cx, local);
  context_[i].hash = h;
  const std::uint32_t m = mode_ == ChecksumMode::Indexed ? 3 : 0;
  checksum_[i] = static_cast<std::uint16_t>((((h >> 16) >> m) << m) + (m != 0 ? local : 0));
  // The first lookup of this byte (partial byte 1) follows soon: start loading its bucket.
  __builtin_prefetch(&buckets_[bucketOf(i, h + 1u)]);
}

std::uint8_t* HashedContextMap::table() {
  if (pendingFills_ != 0) pendingFills_ = applyFills(pendingFills_);
  return reinterpret_cast<std::uint8_t*>(buckets_.data());
}

std::uint32_t HashedContextMap::lookup(int i, int v) {
  if (pendingFills_ != 0) pendingFills_ = applyFills(pendingFills_);
  return findSlot(bucketOf(i, context_[i].hash + static_cast<std::uint32_t>(v)), checksum_[i]);
}

std::uint32_t HashedContextMap::findSlot(std::uint32_t index, std::uint16_t chk) {
  const Bucket& bucket = buckets_[index];
  const int recent = bucket.recency & 15;
  if (bucket.checksum[recent] == chk) return index * 64 + kSlotBase + 7 * static_cast<std::uint32_t>(recent);
  return findOtherSlot(index, chk);
}

std::uint32_t HashedContextMap::findOtherSlot(std::uint32_t index, std::uint16_t chk) {
  Bucket& bucket = buckets_[index];
  const std::uint32_t base = index * 64 + kSlotBase;
  const int r = bucket.recency;
  const int recent = r & 15;
  // The first slot whose checksum matches, found with one compare of the
  // seven checksums (bytes 0-13 of the bucket).
  const __m128i sums = _mm_load_si128(reinterpret_cast<const __m128i*>(&bucket));
  const unsigned matches =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(sums, _mm_set1_epi16(static_cast<short>(chk))))) &
      0x3FFFu;
  if (matches != 0) {
    const int j = __builtin_ctz(matches) >> 1;
    bucket.recency = static_cast<std::uint8_t>(((r << 4) | j) & 255);
    return base + 7 * static_cast<std::uint32_t>(j);
  }
  // Replace the lowest-priority slot (byte 0) other than the two most recent;
  // ties go to the lowest slot number.
  // Keys priority * 8 + slot number: the smallest is the victim.
  // The two recent slots are left out by a high bit, without branches: which
  // slots they are is not predictable.
  const unsigned excluded = (1u << recent) | (1u << (r >> 4));
  int least = 1 << 17;
  for (int j = 0; j < 7; ++j) {
    const int key = bucket.slots[7 * j] * 8 + j + static_cast<int>(((excluded >> j) & 1u) << 16);
    least = key < least ? key : least;
  }
  const int victim = least & 7;
  bucket.recency = static_cast<std::uint8_t>(0xF0 | victim);
  bucket.checksum[victim] = chk;
  std::memset(&bucket.slots[7 * victim], 0, 7);
  return base + 7 * static_cast<std::uint32_t>(victim);
}

void HashedContextMap::fill(int i, int x) {
  std::uint8_t* const t = reinterpret_cast<std::uint8_t*>(buckets_.data());
  const std::uint32_t h = context_[i].hash;
  const std::uint16_t chk = checksum_[i];
  const int a = x + 256;
  std::uint32_t q = findSlot(bucketOf(i, h + static_cast<std::uint32_t>(a >> 6)), chk);
  const int b5 = (x >> 5) & 1, b4 = (x >> 4) & 1, b3 = (x >> 3) & 1;
  t[q] = static_cast<std::uint8_t>(b5 + 1);
  t[q + 1 + b5] = static_cast<std::uint8_t>(b4 + 1);
  t[q + 3 + 2 * b5 + b4] = static_cast<std::uint8_t>(b3 + 1);
  q = findSlot(bucketOf(i, h + static_cast<std::uint32_t>(a >> 3)), chk);
  const int b2 = (x >> 2) & 1, b1 = (x >> 1) & 1, b0 = x & 1;
  t[q] = static_cast<std::uint8_t>(b2 + 1);
  t[q + 1 + b2] = static_cast<std::uint8_t>(b1 + 1);
  t[q + 3 + 2 * b2 + b1] = static_cast<std::uint8_t>(b0 + 1);
}

int HashedContextMap::applyFills(int count) {
  for (int k = 0; k < count; ++k) {
    const PendingFill& f = fills_[k];
    fill(f.context, f.byte);
    const std::uint32_t h = context_[f.context].hash;
    const int a = f.byte + 256;
    pendingBuckets_[(bucketOf(f.context, h + static_cast<std::uint32_t>(a >> 6)) >> 6) & 63] = 0;
    pendingBuckets_[(bucketOf(f.context, h + static_cast<std::uint32_t>(a >> 3)) >> 6) & 63] = 0;
  }
  return 0;
}

namespace {

// The magnitude of the run input for a run count.
struct RunMagnitudes {
  std::int16_t value[256];
  RunMagnitudes() {
    for (int n = 0; n < 256; ++n) value[n] = static_cast<std::int16_t>(log16(n + 1) << ((n & 1) == 0 ? 3 : 2));
  }
};
const RunMagnitudes kRunMagnitudes;

// The sign of the run input for a partial byte c0 and a run byte x: 0 unless
// x agrees with the bits so far, else +1 or -1 as x's next bit is 1 or 0.
// Built at compile time: 64 KB that no process start should pay for.
struct RunSigns {
  std::int8_t value[256][256] = {};
  constexpr RunSigns() {
    for (int c0 = 1; c0 < 256; ++c0) {
      int pos = 0;  // bits known: c0 has a leading 1 above them
      while ((c0 >> (pos + 1)) != 0) ++pos;
      for (int x = 0; x < 256; ++x) {
        const bool agrees = ((x + 256) >> (8 - pos)) == c0;
        value[c0][x] = static_cast<std::int8_t>(agrees ? 2 * ((x >> (7 - pos)) & 1) - 1 : 0);
      }
    }
  }
};
constexpr RunSigns kRunSigns;

// How the slot of the next bit is found at each bit position.
enum class Step {
  ByteStart,  // position 0: look up the first group, update the run record
  Lookup,     // positions 2 and 5: look up the next group unless the slot is new
  Second,     // position 1: second bit of the first group
  SecondNew,  // positions 3 and 6: second bit of a group unless the slot is new
  Third,      // position 4: third bit of a group unless the slot is new
  Last,       // position 7: the same
};

}  // namespace

int HashedContextMap::mix(LogitMixer& mixer) {
  const int pos = run_->state.bitPosition;
  const bool indexed = mode_ == ChecksumMode::Indexed;
  const bool segmented = segmented_;
  // The kinds in use: indexed in one table, plain in segments (one or more).
#define LOMIX_MIX_STEP(kind)                                                                    \
  (indexed ? (segmented ? mixStep<kind, true, true>(mixer) : mixStep<kind, true, false>(mixer)) \
           : mixStep<kind, false, true>(mixer))
  switch (pos) {
    case 0:
      return LOMIX_MIX_STEP(0);
    case 1:
      return LOMIX_MIX_STEP(2);
    case 2:
    case 5:
      return LOMIX_MIX_STEP(1);
    case 3:
    case 6:
      return LOMIX_MIX_STEP(3);
    case 4:
      return LOMIX_MIX_STEP(4);
    default:
      return LOMIX_MIX_STEP(5);
  }
#undef LOMIX_MIX_STEP
}

template <int StepKind, bool Indexed, bool Segmented>
int HashedContextMap::mixStep(LogitMixer& mixer) {
  constexpr Step step = static_cast<Step>(StepKind);
  constexpr int perContext = Indexed ? 6 : 5;
  const CodingState& state = run_->state;
  LaggedRandom& random = run_->random;
  const int bit = state.codedBit;
  const int c0 = state.partialByte;
  const int c1 = state.recentBytes[0];
  const int count = contextCount_;
  const std::int8_t* const runSign = kRunSigns.value[c0];
  // Locals: the table is written through byte pointers, which may alias
  // anything, so the arrays' addresses are read once here.
  std::uint8_t* const t = reinterpret_cast<std::uint8_t*>(buckets_.data());
  Context* const contexts = context_.data();
  // The fills deferred at the byte start are due before anything else.
  if (pendingFills_ != 0) pendingFills_ = applyFills(pendingFills_);
  PendingFill* const fills = fills_.get();
  const bool defer = deferFills_;
  int pending = pendingFills_;
  const std::uint16_t* const checksum = checksum_.get();
  HistoryMap* const maps = maps_.get();
  const Bucket* const buckets = buckets_.data();
  const Segment* const segments = segment_.get();
  const std::uint32_t tableMask = bucketMask_;
  std::int16_t* out = mixer.appendInputs(perContext * count);
  int known = 0;
  for (int i = 0; i < count; ++i, out += perContext) {
    Context& cx = contexts[i];
    // The context's table: its segment's, or the one table.
    const std::uint32_t base = Segmented ? segments[i].base : 0;
    const std::uint32_t mask = Segmented ? segments[i].mask : tableMask;
    const std::uint32_t hp = cx.history;
    std::uint32_t runAt = cx.run;
    if (step == Step::ByteStart && pending != 0) {
      // A deferred fill goes first if this context touches one of its buckets.
      const std::uint32_t first = base + ((cx.hash + 1u) & mask);
      if (isPending(first) || isPending(runAt / 64) || (hp != kNone && isPending(hp / 64))) {
        pending = applyFills(pending);
      }
    }
    if (hp != kNone) t[hp] = static_cast<std::uint8_t>(advanceState(t[hp], bit, random));

    std::uint32_t p;
    int s;  // the state for the next bit
    int runInput = 0;
    if (step != Step::ByteStart && step != Step::Second && t[runAt] == 0) {
      p = kNone;  // the slot was new at this byte: no history for bits 5-0 (and a run count of 0)
      s = 0;
    } else {
      if (step == Step::Second || step == Step::SecondNew) {
        p = cx.slot + 1 + static_cast<std::uint32_t>(c0 & 1);
      } else if (step == Step::Third || step == Step::Last) {
        p = cx.slot + 3 + static_cast<std::uint32_t>(c0 & 3);
      } else {
        const std::uint32_t h = cx.hash;
        const std::uint16_t chk = checksum[i];
        p = findSlot(base + ((h + static_cast<std::uint32_t>(c0)) & mask), chk);
        cx.slot = p;
        if (step == Step::ByteStart) {
          if (t[p + kRunCount] == 2) {
            // Followed once before by x: pre-fill the histories of x's last
            // six bits, in two buckets that are rarely in cache. The fill is
            // deferred (and its buckets fetched meanwhile) unless this
            // context reads one of them later in this loop; the next context
            // on checks its own buckets against the deferred ones.
            const int x = t[p + 4];
            const int a = x + 256;
            const std::uint32_t second = base + ((h + static_cast<std::uint32_t>(a >> 6)) & mask);
            const std::uint32_t third = base + ((h + static_cast<std::uint32_t>(a >> 3)) & mask);
            const std::uint32_t first = p / 64, record = runAt / 64;
            if (!defer || second == first || third == first || second == record || third == record) {
              if (pending != 0) pending = applyFills(pending);
              fill(i, x);
            } else {
              fills[pending++] = {i, static_cast<std::uint8_t>(x)};
              markPending(second);
              markPending(third);
              __builtin_prefetch(&buckets[second]);
              __builtin_prefetch(&buckets[third]);
            }
            t[p + 6] = 0;
          }
          std::uint8_t* record = &t[runAt];
          if (record[0] == 0) {
            record[1] = static_cast<std::uint8_t>(c1);
            record[0] = 2;
          } else if (record[1] == c1) {
            if (record[0] < 254) record[0] = static_cast<std::uint8_t>(record[0] + 2);
          } else {
            record[1] = static_cast<std::uint8_t>(c1);
            record[0] = 1;
          }
          runAt = p + kRunCount;
          cx.run = runAt;
        }
      }
      s = t[p];
      // Inputs; every value fits in 16 bits. The run's byte agrees with the
      // bits so far: its next bit, weighted.
      const std::uint8_t* record = &t[runAt];
      runInput = runSign[record[1]] * kRunMagnitudes.value[record[0]];
    }
    HistoryMap& map = maps[i];
    map.update(bit);
    stateInputs<Indexed>(out, runInput, s, map.read(s));
    cx.history = p;
    known += s > 0 ? 1 : 0;
    if (step == Step::Second || step == Step::Third) {
      // The next bit looks up this context again with the partial byte 2*c0
      // or 2*c0 + 1 (adjacent buckets): start loading both now, one context
      // at a time, so that the requests do not come in one burst.
      const std::uint32_t h = cx.hash + static_cast<std::uint32_t>(c0) * 2u;
      __builtin_prefetch(&buckets[base + (h & mask)]);
      __builtin_prefetch(&buckets[base + ((h + 1u) & mask)]);
    }
  }
  if (step == Step::ByteStart) pendingFills_ = pending;
  if (step == Step::Last) contextCount_ = 0;
  return known;
}

}  // namespace lomix
