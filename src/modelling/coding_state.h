// The per-bit state every model reads, advanced once per coded bit. It owns
// the HistoryBuffer of the run. Nothing here is reset between files.
#pragma once

#include <cstdint>

#include "modelling/history_buffer.h"

namespace lomix {

class CodingState {
 public:
  // Records `bit`; when it completes a byte, stores it in the history and
  // shifts the byte histories. Called once per bit before any model runs.
  void update(int bit);

  // The byte i places back: historyByte(1) is the byte completed last.
  int historyByte(int i) const {
    return history.at(static_cast<std::uint32_t>(bytePosition) - static_cast<std::uint32_t>(i));
  }

  int level = 4;
  int codedBit = 0;
  int partialByte = 1;                            // bits of the current byte so far behind a leading 1
  int bitPosition = 0;                            // 0..7
  int bytePosition = 0;                           // whole bytes coded so far in the run
  int recentBytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // [0] newest; a '.'/'?' sets [1] to '.'
  std::uint32_t last4 = 0;
  std::uint32_t markedBytes = 0;  // like last4, each '.' or '?' entered twice
  std::uint32_t classHistory = 0;
  std::uint32_t classHistoryMarked = 0;
  std::uint32_t nibbleHistory = 0;
  std::uint32_t sentenceBytes = 0;  // kept by the context model set
  HistoryBuffer history;
};

// 2-bit class of a byte by its high nibble: 3 for 0x00-0x2F, 2 for 0x30-0x7F,
// 1 for 0x80-0xCF, 0 for 0xD0-0xFF.
int byteClass(int b);

}  // namespace lomix
