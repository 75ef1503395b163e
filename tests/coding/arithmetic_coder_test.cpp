// ArithmeticCoder: the interval split, renormalisation, flush and the level-0
// raw path, over real FILE streams.
#include "coding/arithmetic_coder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "coding/run_context.h"

namespace lomix {
namespace {

struct TempFile {
  TempFile() : f(std::tmpfile()) {}
  ~TempFile() { std::fclose(f); }
  std::vector<std::uint8_t> contents() {
    std::vector<std::uint8_t> out;
    std::rewind(f);
    for (int c; (c = std::getc(f)) != EOF;) out.push_back(static_cast<std::uint8_t>(c));
    return out;
  }
  std::FILE* f;
};

TEST(ArithmeticCoder, SplitPointsForOneBit) {
  // With prediction q (p = q + 1 below 2048) a 1 keeps [low, mid].
  const struct {
    int prediction;
    std::uint32_t highAfterOne;
    std::uint32_t lowAfterZero;
  } cases[] = {
      {2048, 0x7FFFFFFFu, 0x80000000u},
      {2047, 0x7FFFFFFFu, 0x80000000u},  // 2047 and 2048 both give p = 2048
      {4095, 0xFFEFFFFFu, 0xFFF00000u},  // the top byte agrees after a 0: shifted out
      {0, 0x0FFFFFFFu, 0x00100000u},     // p = 1: after a 1 the top byte 00 is shifted out
  };
  for (const auto& c : cases) {
    for (int bit = 0; bit < 2; ++bit) {
      TempFile file;
      RunContext run(1);
      ArithmeticCoder coder(ArchiveMode::Compress, file.f, 1, &run);
      run.predictor().prediction = c.prediction;
      EXPECT_EQ(coder.codeBit(bit), bit);
      if (bit == 1) {
        EXPECT_EQ(coder.high(), c.highAfterOne) << c.prediction;
        EXPECT_EQ(coder.low(), 0u) << c.prediction;
      } else {
        const bool shifted = (c.lowAfterZero >> 24) == 0xFF;
        EXPECT_EQ(coder.low(), shifted ? c.lowAfterZero << 8 : c.lowAfterZero) << c.prediction;
        EXPECT_EQ(coder.high(), 0xFFFFFFFFu) << c.prediction;
      }
    }
  }
}

TEST(ArithmeticCoder, PredictorLearnsBeforeRenormalisation) {
  TempFile file;
  RunContext run(1);
  ArithmeticCoder coder(ArchiveMode::Compress, file.f, 1, &run);
  EXPECT_EQ(run.predictor().prediction, 2048);
  coder.codeBit(1);
  EXPECT_EQ(run.model().state.partialByte, 3);
  EXPECT_EQ(run.model().state.bitPosition, 1);
  EXPECT_NE(run.predictor().prediction, 2048);
}

TEST(ArithmeticCoder, EmptyStreamIsOneZeroByte) {
  for (int level = 1; level <= 9; ++level) {
    TempFile file;
    RunContext run(level > 3 ? 1 : level);  // no bit is coded: the tables do not matter
    ArithmeticCoder coder(ArchiveMode::Compress, file.f, level, &run);
    coder.flush();
    EXPECT_EQ(file.contents(), std::vector<std::uint8_t>{0}) << level;
  }
}

TEST(ArithmeticCoder, DecoderReadsMissingBytesAs255) {
  // Construction reads four bytes; past the end each counts as 255.
  TempFile file;
  std::fputc(0x12, file.f);
  std::rewind(file.f);
  RunContext run(1);
  ArithmeticCoder coder(ArchiveMode::Decompress, file.f, 1, &run);
  // value = 0x12FFFFFF <= mid 0x7FFFFFFF: the first bit decodes as 1.
  EXPECT_EQ(coder.codeBit(0), 1);
  // A stream cut short still decodes to some bytes without error.
  for (int i = 0; i < 1000; ++i) {
    const int c = coder.decodeByte();
    ASSERT_GE(c, 0);
    ASSERT_LE(c, 255);
  }
}

TEST(ArithmeticCoder, LevelZeroStoresRawBytes) {
  TempFile file;
  RunContext run(0);
  {
    ArithmeticCoder coder(ArchiveMode::Compress, file.f, 0, &run);
    for (int c : {0, 65, 255, 0x1A}) coder.putByte(c);
    coder.putByte(0x141);  // only the low 8 bits
    coder.flush();         // writes nothing at level 0
  }
  EXPECT_EQ(file.contents(), (std::vector<std::uint8_t>{0, 'A', 255, 0x1A, 0x41}));
  std::rewind(file.f);
  RunContext back(0);
  ArithmeticCoder decoder(ArchiveMode::Decompress, file.f, 0, &back);
  for (int c : {0, 65, 255, 0x1A, 0x41}) EXPECT_EQ(decoder.decodeByte(), c);
  EXPECT_EQ(decoder.decodeByte(), -1);
  EXPECT_EQ(run.memoryPeak(), std::int64_t{1} << 19);  // only the history at level 0
}

}  // namespace
}  // namespace lomix
