// HashedContextMap driven bit by bit the way its owners drive it: contexts set
// at bit position 0 (from the second byte on), mix once per bit.
#include "modelling/hashed_context_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "modelling/bits.h"
#include "support/test_support.h"

namespace lomix {
namespace {

class MapDriver {
 public:
  // contextsOf(previous byte) gives the contexts set at each byte start.
  MapDriver(int contexts, ChecksumMode mode, std::function<std::vector<std::uint32_t>(int)> contextsOf,
            std::size_t tableBytes = 1 << 16)
      : run_(1), contextsOf_(std::move(contextsOf)) {
    map.create(run_, tableBytes, contexts, mode);
    mixer.create(run_.meter, contexts * 6, 1, 1, 0);
  }

  int codeBit(int bit) {
    run_.state.update(bit);
    mixer.update(bit);
    if (run_.state.bitPosition == 0) {
      for (std::uint32_t cx : contextsOf_(run_.state.recentBytes[0])) map.set(cx);
    }
    const int known = map.mix(mixer);
    inputs.assign(&mixer.input(0), &mixer.input(0) + mixer.inputCount());
    mixer.mix(bit);
    return known;
  }
  // Codes a byte; returns the known count after each of its bits.
  std::vector<int> codeByte(int c) {
    std::vector<int> known;
    for (int i = 7; i >= 0; --i) known.push_back(codeBit((c >> i) & 1));
    return known;
  }
  void codeText(const std::string& s) {
    for (unsigned char c : s) codeByte(c);
  }
  std::uint8_t* t() { return map.table(); }
  CodingState& state() { return run_.state; }
  MemoryMeter& meter() { return run_.meter; }

  HashedContextMap map;
  LogitMixer mixer;
  std::vector<std::int16_t> inputs;  // as added by the last mix

 private:
  ModelContext run_;
  std::function<std::vector<std::uint32_t>(int)> contextsOf_;
};

std::uint32_t bucketOf(const HashedContextMap& map, int i, int v) {
  return (map.contextHash(i) + static_cast<std::uint32_t>(v)) & static_cast<std::uint32_t>(map.tableBytes() / 64 - 1);
}

TEST(HashedContextMap, CreateCountsTheTableAndTheFourContextArrays) {
  ModelContext run(1);
  const std::int64_t before = run.meter.total();
  HashedContextMap map;
  map.create(run, 1 << 20, 7, ChecksumMode::Indexed);
  EXPECT_EQ(run.meter.total() - before, (1 << 20) + 64 + 4 * 4 * 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(map.historyLocation(i), 15u);
    EXPECT_EQ(map.slotLocation(i), 15u);
    EXPECT_EQ(map.runLocation(i), 18u);
  }
}

TEST(HashedContextMap, FirstMixAdvancesBucketZeroOncePerContext) {
  // Three contexts whose buckets are not bucket 0.
  MapDriver d(3, ChecksumMode::Indexed, [](int) { return std::vector<std::uint32_t>{11, 22, 33}; });
  for (int i = 7; i >= 1; --i) d.codeBit((0x41 >> i) & 1);  // no contexts yet: nothing happens
  for (int i = 0; i < 64; ++i) EXPECT_EQ(d.t()[i], 0) << i;
  // The last bit (a 1) completes the byte; the mix after it has the contexts
  // set at the new byte's start. Each context advances the state at bucket 0,
  // slot 0, byte 0 (0 -> 2 -> 6 -> 14 on 1s) and updates the run record there
  // with c1 = 0x41 (count 2, 4, 6), each at its turn among the lookups.
  d.codeBit(1);
  for (int i = 0; i < 3; ++i) ASSERT_NE(bucketOf(d.map, i, 1), 0u);
  EXPECT_EQ(d.t()[15], 14);
  EXPECT_EQ(d.t()[18], 6);
  EXPECT_EQ(d.t()[19], 0x41);
}

TEST(HashedContextMap, NewContextGivesNoHistoryAndCreatesNoSlotsForItsLaterBits) {
  MapDriver d(1, ChecksumMode::Indexed, [](int) { return std::vector<std::uint32_t>{12345}; });
  d.codeByte('q');  // its last bit sets the context, new at the byte 'r'
  const int r = 'r';
  for (int i = 7; i >= 1; --i) {
    EXPECT_EQ(d.codeBit((r >> i) & 1), 0) << "no history at bit position " << 8 - i;
    if (i == 4) {
      // With state 0 (z0 = z1 = 1) the last three inputs are 0, 2*p8-255, 255-2*p8.
      ASSERT_EQ(d.inputs.size(), 6u);
      EXPECT_EQ(d.inputs[3], 0);
      EXPECT_EQ(d.inputs[4], d.inputs[2]);
      EXPECT_EQ(d.inputs[5], -d.inputs[2]);
    }
  }
  // Only the bits-7-6 bucket (v = 1) was touched; the groups' buckets are still zero.
  for (int v = 4; v < 64; ++v) {
    if (v >= 8 && v < 32) continue;
    const std::uint32_t b = bucketOf(d.map, 0, v);
    for (int j = 0; j < 64; ++j) ASSERT_EQ(d.t()[b * 64 + j], 0) << "v=" << v;
  }
}

TEST(HashedContextMap, ContextSeenOnceIsPrefilledWithTheByteThatFollowed) {
  // Order-1 contexts: after "ab", the context 'a' has been followed once by 'b'.
  MapDriver d(1, ChecksumMode::Indexed,
              [](int c1) { return std::vector<std::uint32_t>{static_cast<std::uint32_t>(c1)}; });
  d.codeText("ab");
  d.codeText("a");    // the mix after the last bit looks up context 'a' and fills
  const int x = 'b';  // 0110 0010
  const std::uint32_t g1 = d.map.lookup(0, (x + 256) >> 6);
  const std::uint32_t g2 = d.map.lookup(0, (x + 256) >> 3);
  const int b5 = 1, b4 = 0, b3 = 0, b2 = 0, b1 = 1, b0 = 0;
  EXPECT_EQ(d.t()[g1], b5 + 1);
  EXPECT_EQ(d.t()[g1 + 1 + b5], b4 + 1);
  EXPECT_EQ(d.t()[g1 + 3 + 2 * b5 + b4], b3 + 1);
  EXPECT_EQ(d.t()[g2], b2 + 1);
  EXPECT_EQ(d.t()[g2 + 1 + b2], b1 + 1);
  EXPECT_EQ(d.t()[g2 + 3 + 2 * b2 + b1], b0 + 1);
  // The fill's lookups do not move the slot pointer of the byte.
  EXPECT_EQ(d.map.slotLocation(0), d.map.runLocation(0) - 3);
  EXPECT_EQ(bucketOf(d.map, 0, 1), d.map.slotLocation(0) / 64);
  // Coding 'b' again: from bit position 2 on the filled histories are known.
  const std::vector<int> known = d.codeByte('b');
  const int expected[] = {1, 1, 1, 1, 1, 1, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(known[i], expected[i]) << "after bit " << i;
}

TEST(HashedContextMap, RunCountsStopAt254And255) {
  MapDriver d(1, ChecksumMode::Indexed, [](int) { return std::vector<std::uint32_t>{777}; });
  // The record of a byte's slot is updated with that byte at the next byte
  // start, so after n bytes of 'z' the count is 2*(n-1), stopping at 254.
  for (int n = 1; n <= 140; ++n) {
    d.codeByte('z');
    const int expected = 2 * (n - 1) < 254 ? 2 * (n - 1) : 254;
    ASSERT_EQ(d.t()[d.map.runLocation(0)], expected) << n;
  }
  // A different byte restarts at 1, then odd counts up to 255.
  for (int n = 1; n <= 140; ++n) {
    d.codeByte('y');
    const int expected = 2 * n - 1 < 255 ? 2 * n - 1 : 255;
    ASSERT_EQ(d.t()[d.map.runLocation(0)], expected) << n;
    ASSERT_EQ(d.t()[d.map.runLocation(0) + 1], 'y');
  }
}

TEST(HashedContextMap, RecencyByteAndReplacement) {
  ModelContext run(1);
  HashedContextMap map;
  map.create(run, 1 << 12, 2, ChecksumMode::Plain);
  map.set(1);
  map.set(2);
  std::uint8_t* t = map.table();
  const std::uint32_t b = bucketOf(map, 0, 1);
  const std::uint32_t slot1 = map.lookup(0, 1);  // fresh bucket: slot 0 is the most recent
  EXPECT_EQ(slot1, b * 64 + 15 + 7);
  EXPECT_EQ(t[b * 64 + 14], 0xF1);
  EXPECT_EQ(map.lookup(0, 1), slot1);
  EXPECT_EQ(t[b * 64 + 14], 0xF1) << "a hit in the most recent slot leaves it";
  // Context 1 into the same bucket: slot 0 (not recent, priority 0) is replaced.
  const int v = toInt32(map.contextHash(0) + 1u - map.contextHash(1));
  EXPECT_EQ(map.lookup(1, v), b * 64 + 15);
  EXPECT_EQ(t[b * 64 + 14], 0xF0);
  // Context 0 again: a hit found by the scan becomes the most recent.
  EXPECT_EQ(map.lookup(0, 1), slot1);
  EXPECT_EQ(t[b * 64 + 14], 0x01);
  // Plain checksums are the top 16 bits of the hash.
  std::uint16_t chk;
  std::memcpy(&chk, &t[b * 64 + 2], 2);
  EXPECT_EQ(chk, map.contextHash(0) >> 16);
}

TEST(HashedContextMap, ReplacementTakesTheLowestPriorityOutsideTheTwoRecent) {
  ModelContext run(1);
  HashedContextMap map;
  map.create(run, 1 << 12, 1, ChecksumMode::Indexed);
  map.set(99);
  std::uint8_t* t = map.table();
  const std::uint32_t b = bucketOf(map, 0, 1);
  std::uint8_t* bucket = &t[b * 64];
  const int priorities[7] = {0, 9, 5, 3, 3, 8, 1};
  for (int j = 0; j < 7; ++j) {
    bucket[15 + 7 * j] = static_cast<std::uint8_t>(priorities[j]);
    bucket[2 * j] = 0xEE;  // no checksum matches
    bucket[2 * j + 1] = 0xEE;
  }
  bucket[14] = 0x60;                                 // slots 0 and 6 were used last
  EXPECT_EQ(map.lookup(0, 1), b * 64 + 15 + 7 * 3);  // 3 beats the later 3 and the recent 0, 1
  EXPECT_EQ(bucket[14], 0xF3);
  for (int j = 0; j < 7; ++j) EXPECT_EQ(bucket[15 + 7 * 3 + j], 0) << "cleared";
}

TEST(HashedContextMap, InputsPerContextAndIndexedChecksums) {
  const struct {
    ChecksumMode mode;
    int perContext;
  } cases[] = {{ChecksumMode::Indexed, 6}, {ChecksumMode::Plain, 5}};
  for (const auto& c : cases) {
    MapDriver d(10, c.mode, [](int c1) {
      std::vector<std::uint32_t> v;
      for (std::uint32_t i = 0; i < 10; ++i) v.push_back(i * 1000 + static_cast<std::uint32_t>(c1));
      return v;
    });
    d.codeText("ab");
    d.codeBit(0);
    EXPECT_EQ(static_cast<int>(d.inputs.size()), 10 * c.perContext);
    for (int i = 0; i < 10; ++i) {
      const std::uint32_t slot = d.map.slotLocation(i);
      const std::uint32_t bucket = slot / 64;
      const int j = static_cast<int>((slot % 64 - 15) / 7);
      std::uint16_t chk;
      std::memcpy(&chk, &d.t()[bucket * 64 + 2 * j], 2);
      const std::uint32_t h = d.map.contextHash(i);
      const std::uint16_t expected =
          c.mode == ChecksumMode::Indexed
              ? static_cast<std::uint16_t>((((h >> 16) >> 3) << 3) + static_cast<std::uint32_t>(i))
              : static_cast<std::uint16_t>(h >> 16);
      EXPECT_EQ(chk, expected) << i;
    }
  }
}

TEST(HashedContextMap, DeferredFillsGiveTheSameInputsAndTable) {
  // Contexts of orders 1-4 over text: many are seen once, so most bytes
  // pre-fill. In tables of one and four buckets a context's fill shares
  // buckets with its own lookups; in 64 buckets the deferred fills' buckets
  // keep meeting those of later contexts; the largest shows the usual case.
  const std::vector<std::uint8_t> text = test::corpusSlice("classic/calgary/paper1", 6000);
  const struct {
    std::size_t tableBytes;
    ChecksumMode mode;
  } cases[] = {{64, ChecksumMode::Indexed},
               {256, ChecksumMode::Plain},
               {1 << 12, ChecksumMode::Indexed},
               {1 << 12, ChecksumMode::Plain},
               {1 << 16, ChecksumMode::Indexed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tableBytes);
    // Each driver keeps its own copy of the history.
    auto orders = [history = std::uint32_t{0}](int c1) mutable {
      history = history * 256 + static_cast<std::uint32_t>(c1);
      std::vector<std::uint32_t> v;
      for (std::uint32_t k = 0; k < 12; ++k) v.push_back((history & (0xFFFFFFFFu >> (8 * (3 - k % 4)))) + k * 77u);
      return v;
    };
    MapDriver deferred(12, c.mode, orders, c.tableBytes);
    MapDriver atOnce(12, c.mode, orders, c.tableBytes);
    atOnce.map.setDeferredFills(false);
    for (std::size_t n = 0; n < text.size(); ++n) {
      for (int i = 7; i >= 0; --i) {
        const int bit = (text[n] >> i) & 1;
        ASSERT_EQ(deferred.codeBit(bit), atOnce.codeBit(bit)) << "byte " << n;
        ASSERT_EQ(deferred.inputs, atOnce.inputs) << "byte " << n << " bit " << 7 - i;
      }
    }
    EXPECT_EQ(std::memcmp(deferred.t(), atOnce.t(), c.tableBytes), 0);
  }
}

// One map of segments against the separate maps it stands for, driven with
// the same contexts over text (the random draws shared in the same order).
TEST(HashedContextMap, SegmentsBehaveAsSeparateMaps) {
  const std::vector<std::uint8_t> text = test::corpusSlice("classic/calgary/paper1", 4000);
  const std::size_t bytes[] = {4096, 8192, 64};
  const int contexts[] = {2, 3, 1};
  const int segments = 3;
  for (ChecksumMode mode : {ChecksumMode::Plain, ChecksumMode::Indexed}) {
    auto contextsOf = [](std::uint32_t history) {
      std::vector<std::uint32_t> v;
      for (std::uint32_t k = 0; k < 6; ++k) v.push_back((history & (0xFFFFFFFFu >> (8 * (3 - k % 4)))) + k * 77u);
      return v;
    };
    ModelContext oneRun(1), separateRun(1);
    HashedContextMap one;
    one.create(oneRun, bytes, contexts, segments, mode);
    HashedContextMap separate[segments];
    for (int s = 0; s < segments; ++s) separate[s].create(separateRun, bytes[s], contexts[s], mode);
    LogitMixer oneMixer, separateMixer;
    oneMixer.create(oneRun.meter, 6 * 6, 1, 1, 0);
    separateMixer.create(separateRun.meter, 6 * 6, 1, 1, 0);
    EXPECT_EQ(oneRun.meter.total(), separateRun.meter.total());
    EXPECT_EQ(one.tableBytes(), 4096u + 8192 + 64);
    std::uint32_t history = 0;
    for (std::size_t n = 0; n < text.size(); ++n) {
      for (int i = 7; i >= 0; --i) {
        const int bit = (text[n] >> i) & 1;
        for (ModelContext* run : {&oneRun, &separateRun}) run->state.update(bit);
        oneMixer.update(bit);
        separateMixer.update(bit);
        if (oneRun.state.bitPosition == 0) {
          history = history * 256 + static_cast<std::uint32_t>(oneRun.state.recentBytes[0]);
          const std::vector<std::uint32_t> v = contextsOf(history);
          int next = 0;
          for (int s = 0; s < segments; ++s) {
            for (int k = 0; k < contexts[s]; ++k, ++next) {
              one.set(v[static_cast<std::size_t>(next)]);
              separate[s].set(v[static_cast<std::size_t>(next)]);
            }
          }
        }
        int known = 0;
        for (HashedContextMap& map : separate) known += map.mix(separateMixer);
        ASSERT_EQ(one.mix(oneMixer), known) << "byte " << n;
        ASSERT_EQ(oneMixer.inputCount(), separateMixer.inputCount());
        for (int j = 0; j < oneMixer.inputCount(); ++j) {
          ASSERT_EQ(oneMixer.input(j), separateMixer.input(j)) << "byte " << n << " bit " << 7 - i << " input " << j;
        }
        oneMixer.mix(bit);
        separateMixer.mix(bit);
      }
    }
    std::size_t offset = 0;
    for (int s = 0; s < segments; ++s) {
      EXPECT_EQ(std::memcmp(one.table() + offset, separate[s].table(), bytes[s]), 0) << "segment " << s;
      offset += bytes[s];
    }
  }
}

}  // namespace
}  // namespace lomix
