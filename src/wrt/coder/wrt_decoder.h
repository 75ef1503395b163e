// The WRT body decoder: turns the body of a WRT stream back into text, one
// token (a word code, a marker, an escaped byte or a plain byte) at a time.
// Spaces are held back until the next character is known, so that a
// dropSpaceMark can remove the space the encoder put before punctuation; with
// latin1FromUtf8 bytes of 0x80 and above come out as two-byte UTF-8.
//
// Keeps its own working state (the lookahead byte, the body count, the
// restored bytes of the last token, the held space and the case flags); reads
// the loaded dictionaries and the file's options, and sets the run's
// wrtCorrupted on a word code that names no loaded word. Body bytes come from
// the `source` transform's readNext.
#pragma once

#include <cstdint>

#include "transform/transform.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix {

class WrtDecoder {
 public:
  WrtDecoder(WrtState& state, Transform& source) : state_(state), dictionaries_(state.dictionaries), source_(source) {}

  // Prepares to decode a body of `bodyLength` bytes: no space held, no case
  // flags, and the first body byte in lookahead (-1 for an empty body).
  void start(int bodyLength);

  // Decodes the token at lookahead into the restored bytes (appending) and
  // leaves lookahead at the byte after it.
  void decodeToken();

  // Puts one restored character, or the end (-1), into the restored bytes.
  void emitChar(int x);

  // The next body byte, or -1 once bodyLength bytes have been taken.
  int nextBodyByte();

  // True when the body has been read to its end.
  bool bodyExhausted() const { return lookahead_ == -1; }

  // The restored bytes not yet handed out.
  bool hasOutput() const { return outRead_ < outLength_; }
  int takeOutput() { return outputBuffer_[outRead_++]; }
  void clearOutput() { outLength_ = outRead_ = 0; }

 private:
  // Room for one held space and a word of 255 letters at two bytes each,
  // with a margin.
  static constexpr int kOutputRoom = 1024;
  static_assert(kOutputRoom >= 1 + 2 * 255);

  void put(int byte) { outputBuffer_[outLength_++] = static_cast<std::uint8_t>(byte); }
  void decodeWord(int lead);
  void reportCorrupted();

  WrtState& state_;
  const LoadedDictionaries& dictionaries_;
  Transform& source_;
  int lookahead_ = -1;  // the next body byte to decode, -1 at the end
  int bodyLength_ = 0;
  int bodyBytesRead_ = 0;  // the one in lookahead_ included
  std::uint8_t outputBuffer_[kOutputRoom] = {};
  int outLength_ = 0;
  int outRead_ = 0;
  bool heldSpace_ = false;              // a decoded space not yet put out
  bool capitalizeNext_ = false;         // after capitalMark: the next letter is a capital
  bool capitalsMode_ = false;           // after capitalsMark: letters are capitals
  std::uint8_t decodedWord_[256] = {};  // the dictionary word being restored
};

}  // namespace lomix
