/*
 * Encoder and decoder share codeBit, which splits the interval low_..high_ by the predictor's
 * probability, keeps the part for the bit and then trains the predictor. Decoding works only while
 * both sides make the same calls in the same order. Bytes leave or enter once the top bytes of
 * both bounds agree.
 */
#include "coding/arithmetic_coder.h"

#include "coding/run_context.h"
#include "platform/file_handle.h"

namespace lomix {

namespace {

// A missing byte past the end of the archive reads as 255.
inline std::uint32_t orMissing(int c) { return c < 0 ? 255u : static_cast<std::uint32_t>(c); }

}  // namespace

ArithmeticCoder::ArithmeticCoder(ArchiveMode mode, std::FILE* archive, int level, RunContext* run, long streamEnd)
    : mode_(mode), archive_(archive), level_(level), run_(run), streamEnd_(streamEnd) {
  if (mode_ == ArchiveMode::Decompress) {
    position_ = std::ftell(archive_);
    if (level_ > 0) {
      for (int i = 0; i < 4; ++i) value_ = (value_ << 8) + orMissing(readStreamByte());
    }
  }
}

int ArithmeticCoder::readStreamByte() {
  if (streamEnd_ < 0 || position_ < streamEnd_) {
    const int c = platform::readByte(archive_);
    if (c != EOF) {
      ++position_;
      return c;
    }
  }
  ++pastEnd_;
  return -1;
}

int ArithmeticCoder::codeBit(int bit) {
  BitPredictor& predictor = run_->predictor();
  const std::uint32_t p =
      static_cast<std::uint32_t>(predictor.prediction < 2048 ? predictor.prediction + 1 : predictor.prediction);
  const std::uint32_t range = high_ - low_;
  // Multiplying in two parts keeps the product within 32 bits. At the start, with p = 2048, mid is
  // 0x7FFFFFFF, so a 1 gets the lower half.
  const std::uint32_t mid = low_ + (range >> 12) * p + (((range & 0xFFFu) * p) >> 12);
  if (mode_ == ArchiveMode::Decompress) bit = value_ <= mid ? 1 : 0;
  if (bit) {
    high_ = mid;
  } else {
    low_ = mid + 1;
  }
  predictor.update(bit);
  while (((low_ ^ high_) & 0xFF000000u) == 0) {
    if (mode_ == ArchiveMode::Compress) platform::writeByte(static_cast<int>(high_ >> 24), archive_);
    low_ <<= 8;
    high_ = (high_ << 8) + 255u;
    if (mode_ == ArchiveMode::Decompress) value_ = (value_ << 8) + orMissing(readStreamByte());
  }
  return bit;
}

void ArithmeticCoder::putByte(int c) {
  if (level_ == 0) {
    platform::writeByte(c & 255, archive_);
    return;
  }
  for (int i = 7; i >= 0; --i) codeBit((c >> i) & 1);
}

int ArithmeticCoder::decodeByte() {
  if (level_ == 0) return readStreamByte();
  int c = 0;
  for (int i = 0; i < 8; ++i) c = (c << 1) | codeBit(0);
  return c;
}

// One byte is enough because the decoder fills in 255s: with low_ 0x12345678 and high_ 0x13000000
// it writes 0x12, read back as 0x12FFFFFF, which lies inside the interval.
void ArithmeticCoder::flush() {
  if (mode_ == ArchiveMode::Compress && level_ > 0) platform::writeByte(static_cast<int>(low_ >> 24), archive_);
}

}  // namespace lomix
