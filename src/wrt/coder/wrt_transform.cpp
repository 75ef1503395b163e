#include "wrt/coder/wrt_transform.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "report/report.h"
#include "transform/run_stop.h"
#include "wrt/coder/wrt_encoder.h"
#include "wrt/coder/wrt_stream_header.h"
#include "wrt/dictionary/dictionary_loader.h"
#include "wrt/dictionary/dictionary_scan.h"
#include "wrt/dictionary/word_tables.h"

namespace lomix {

namespace {

// The chosen dictionary's path, or empty when it is not used (its suffix
// length is then set to 0).
std::string chosenPath(const WrtState& state, int choice, int& suffixLength) {
  const bool usable = (state.choice.wrtOptions & kUseDictionary) && suffixLength > 0 && choice >= 0 &&
                      static_cast<std::size_t>(choice) < state.catalogue.dictionaryNames.size();
  if (!usable) {
    suffixLength = 0;
    return std::string();
  }
  return dictionaryBase(state) + state.catalogue.dictionaryNames[choice];
}

// Writes a suffix length byte and that many characters of the chosen
// dictionary's stored name from `offset` on (none for length 0).
void writeSuffix(std::FILE* out, const WrtState& state, int choice, std::size_t offset, int length) {
  std::fputc(length & 0xFF, out);
  if (length <= 0) return;
  const std::string& name = state.catalogue.dictionaryNames[static_cast<std::size_t>(choice)];
  for (int i = 0; i < length; ++i) {
    const std::size_t at = offset + static_cast<std::size_t>(i);
    std::fputc(at < name.size() ? static_cast<unsigned char>(name[at]) : 0, out);
  }
}

}  // namespace

bool plausibleStreamLength(std::uint32_t streamLength, int listedSize) {
  if (streamLength < 4 || streamLength > INT32_MAX) return false;
  if (listedSize < 0) return true;
  return streamLength <= maxStreamLength(listedSize);
}

WrtTransform::WrtTransform(ArithmeticCoder* coder, WrtState& state)
    : Transform(coder, state.observer), state_(state), decoder_(state, *this) {}

WrtTransform::~WrtTransform() {
  if (wrtFile_) std::fclose(wrtFile_);
  wrtFile_ = nullptr;
  temporaryFile = nullptr;  // may have been wrtFile_; compressFile closes its own
}

void WrtTransform::encode(std::FILE* input, int n) {
  FileChoice& fileChoice = state_.choice;
  std::FILE* out = temporaryFile;
  state_.dictionaries.selectedCharset = 0;
  const std::string mainPath = chosenPath(state_, fileChoice.mainChoice, fileChoice.mainSuffixLength);
  const std::string shortPath = chosenPath(state_, fileChoice.shortChoice, fileChoice.shortSuffixLength);
  const long start = std::ftell(out);
  for (;;) {
    for (int i = 0; i < 4; ++i) std::fputc(0, out);  // room for the length
    std::fputc(optionByte1(fileChoice.wrtOptions, fileChoice.headerLowBits), out);
    std::fputc(optionByte2(fileChoice.wrtOptions), out);
    freeWords(state_);
    if (!loadDictionaries(state_, mainPath.empty() ? nullptr : &mainPath, shortPath.empty() ? nullptr : &shortPath,
                          true))
      return;  // the stream stays incomplete; verification rejects it
    if (fileChoice.wrtOptions & kUseDictionary) {
      std::fputc(state_.dictionaries.selectedCharset, out);
      writeSuffix(out, state_, fileChoice.shortChoice, kShortPrefixLength, fileChoice.shortSuffixLength);
      writeSuffix(out, state_, fileChoice.mainChoice, kMainPrefixLength, fileChoice.mainSuffixLength);
    }
    WrtEncoder encoder(state_);
    encoder.encodeBody(input, out);
    if (!encoder.restartRequested()) break;
    // A byte broke the UTF-8 folding, which the encoder has switched off.
    std::fseek(out, start, SEEK_SET);
    std::fseek(input, 0, SEEK_SET);
  }
  for (int i = 0; i < 4; ++i) std::fputc(0, out);  // trailer
  const long end = std::ftell(out);
  std::fseek(out, start, SEEK_SET);
  // Extraction refuses a stream longer than a file of n bytes can need; one
  // that long keeps the length 0 here, so that verification rejects it.
  const bool fits = end - start <= maxStreamLength(n);
  writeBigEndian32(out, fits ? static_cast<std::uint32_t>(end - start) : 0);
  std::fseek(out, end, SEEK_SET);
}

void WrtTransform::copyStreamFromArchive() {
  if (wrtFile_) std::fclose(wrtFile_);
  wrtFile_ = platform::openTemporaryFile();
  if (!wrtFile_) {
    reportSystemError(observer, NoticeCode::TemporaryFileFailed, "WRT tmpfile", errno);
    throw RunStop{Status::TemporaryFileFailed};
  }
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    const int b = readNext() & 0xFF;
    std::fputc(b, wrtFile_);
    length = (length << 8) | static_cast<std::uint32_t>(b);
  }
  // One damaged stream must not end the decoding of every later file.
  state_.wrtCorrupted = false;
  if (!plausibleStreamLength(length, listedSize)) {
    // Damaged: where the real stream ends is unknown, so nothing more is
    // taken from the archive, and the file is not restored.
    std::rewind(wrtFile_);
    temporaryFile = wrtFile_;
    phase_ = DecodePhase::Finished;
    restoreFailed_ = true;
    return;
  }
  // The copy also stops where the archive itself ends (a truncated store).
  const std::int64_t rest = static_cast<std::int64_t>(length) - 4;
  for (std::int64_t i = 0; i < rest; ++i) {
    const int b = readNext();
    if (b < 0) break;
    std::fputc(b, wrtFile_);
    reportProgress(observer, i);
  }
  std::rewind(wrtFile_);
  temporaryFile = wrtFile_;
}

void WrtTransform::beginDecoding() {
  decoder_.clearOutput();
  phase_ = DecodePhase::Finished;
  WrtStreamHeader header;
  if (!readStreamHeader(state_, temporaryFile, header) || header.bodyLength > INT32_MAX) {
    restoreFailed_ = true;
    return;
  }
  const std::int64_t counted = std::int64_t{readCount} + header.headerLength + 4 + header.trailer;
  readCount = counted > INT_MAX ? INT_MAX : static_cast<int>(counted);

  const std::string mainPath =
      header.mainSuffix.empty() ? std::string() : dictionaryPath(state_, kMainDictionaryPrefix, header.mainSuffix);
  const std::string shortPath =
      header.shortSuffix.empty() ? std::string() : dictionaryPath(state_, kShortDictionaryPrefix, header.shortSuffix);
  // A dictionary is a file of the dictionary directory: a suffix with a '/'
  // (which no dictionary name has) would reach into other directories.
  for (const std::string* path : {&mainPath, &shortPath}) {
    const std::string& suffix = path == &mainPath ? header.mainSuffix : header.shortSuffix;
    if (suffix.find('/') != std::string::npos) {
      reportNotice(observer, NoticeCode::DictionaryNotOpened, *path);
      restoreFailed_ = true;
      return;
    }
  }
  if (!loadDictionaries(state_, mainPath.empty() ? nullptr : &mainPath, shortPath.empty() ? nullptr : &shortPath,
                        false)) {
    restoreFailed_ = true;
    return;
  }
  decoder_.start(static_cast<int>(header.bodyLength));
  phase_ = DecodePhase::Decoding;
}

int WrtTransform::nextOutputByte() {
  if (decoder_.hasOutput()) return decoder_.takeOutput();
  restoreFailed_ = true;  // the stream ended before the file did
  return -1;
}

int WrtTransform::decode() {
  if (firstDecode_) {
    if (!temporaryFile) copyStreamFromArchive();
    firstDecode_ = false;
  }
  if (phase_ == DecodePhase::HeaderPending) beginDecoding();
  if (phase_ == DecodePhase::Decoding) {
    if (!decoder_.bodyExhausted()) {
      if (decoder_.hasOutput()) return decoder_.takeOutput();
      do {
        decoder_.clearOutput();
        decoder_.decodeToken();
        if (state_.wrtCorrupted) {
          phase_ = DecodePhase::Finished;
          restoreFailed_ = true;
          return nextOutputByte();
        }
      } while (!decoder_.hasOutput() && !decoder_.bodyExhausted());
      if (decoder_.hasOutput()) return decoder_.takeOutput();
    }
    decoder_.emitChar(-1);  // a held space goes out
    phase_ = DecodePhase::Finished;
  }
  return nextOutputByte();
}

}  // namespace lomix
