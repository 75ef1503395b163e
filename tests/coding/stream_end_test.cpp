// How far past the end of a complete coded stream the decoder reads: exactly
// ArithmeticCoder::kBytesReadPastEnd bytes at levels 1..9 (the four bytes it
// reads at the start, less the one byte flushed at the end), none at level 0.
// Guard bytes of 255 after the stream therefore reach the decoder exactly as
// the end of the file does, and whatever follows them is never read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "coding/arithmetic_coder.h"
#include "coding/run_context.h"

namespace lomix {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::FILE* fileOf(const Bytes& bytes) {
  std::FILE* f = std::tmpfile();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

Bytes encode(const Bytes& data, int level) {
  std::FILE* f = std::tmpfile();
  RunContext run(level);
  ArithmeticCoder coder(ArchiveMode::Compress, f, level, &run);
  for (std::uint8_t b : data) coder.putByte(b);
  coder.flush();
  Bytes out;
  std::rewind(f);
  for (int c; (c = std::getc(f)) != EOF;) out.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  return out;
}

struct Decoded {
  Bytes data;
  long long pastEnd = 0;
  bool overran = false;
  long position = 0;  // where the file was left
};

Decoded decode(const Bytes& archive, std::size_t n, int level, long streamEnd) {
  std::FILE* f = fileOf(archive);
  RunContext run(level);
  ArithmeticCoder coder(ArchiveMode::Decompress, f, level, &run, streamEnd);
  Decoded d;
  for (std::size_t i = 0; i < n; ++i) d.data.push_back(static_cast<std::uint8_t>(coder.decodeByte() & 255));
  d.pastEnd = coder.bytesPastEnd();
  d.overran = coder.overran();
  d.position = std::ftell(f);
  std::fclose(f);
  return d;
}

Bytes sample(std::size_t n) {
  const std::string text = "It was the best of times, it was the worst of times; \x01\xFF\x00 the end. ";
  Bytes b;
  for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(text[i % text.size()] + i / 97));
  return b;
}

TEST(StreamEnd, CompleteStreamsAreReadExactlyThreeBytesPastTheirEnd) {
  for (int level = 0; level <= 9; ++level) {
    for (std::size_t n : {0u, 1u, 2u, 300u}) {
      SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(n) + " bytes");
      const Bytes data = sample(n);
      const Bytes coded = encode(data, level);
      const int expected = level > 0 ? ArithmeticCoder::kBytesReadPastEnd : 0;

      // Alone: the missing bytes past the end of the file.
      const Decoded alone = decode(coded, n, level, -1);
      EXPECT_EQ(alone.data, data);
      EXPECT_EQ(alone.pastEnd, expected);
      EXPECT_FALSE(alone.overran);

      // Followed by other bytes, with the stream's end known: nothing of
      // them is read.
      Bytes followed = coded;
      for (char c : std::string("LXTR and more")) followed.push_back(static_cast<std::uint8_t>(c));
      const Decoded bounded = decode(followed, n, level, static_cast<long>(coded.size()));
      EXPECT_EQ(bounded.data, data);
      EXPECT_EQ(bounded.pastEnd, expected);
      EXPECT_EQ(bounded.position, static_cast<long>(coded.size()));

      // Followed by that many bytes of 255 and then anything, read by a
      // decoder that does not know where the stream ends: the same bytes,
      // and nothing after the guard is read.
      Bytes guarded = coded;
      guarded.insert(guarded.end(), static_cast<std::size_t>(expected), 0xFF);
      for (char c : std::string("LXTR and more")) guarded.push_back(static_cast<std::uint8_t>(c));
      const Decoded old = decode(guarded, n, level, -1);
      EXPECT_EQ(old.data, data);
      EXPECT_EQ(old.pastEnd, 0);
      EXPECT_EQ(old.position, static_cast<long>(coded.size()) + expected);

      if (n < 300) continue;
      // Cut in half: the decoder asks for more than a complete stream allows.
      // (A stream cut by only a byte or two need not show: once its bits
      // decode differently the decoder may also shift fewer bytes in.)
      const Bytes cut(coded.begin(), coded.begin() + static_cast<long>(coded.size() / 2));
      const Decoded shortened = decode(cut, n, level, -1);
      EXPECT_TRUE(shortened.overran);
      EXPECT_GT(shortened.pastEnd, expected);
    }
  }
}

}  // namespace
}  // namespace lomix
