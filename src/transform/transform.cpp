#include "transform/transform.h"

#include <cerrno>

#include "coding/arithmetic_coder.h"
#include "platform/platform.h"
#include "report/report.h"
#include "transform/run_stop.h"

namespace lomix {

namespace {

// The direct path: the kind byte 0, then n bytes of the input (255 for each
// byte past its end).
void storeUnchanged(ArithmeticCoder& coder, Observer* observer, std::FILE* input, int n) {
  coder.putByte(0);
  for (int i = 0; i < n; ++i) {
    reportProgress(observer, i);
    coder.putByte(std::getc(input));
  }
}

}  // namespace

int Transform::readNext() {
  ++readCount;
  if (temporaryFile) {
    const int c = std::getc(temporaryFile);
    return c == EOF ? -1 : c;
  }
  return coder->decodeByte();
}

void Transform::compressFile(std::FILE* input, int n, int& kind) {
  listedSize = n;
  if (kind == 0) {
    storeUnchanged(*coder, observer, input, n);
    return;
  }
  temporaryFile = platform::openTemporaryFile();
  if (!temporaryFile) {
    reportSystemError(observer, NoticeCode::TemporaryFileFailed, "tmpfile", errno);
    throw RunStop{Status::TemporaryFileFailed};
  }
  encode(input, n);
  const long size = std::ftell(temporaryFile);
  std::rewind(temporaryFile);
  std::rewind(input);

  // Verification: the transformed data must decode to the file exactly.
  bool accepted = true;
  for (int i = 0; i < n; ++i) {
    const int b = std::getc(input);
    const int c = decode();
    if (b != c) {
      reportNotice(observer, NoticeCode::VerifyMismatch, std::string(), kind, i, b, c);
      accepted = false;
      break;
    }
  }
  if (accepted && readCount != size) {
    reportNotice(observer, NoticeCode::VerifyLength, std::string(), kind, readCount, size);
    accepted = false;
  }
  if (accepted && keepOutput) {
    std::rewind(input);
    std::rewind(temporaryFile);
    accepted = keepOutput(input, n, temporaryFile, size, coder->level());
  }

  if (accepted) {
    std::rewind(temporaryFile);
    if (kind == 4) reportNotice(observer, NoticeCode::TextCoded, std::string(), size);
    coder->putByte(kind);
    for (long j = 0; j < size; ++j) {
      reportProgress(observer, j);
      coder->putByte(std::getc(temporaryFile));
    }
  } else {
    std::rewind(input);
    kind = 0;
    storeUnchanged(*coder, observer, input, n);
  }
  std::fclose(temporaryFile);
  temporaryFile = nullptr;
}

void Transform::extractFile(std::FILE* output, int n, FileReport& report) {
  listedSize = n;
  for (int i = 0; i < n; ++i) {
    const int c = decode();
    std::putc(c & 255, output);
    reportProgress(observer, i);
  }
  // A transform that found it cannot restore the file says so here; the
  // caller removes what was written.
  report.outcome = failed() ? FileOutcome::Failed : FileOutcome::Extracted;
}

void Transform::compareFile(std::FILE* existing, int n, FileReport& report) {
  listedSize = n;
  bool differ = false;
  for (int i = 0; i < n; ++i) {
    reportProgress(observer, i);
    int a = -1;
    if (!differ) {
      a = std::getc(existing);
      if (a == EOF) a = -1;
    }
    const int c = decode();
    if (a != c && !differ) {
      report.outcome = FileOutcome::Differs;
      report.differAt = i;
      report.fileByte = a;
      report.archiveByte = c;
      differ = true;
    }
  }
  if (differ) return;
  // Data that could not be restored never compare as identical, even where
  // the existing file ends where decoding gave up.
  if (failed()) {
    report.outcome = FileOutcome::Failed;
    return;
  }
  report.outcome = std::getc(existing) != EOF ? FileOutcome::Longer : FileOutcome::Identical;
}

void Transform::skipFile(int n, FileReport& report) {
  listedSize = n;
  for (int i = 0; i < n; ++i) {
    decode();
    reportProgress(observer, i);
  }
  report.outcome = FileOutcome::Skipped;
}

void PassThroughTransform::encode(std::FILE* input, int n) {
  for (int i = 0; i < n; ++i) std::putc(std::getc(input) & 255, temporaryFile);
}

int PassThroughTransform::decode() { return readNext(); }

}  // namespace lomix
