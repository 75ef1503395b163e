/*
 * Turns single coded bits into bytes and the packed histories the models read, with extra marks at
 * '.' and '?'.
 */
#include "modelling/coding_state.h"

namespace lomix {

namespace {
constexpr int kByteClass[16] = {3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 0, 0, 0};
}

int byteClass(int b) { return kByteClass[(b >> 4) & 15]; }

void CodingState::update(int bit) {
  codedBit = bit;
  partialByte = partialByte * 2 + bit;
  if (partialByte >= 256) {
    // The leading 1 reaches 256 or more after eight bits: 01000001 gives 321, and 321 - 256 is the
    // byte 65.
    const int b = partialByte - 256;
    const std::uint32_t ub = static_cast<std::uint32_t>(b);
    history.put(static_cast<std::uint32_t>(bytePosition), static_cast<std::uint8_t>(b));
    bytePosition = static_cast<int>(static_cast<std::uint32_t>(bytePosition) + 1u);
    const std::uint32_t c = static_cast<std::uint32_t>(kByteClass[b >> 4]);
    classHistory = classHistory * 4 + c;
    classHistoryMarked = classHistoryMarked * 4 + c;
    for (int i = 7; i > 0; --i) recentBytes[i] = recentBytes[i - 1];
    recentBytes[0] = b;
    if (b == '.' || b == '?') {
      recentBytes[1] = '.';
      classHistoryMarked = (classHistoryMarked << 8) | 0x3FFu;
      classHistory |= 12u;
      markedBytes = markedBytes * 256 + ub;
      // Overwrites the previous nibble with 2; the shift below then adds the byte's own, so '.'
      // (0x2E) leaves 0x22 at the end and '?' (0x3F) 0x23.
      nibbleHistory = (nibbleHistory & ~15u) + 2u;
    }
    markedBytes = markedBytes * 256 + ub;
    nibbleHistory = nibbleHistory * 16 + (ub >> 4);
    last4 = last4 * 256 + ub;
    partialByte = 1;
  }
  bitPosition = (bitPosition + 1) & 7;
}

}  // namespace lomix
