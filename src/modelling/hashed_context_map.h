// Bit histories for several hashed contexts at once. For each context (a
// 32-bit hash set by its owner once per byte) a table of 64-byte buckets holds
// one 7-byte slot per group of bits of the following byte (bits 7-6, 5-3, 2-0),
// each with the bit histories of its bits, and the first group's slot also a
// run record: the byte that last followed the context and how often it
// repeated. Per bit, mix() advances the histories with the coded bit, finds
// those for the next bit and adds 6 inputs per context (5 with plain
// checksums) to the mixer.
//
// Bucket: bytes 0-13 seven 16-bit checksums, byte 14 recency (low nibble the
// slot used last, high nibble the one before), bytes 15-63 seven slots.
// Locations in the table are byte offsets from its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "modelling/aligned_array.h"
#include "modelling/history_state.h"
#include "modelling/logit_mixer.h"
#include "modelling/model_context.h"
#include "modelling/prefetch.h"

namespace lomix {

enum class ChecksumMode {
  Indexed,  // low 3 checksum bits replaced by the context index; 6 inputs
  Plain,    // the top 16 bits of the hash; 5 inputs
};

class HashedContextMap {
 public:
  HashedContextMap() = default;
  HashedContextMap(const HashedContextMap&) = delete;
  HashedContextMap& operator=(const HashedContextMap&) = delete;

  // tableBytes: a power of two, at least 64. All history and slot locations
  // start at slot 0 of bucket 0, every run location at that slot's run count.
  void create(ModelContext& run, std::size_t tableBytes, int contexts, ChecksumMode mode);
  // Several such maps in one: segment s has a table of tableBytes[s] and the
  // next contexts[s] contexts (hashed and checksummed with their index in the
  // segment), each looking up only its own table, whose locations follow
  // those of the segments before it. It holds and counts what the separate
  // maps would, and mixes them in one pass.
  void create(ModelContext& run, const std::size_t* tableBytes, const int* contexts, int segments, ChecksumMode mode);

  // Registers the next context of the current byte (only at bit position 0,
  // before mix, once per context in a fixed order).
  void set(std::uint32_t cx);

  // Asks for the bucket that context index i would first look up if the next
  // byte set it to cx (a speed hint only).
  void prefetch(int i, std::uint32_t cx) const {
    prefetchLine(buckets_.data() + bucketOf(i, contextHashOf(cx, segment_[i].local) + 1u));
  }

  // Adds the inputs for the next bit; returns how many contexts have a
  // non-empty history for it.
  int mix(LogitMixer& mixer);

  // Inputs added per context.
  int inputsPerContext() const { return mode_ == ChecksumMode::Indexed ? 6 : 5; }
  int contextCount() const { return contextCount_; }
  int capacity() const { return contexts_; }

  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // Inspection for tests: the table bytes and the per-context locations.
  // Inspection first completes any pre-fill mix has deferred (see below).
  std::uint8_t* table();
  std::size_t tableBytes() const { return buckets_.size() * 64; }  // of all segments
  std::uint32_t contextHash(int i) const { return context_[i].hash; }
  std::uint32_t historyLocation(int i) const { return context_[i].history; }
  std::uint32_t slotLocation(int i) const { return context_[i].slot; }
  std::uint32_t runLocation(int i) const { return context_[i].run; }
  // Looks up context i with partial-byte value v exactly as mix does
  // (changing recency and replacing a slot if needed); returns the slot start.
  std::uint32_t lookup(int i, int v);
  // At the byte start a context seen once before pre-fills the histories of
  // the byte that followed it. mix defers those fills to the next mix (or an
  // earlier access to their buckets), which gives the same table: tests turn
  // the deferral off to compare.
  void setDeferredFills(bool on) { deferFills_ = on; }

 private:
  static std::uint32_t contextHashOf(std::uint32_t cx, std::uint32_t i) {
    std::uint32_t h = cx * 123456791u + i;
    h = (h << 16) | (h >> 16);
    return h * 987654323u + i;
  }

  // mix for one kind of bit position (see the Step enumeration in the
  // source), checksum mode and table layout.
  template <int StepKind, bool Indexed, bool Segmented>
  int mixStep(LogitMixer& mixer);

  // Where context i's table holds the bucket of a bucket hash (context hash
  // + partial byte).
  std::uint32_t bucketOf(int i, std::uint32_t hash) const { return segment_[i].base + (hash & segment_[i].mask); }
  // The slot for a bucket and checksum: inline when it is the slot used
  // last, else findOtherSlot.
  inline std::uint32_t findSlot(std::uint32_t index, std::uint16_t chk);
  std::uint32_t findOtherSlot(std::uint32_t index, std::uint16_t chk);

  // The pre-fill of context i for the byte x.
  void fill(int i, int x);
  // Applies the first count deferred fills in order; returns 0, the count left.
  int applyFills(int count);
  // A filter of the buckets the deferred fills will look up (bucket index
  // modulo 4096): a hit makes the fills go first.
  bool isPending(std::uint32_t bucket) const {
    return ((pendingBuckets_[(bucket >> 6) & 63] >> (bucket & 63)) & 1u) != 0;
  }
  void markPending(std::uint32_t bucket) { pendingBuckets_[(bucket >> 6) & 63] |= std::uint64_t{1} << (bucket & 63); }

  struct Bucket {
    std::uint16_t checksum[7];
    std::uint8_t recency;
    std::uint8_t slots[49];
  };
  static_assert(sizeof(Bucket) == 64, "a bucket is one cache line");

  ModelContext* run_ = nullptr;
  int contexts_ = 0;
  ChecksumMode mode_ = ChecksumMode::Indexed;
  bool segmented_ = false;      // mixed with each context's segment (plain maps, or several tables)
  std::uint32_t bucketMask_ = 0;  // of the first (in an unsegmented map the only) table
  AlignedArray<Bucket> buckets_;
  // One context's locations and hash side by side (16 bytes, counted as the
  // four per-context arrays of 4 bytes they stand for).
  struct Context {
    std::uint32_t history;  // the state of the bit just coded, or kNone
    std::uint32_t slot;     // the slot of the current group of bits
    std::uint32_t run;      // the run record of the first group's slot
    std::uint32_t hash;
  };
  static_assert(sizeof(Context) == 16, "four counted 32-bit values per context");
  AlignedArray<Context> context_;
  // Per context: its segment's first bucket and bucket mask, and its index
  // in the segment.
  struct Segment {
    std::uint32_t base;
    std::uint32_t mask;
    std::uint32_t local;
  };
  std::unique_ptr<Segment[]> segment_;
  std::unique_ptr<std::uint16_t[]> checksum_;  // per context, from its hash
  std::unique_ptr<HistoryMap[]> maps_;
  int contextCount_ = 0;
  struct PendingFill {
    int context;
    std::uint8_t byte;
  };
  std::unique_ptr<PendingFill[]> fills_;  // per context at most one, in context order
  int pendingFills_ = 0;
  bool deferFills_ = true;
  std::uint64_t pendingBuckets_[64] = {};
};

}  // namespace lomix
