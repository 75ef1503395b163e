// The WRT body decoder: turns the body of a WRT stream back into text, one
// token (a word code, a marker, an escaped byte or a plain byte) at a time.
// Spaces are held back until the next character is known, so that a
// dropSpaceMark can remove the space the encoder put before punctuation; with
// latin1FromUtf8 bytes of 0x80 and above come out as two-byte UTF-8.
//
// Works on the decoder fields of WrtState (lookahead, bodyLength,
// bodyBytesRead, outputBuffer, outLength, outRead, heldSpace,
// capitalizeNext, capitalsMode, decodedWord) and reads the word, charset and
// code tables; sets wrtCorrupted on a word code that names no loaded word.
// Body bytes come from the `source` transform's readNext.
#pragma once

#include "transform/transform.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix {

class WrtDecoder {
 public:
  WrtDecoder(WrtState& state, Transform& source) : state_(state), source_(source) {}

  // Prepares to decode a body of `bodyLength` bytes: no space held, no case
  // flags, and the first body byte in lookahead (-1 for an empty body).
  void start(int bodyLength);

  // Decodes the token at lookahead into outputBuffer (appending at
  // outLength) and leaves lookahead at the byte after it.
  void decodeToken();

  // Puts one restored character, or the end (-1), into outputBuffer.
  void emitChar(int x);

  // The next body byte, or -1 once bodyLength bytes have been taken.
  int nextBodyByte();

 private:
  void put(int byte) { state_.outputBuffer[state_.outLength++] = static_cast<std::uint8_t>(byte); }
  void decodeWord(int lead);
  void reportCorrupted();

  WrtState& state_;
  Transform& source_;
};

}  // namespace lomix
