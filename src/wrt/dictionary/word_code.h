// The WRT body's word codes and marker bytes, shared by the word tables (which
// reserve the bytes), the body encoder and the decoder.
//
// A word number n (1..kMaxWords) becomes one to three code bytes. Each code
// byte is the code alphabet's byte at a position (codeBytes[position]; the
// alphabet has at least 128 positions when the layout is served):
//   positions 0..79    final byte: the only byte of a one-byte code, the last
//                      byte of a longer one;
//   positions 80..127  lead byte of a two-byte code;
//   positions 80..111  middle byte of a three-byte code;
//   positions 112..127 lead byte of a three-byte code.
// Numbers 1..80 take one byte, 81..3920 two, 3921..44880 three. A two-byte
// and a three-byte code with the same lead are told apart by the second
// byte: a final byte ends a two-byte code.
#pragma once

#include <cstdint>

namespace lomix {

inline constexpr int kCodePositions = 128;
inline constexpr int kFinalPositions = 80;
inline constexpr int kTwoByteLeadPositions = kCodePositions - kFinalPositions;  // 48
inline constexpr int kMiddlePositions = 32;
inline constexpr int kThreeByteLeadStart = kFinalPositions + kMiddlePositions;  // 112
inline constexpr int kThreeByteLeadPositions = kCodePositions - kThreeByteLeadStart;

inline constexpr int kLastOneByteWord = kFinalPositions;
inline constexpr int kLastTwoByteWord = kLastOneByteWord + kTwoByteLeadPositions * kFinalPositions;
inline constexpr int kWordsPerThreeByteLead = kMiddlePositions * kFinalPositions;
// The most words a code can name; a dictionary load stops there.
inline constexpr int kMaxWords = kLastTwoByteWord + kThreeByteLeadPositions * kWordsPerThreeByteLead;

static_assert(kTwoByteLeadPositions == 48 && kThreeByteLeadStart == 112 && kThreeByteLeadPositions == 16);
static_assert(kLastTwoByteWord == 3920 && kWordsPerThreeByteLead == 2560 && kMaxWords == 44880);

// Marker bytes of the WRT body.
enum WrtMarker : int {
  kCaseEndMark = 6,      // ends a run of capitals (and drops a space after it)
  kCapitalsMark = 7,     // the word that follows is in capitals
  kDropSpaceMark = 8,    // with punctuationSpacing: the space before it is dropped
  kEscapeMark = 12,      // the byte that follows is taken as it is
  kReservedByte14 = 14,  // never written unescaped; reserved in every stream
  kCapitalMark = 64,     // the word that follows is capitalised
};

// The code positions of word number n, in the order written; returns how many
// (1 to 3), or 0 for a number outside 1..kMaxWords.
inline int wordCodePositions(int n, int positions[3]) {
  if (n < 1 || n > kMaxWords) return 0;
  if (n <= kLastOneByteWord) {
    positions[0] = n - 1;
    return 1;
  }
  if (n <= kLastTwoByteWord) {
    const int m = n - kLastOneByteWord - 1;
    positions[0] = kFinalPositions + m / kFinalPositions;
    positions[1] = m % kFinalPositions;
    return 2;
  }
  const int m = n - kLastTwoByteWord - 1;
  positions[0] = kThreeByteLeadStart + m / kWordsPerThreeByteLead;
  positions[1] = kFinalPositions + (m % kWordsPerThreeByteLead) / kFinalPositions;
  positions[2] = m % kFinalPositions;
  return 3;
}

// Decoding, position by position: a code ends after its first byte when that
// is a final byte, after its second when that is one.
inline bool endsWordCode(int position) { return position < kFinalPositions; }

// The word numbers of the one-, two- and three-byte codes with these
// positions. The encoder never writes a three-byte code whose lead lies below
// kThreeByteLeadStart or whose middle lies above it; read from a stream, such
// a code names whatever word its number gives, and no word when that number
// is outside the words loaded.
inline int oneByteWord(int first) { return first + 1; }
inline int twoByteWord(int lead, int last) {
  return (lead - kFinalPositions) * kFinalPositions + last + kLastOneByteWord + 1;
}
inline int threeByteWord(int lead, int middle, int last) {
  return (lead - kThreeByteLeadStart) * kWordsPerThreeByteLead + (middle - kFinalPositions) * kFinalPositions + last +
         kLastTwoByteWord + 1;
}

}  // namespace lomix
