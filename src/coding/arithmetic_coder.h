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
  ArithmeticCoder(ArchiveMode mode, std::FILE* archive, int level, RunContext* run);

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
};

}  // namespace lomix
