// The per-bit coding state, the history buffer and the memory accounting.
#include "modelling/coding_state.h"

#include <gtest/gtest.h>

#include <string>

#include "modelling/aligned_array.h"
#include "modelling/model_context.h"

namespace lomix {
namespace {

// Sends the top bit first, so eight updates rebuild c exactly. Call it only on a byte boundary
// (bitPosition 0), or the bits are split across two bytes.
void putByte(CodingState& state, int c) {
  for (int i = 7; i >= 0; --i) state.update((c >> i) & 1);
}

struct StateFixture : ::testing::Test {
  StateFixture() { state.history.create(meter, 1u << 19); }
  void put(const std::string& text) {
    for (unsigned char c : text) putByte(state, c);
  }
  // Declared before state because members are destroyed in reverse order: the history reports its
  // release to the meter, which must still be alive then.
  MemoryMeter meter;
  CodingState state;
};

TEST_F(StateFixture, BitsAccumulateIntoBytes) {
  const int bits[] = {0, 1, 1, 0, 0, 0, 0, 1};  // 'a'
  // The partial byte starts at 1 and each bit doubles it and adds itself: 1, 2, 5, 11 and so on.
  // The leading 1 tells how many bits have arrived. The eighth step would give 353, which is 256 +
  // 97 ('a'), and the value goes back to 1 instead.
  const int partial[] = {2, 5, 11, 22, 44, 88, 176, 1};
  for (int i = 0; i < 8; ++i) {
    state.update(bits[i]);
    EXPECT_EQ(state.codedBit, bits[i]);
    EXPECT_EQ(state.partialByte, partial[i]) << i;
    EXPECT_EQ(state.bitPosition, (i + 1) & 7);
  }
  EXPECT_EQ(state.bytePosition, 1);
  EXPECT_EQ(state.recentBytes[0], 'a');
  EXPECT_EQ(state.historyByte(1), 'a');
  EXPECT_EQ(state.last4, 0x61u);
}

TEST_F(StateFixture, ByteHistories) {
  put("ab\xC8\x10");
  // The newest byte sits in the low end; with no sentence mark in the text, markedBytes is the
  // same as last4.
  EXPECT_EQ(state.last4, 0x6162C810u);
  EXPECT_EQ(state.markedBytes, 0x6162C810u);
  // One upper half per byte, oldest first: 0x61, 0x62, 0xC8 and 0x10 give 6, 6, C and 1.
  EXPECT_EQ(state.nibbleHistory, 0x66C1u);
  // classes: 'a' 2, 'b' 2, 0xC8 1, 0x10 3
  EXPECT_EQ(state.classHistory, (2u << 6) | (2u << 4) | (1u << 2) | 3u);
  EXPECT_EQ(state.classHistoryMarked, state.classHistory);
  const int recent[] = {0x10, 0xC8, 'b', 'a', 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(state.recentBytes[i], recent[i]) << i;
  EXPECT_EQ(state.historyByte(3), 'b');
}

// '.' and '?' leave extra traces. The mark enters markedBytes twice, recentBytes[1] becomes '.',
// and the nibble before the mark's own is replaced by 2, so "x?" gives 0x23 and not 0x73.
// classHistory gets 12 ORed in: for "x?", 10 | 12 = 14. classHistoryMarked moves up eight bits and
// has its low ten set, which hides the mark's own class: "x." and "x?" both end at 0xBFF.
TEST_F(StateFixture, SentenceMarks) {
  struct Case {
    const char* text;
    int recent1;
    std::uint32_t marked;
    std::uint32_t classHistory;
    std::uint32_t classHistoryMarked;
    std::uint32_t nibbles;
  };
  // '.' (0x2E) is class 3, '?' (0x3F) and 'x' class 2.
  const Case cases[] = {
      {"x.", '.', 0x782E2Eu, (2u << 2 | 3u) | 12u, ((2u << 2 | 3u) << 8) | 0x3FFu, 0x22u},
      {"x?", '.', 0x783F3Fu, (2u << 2 | 2u) | 12u, ((2u << 2 | 2u) << 8) | 0x3FFu, 0x23u},
      {"?x", '?', 0x3F3F78u, ((2u | 12u) << 2) | 2u, (((2u << 8) | 0x3FFu) << 2) | 2u, 0x237u},
  };
  for (const Case& c : cases) {
    MemoryMeter m;
    // A fresh state for each case, as the histories would otherwise carry over from the previous
    // text.
    CodingState s;
    s.history.create(m, 1u << 19);
    for (const char* p = c.text; *p != 0; ++p) putByte(s, static_cast<unsigned char>(*p));
    SCOPED_TRACE(c.text);
    EXPECT_EQ(s.recentBytes[1], c.recent1);
    EXPECT_EQ(s.markedBytes, c.marked);
    EXPECT_EQ(s.classHistory, c.classHistory);
    EXPECT_EQ(s.classHistoryMarked, c.classHistoryMarked);
    EXPECT_EQ(s.nibbleHistory, c.nibbles);
    // last4 keeps the plain text: the mark is not doubled here.
    EXPECT_EQ(s.last4 & 0xFFFFu, static_cast<std::uint32_t>(static_cast<unsigned char>(c.text[0]) << 8 |
                                                            static_cast<unsigned char>(c.text[1])));
  }
}

TEST_F(StateFixture, HistoryWrapsAtItsSize) {
  const std::uint32_t size = state.history.size();
  EXPECT_EQ(size, 1u << 19);
  // Jumps to the last slot rather than feeding half a million bytes. 'A' lands at 524287, and 'B'
  // at position 524288 wraps to slot 0.
  state.bytePosition = static_cast<int>(size) - 1;
  put("AB");
  EXPECT_EQ(state.history.at(size - 1), 'A');
  EXPECT_EQ(state.history.at(0), 'B');
  EXPECT_EQ(state.history.at(size), 'B');
  EXPECT_EQ(state.historyByte(1), 'B');
  EXPECT_EQ(state.historyByte(2), 'A');
  // Positions below 0 wrap in two's complement.
  EXPECT_EQ(state.history.at(static_cast<std::uint32_t>(-1)), 'A');
}

TEST(MemoryMeter, CountedSizesOfEachArrayForm) {
  struct Case {
    const char* form;
    std::int64_t counted;
    // Returns the total read while the array is still alive; the array is destroyed on return, so
    // the caller then sees 0.
    std::int64_t (*make)(MemoryMeter&);
  };
  const Case cases[] = {
      {"8-bit plain", 1000,
       [](MemoryMeter& m) {
         AlignedArray<std::uint8_t> a;
         a.create(m, 1000);
         return m.total();
       }},
      {"8-bit 64", 1064,
       [](MemoryMeter& m) {
         AlignedArray<std::uint8_t> a;
         // Arguments are elements, spare elements and alignment. The count is the payload plus the
         // alignment, 1000 + 64; the 24 spare elements are not counted.
         a.create(m, 1000, 24, 64);
         return m.total();
       }},
      {"16-bit plain", 2000,
       [](MemoryMeter& m) {
         AlignedArray<std::uint16_t> a;
         a.create(m, 1000);
         return m.total();
       }},
      {"16-bit 16", 2016,
       [](MemoryMeter& m) {
         AlignedArray<std::int16_t> a;
         a.create(m, 1000, 0, 16);
         return m.total();
       }},
      {"32-bit plain", 4000,
       [](MemoryMeter& m) {
         AlignedArray<std::uint32_t> a;
         a.create(m, 1000);
         return m.total();
       }},
      {"empty", 0,
       [](MemoryMeter& m) {
         AlignedArray<std::uint32_t> a;
         a.create(m, 0);
         return m.total();
       }},
  };
  for (const Case& c : cases) {
    MemoryMeter meter;
    EXPECT_EQ(c.make(meter), c.counted) << c.form;
    EXPECT_EQ(meter.peak(), c.counted) << c.form;
    EXPECT_EQ(meter.total(), 0) << c.form << ": released on destruction";
  }
}

TEST(MemoryMeter, ArraysAreZeroedAlignedAndTheSpareIsUsable) {
  MemoryMeter meter;
  AlignedArray<std::uint8_t> a;
  a.create(meter, 4096, 24, 64);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % 64, 0u);
  for (std::size_t i = 0; i < 4096 + 24; ++i) ASSERT_EQ(a[i], 0) << i;
  // The last spare element, index 4119, must be writable.
  a[4096 + 23] = 7;
  AlignedArray<std::uint8_t> b;
  b.create(meter, 0);
  EXPECT_EQ(b.data(), nullptr);
  EXPECT_EQ(meter.total(), 4096 + 64);
}

TEST(MemoryMeter, HugePageBackingKeepsTheCountAndTheContract) {
  // Below 2 MiB, without the meter's permission, or for storage used in
  // order, the storage is ordinary; at 2 MiB and more it is on a huge-page
  // boundary unless the system refused.
  const struct {
    bool allowed;
    std::size_t n;
    TableAccess access;
    // Checked one way only: false forbids huge pages, while true merely permits them, since the
    // system may refuse.
    bool mayBeHuge;
  } cases[] = {{true, (std::size_t{2} << 20) + 100, TableAccess::kRandom, true},
               {true, (std::size_t{2} << 20) - 200, TableAccess::kRandom, false},
               {false, (std::size_t{2} << 20) + 100, TableAccess::kRandom, false},
               {true, (std::size_t{8} << 20), TableAccess::kSequential, false}};
  for (const auto& c : cases) {
    MemoryMeter meter;
    meter.setHugePages(c.allowed);
    AlignedArray<std::uint8_t> a;
    a.create(meter, c.n, 24, 64, c.access);
    EXPECT_EQ(meter.total(), static_cast<std::int64_t>(c.n) + 64) << c.n;
    if (!c.mayBeHuge) {
      EXPECT_FALSE(a.onHugePages()) << c.n;
    }
    const std::uintptr_t alignment = a.onHugePages() ? std::uintptr_t{2} << 20 : 64;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % alignment, 0u) << c.n;
    // A step just under 4096 reads every 4 KiB page at shifting offsets without visiting each
    // byte. The last spare element may be stepped over, so it is checked separately.
    for (std::size_t i = 0; i < c.n + 24; i += 4093) ASSERT_EQ(a[i], 0) << i;
    ASSERT_EQ(a[c.n + 23], 0);
    a[c.n + 23] = 7;
    a[0] = 1;
    a.create(meter, 100);  // replaced: the first storage is given back
    EXPECT_EQ(meter.total(), 100) << c.n;
    EXPECT_EQ(a[99], 0);
  }
}

TEST(MemoryMeter, PeakKeepsTheLargestTotalInSixtyFourBits) {
  MemoryMeter meter;
  meter.add(std::int64_t{3} << 30);
  meter.add(std::int64_t{1} << 30);
  // A release is a negative add: the total falls from 4 GiB to 2 GiB while the peak stays. 4 GiB
  // is 2^32, which a 32-bit counter would wrap to 0.
  meter.add(-(std::int64_t{2} << 30));
  EXPECT_EQ(meter.total(), std::int64_t{2} << 30);
  EXPECT_EQ(meter.peak(), std::int64_t{4} << 30);
}

TEST(MemoryMeter, FailedAllocationThrowsBadAlloc) {
  MemoryMeter meter;
  AlignedArray<std::uint32_t> a;
  // A size whose byte count does not fit is refused before any allocator runs.
  EXPECT_THROW(a.create(meter, SIZE_MAX / 2), std::bad_alloc);
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizer's allocator aborts instead of failing, so only here.
  AlignedArray<std::uint8_t> b;
  // This byte count does fit in 64 bits, so the request reaches the allocator and the failure has
  // to come from there.
  EXPECT_THROW(b.create(meter, std::size_t{1} << 62), std::bad_alloc);
#endif
}

TEST(ModelContext, HistoryIsCreatedAndCountedFromTheLevel) {
  for (int level = 0; level <= 3; ++level) {
    ModelContext run(level);
    EXPECT_EQ(run.state.level, level);
    EXPECT_EQ(run.state.history.size(), 1u << (19 + level));
    // The exact match shows that construction counts nothing besides the history: 524288 bytes at
    // level 0, doubling per level to 4194304 at level 3.
    EXPECT_EQ(run.meter.peak(), std::int64_t{1} << (19 + level));
  }
}

}  // namespace
}  // namespace lomix
