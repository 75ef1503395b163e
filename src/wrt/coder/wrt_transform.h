// The Transform of files coded with WRT (kinds 3 and 4). Its encode writes a
// complete WRT stream (header, body, trailer) into temporaryFile, loading the
// dictionaries the text test chose and encoding once more without UTF-8
// folding when the body encoder asks for it. Its decode restores the file:
// when extracting it first copies the whole stream out of the coded stream
// into its own temporary file (so the archive stays in step whatever the
// stream holds), then reads the header, loads the dictionaries it names and
// decodes the body token by token.
//
// Keeps a reference to the run's WrtState, which holds the dictionaries and
// the file's options; the transform owns its decoder and is the decoder's
// byte source.
#pragma once

#include <cstdint>
#include <cstdio>

#include "transform/transform.h"
#include "wrt/coder/wrt_decoder.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix {

// The longest WRT stream a file of n bytes can have: the body takes at most
// 3.5 bytes per byte of text (two bytes such as "A." become a capital
// marker, a three-byte code, a space, a drop-space marker and the '.'), the
// header and trailer at most 523 bytes; so 4n + 1024.
inline constexpr int kMaxHeaderAndTrailer = 4 + 2 + 1 + 2 * (1 + 255) + 4;  // length, options,
                                                                            // charset, suffixes, trailer
inline constexpr int kStreamLengthMargin = 1024;
static_assert(kMaxHeaderAndTrailer == 523 && kMaxHeaderAndTrailer <= kStreamLengthMargin);
inline std::int64_t maxStreamLength(int n) { return 4 * static_cast<std::int64_t>(n) + kStreamLengthMargin; }

// False for a streamLength that no stream of a file of `listedSize` bytes has
// (below 4, above 2^31 - 1, or above maxStreamLength; a negative listedSize
// bounds nothing): the file's WRT data are damaged.
bool plausibleStreamLength(std::uint32_t streamLength, int listedSize);

// Where a WrtTransform's decoding stands: once per stream, in this order.
enum class DecodePhase {
  HeaderPending,  // the header is read and the dictionaries loaded at the first decode
  Decoding,
  Finished,  // the body is done, or the stream cannot be decoded
};

class WrtTransform final : public Transform {
 public:
  WrtTransform(ArithmeticCoder* coder, WrtState& state);
  ~WrtTransform() override;

  void encode(std::FILE* input, int n) override;
  int decode() override;

  // True when the file cannot be restored: a dictionary named in the stream
  // could not be loaded, the stream is damaged ("File is corrupted!" or a
  // header that does not fit), or the stream ended before the file did.
  bool failed() const override { return restoreFailed_; }

  DecodePhase decodePhase() const { return phase_; }

 private:
  void copyStreamFromArchive();
  void beginDecoding();
  int nextOutputByte();

  WrtState& state_;
  WrtDecoder decoder_;
  DecodePhase phase_ = DecodePhase::HeaderPending;
  std::FILE* wrtFile_ = nullptr;
  bool firstDecode_ = true;
  bool restoreFailed_ = false;
};

}  // namespace lomix
