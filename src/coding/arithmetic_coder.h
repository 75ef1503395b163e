// Binary arithmetic coder: turns stream bytes into the archive's coded stream
// and back, one bit at a time, with the probabilities of the bit predictor.
// At level 0 it codes nothing and stream bytes pass through raw.
#pragma once

#include <cstdint>
#include <cstdio>

namespace lomix {

enum class ArchiveMode : int { Compress = 0, Decompress = 1 };

class RunContext;

class ArithmeticCoder {
 public:
  // `archive` is positioned at the end (Compress) or at the first stream byte
  // (Decompress). In Decompress mode at levels 1..9 the first four stream bytes
  // are read here. `run` holds the model; it may be null at level 0.
  // In Decompress mode `streamEnd`, when not negative, is the archive offset
  // where the coded stream ends (a trailer may follow): bytes from there on
  // are not read but count as bytes past the end of the archive.
  ArithmeticCoder(ArchiveMode mode, std::FILE* archive, int level, RunContext* run, long streamEnd = -1);

  // A complete stream leads the decoder to read exactly this many bytes past
  // its flushed end at levels 1..9 (the four bytes read at the start, less
  // the one byte flushed at the end); at level 0 none.
  static constexpr int kBytesReadPastEnd = 3;

  // Decompress mode: stream bytes asked for past the end of the coded stream
  // (each read as 255, or -1 at level 0).
  long long bytesPastEnd() const { return pastEnd_; }
  // True once more bytes were asked for past the end than a complete stream
  // leads to: the stream was cut short, and what decodes from here is wrong.
  bool overran() const { return pastEnd_ > (level_ > 0 ? kBytesReadPastEnd : 0); }

  // Codes one bit (Compress) or decodes and returns one (Decompress).
  int codeBit(int bit);

  // Puts one stream byte: eight bits from bit 7 down, or one raw byte at level 0.
  // Only the low 8 bits of c are used.
  void putByte(int c);

  // Decompress mode: the next stream byte; at level 0 the next raw archive byte
  // or -1 at the end of the archive.
  int decodeByte();

  // End of the run: at levels 1..9 in Compress mode writes the last byte.
  void flush();

  ArchiveMode mode() const { return mode_; }
  int level() const { return level_; }
  std::FILE* archive() const { return archive_; }
  // The current interval, for tests.
  std::uint32_t low() const { return low_; }
  std::uint32_t high() const { return high_; }

 private:
  ArchiveMode mode_;
  std::FILE* archive_;
  int level_;
  RunContext* run_;
  std::uint32_t low_ = 0;
  std::uint32_t high_ = 0xFFFFFFFFu;
  std::uint32_t value_ = 0;
  long position_ = 0;  // Decompress: archive offset of the next stream byte
  long streamEnd_ = -1;
  long long pastEnd_ = 0;

  // The next stream byte, or -1 past the end of the stream.
  int readStreamByte();
};

}  // namespace lomix
