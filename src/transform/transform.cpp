/*
 * Moves one file between disk and the coded stream. On compression the transformed data go to a
 * temporary file, are decoded again and compared with the input, and only then coded; if they are
 * not accepted, the input is stored unchanged under kind 0. Reading back calls `decode` once for
 * each of the n listed bytes, even when the outcome is already known. `readNext` serves both
 * directions: it reads the temporary file while one is open, else the coder.
 */
#include "transform/transform.h"

#include <cerrno>

#include "coding/arithmetic_coder.h"
#include "platform/file_handle.h"
#include "platform/platform.h"
#include "report/report.h"
#include "transform/run_stop.h"

namespace lomix {

namespace {

// The direct path: the kind byte 0, then n bytes of the input (255 for each
// byte past its end), each added to `checksum`.
void storeUnchanged(ArithmeticCoder& coder, Observer* observer, std::FILE* input, int n, platform::Checksum& checksum,
                    bool& endedEarly) {
  checksum.reset();
  coder.putByte(0);
  for (int i = 0; i < n; ++i) {
    reportProgress(observer, i);
    const int c = platform::readByte(input);
    if (c == EOF) endedEarly = true;
    // EOF is -1 and -1 & 255 is 255, so the checksum takes 255 for a missing byte.
    checksum.add(c & 255);
    coder.putByte(c);
  }
}

}  // namespace

int Transform::readNext() {
  // Counted even when -1 comes back, so a decoder that reads past the end shows up in
  // compressFile's length test.
  ++readCount;
  if (temporaryFile) {
    const int c = platform::readByte(temporaryFile);
    return c == EOF ? -1 : c;
  }
  return coder->decodeByte();
}

void Transform::compressFile(std::FILE* input, int n, int& kind) {
  listedSize = n;
  if (kind == 0) {
    storeUnchanged(*coder, observer, input, n, checksum, inputEndedEarly);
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
  checksum.reset();
  for (int i = 0; i < n; ++i) {
    const int b = platform::readByte(input);
    // temporaryFile is open and rewound, so readNext now feeds decode from there and not from the
    // coder.
    const int c = decode();
    if (b == EOF) inputEndedEarly = true;
    checksum.add(b & 255);
    // b is still -1 past the input's end, so a decoded 255 there counts as a mismatch and the file
    // is stored unchanged.
    if (b != c) {
      reportNotice(observer, NoticeCode::VerifyMismatch, std::string(), kind, i, b, c);
      accepted = false;
      break;
    }
  }
  // Equal bytes are not enough: with a size of 100 and 98 reads, two bytes would be coded that
  // decode never takes.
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
      coder->putByte(platform::readByte(temporaryFile));
    }
  } else {
    std::rewind(input);
    kind = 0;
    // Cleared because the input is read anew; storeUnchanged sets it again if the end comes early.
    inputEndedEarly = false;
    storeUnchanged(*coder, observer, input, n, checksum, inputEndedEarly);
  }
  std::fclose(temporaryFile);
  // Null sends readNext back to the coder.
  temporaryFile = nullptr;
}

void Transform::extractFile(std::FILE* output, int n, FileReport& report) {
  listedSize = n;
  for (int i = 0; i < n; ++i) {
    const int c = decode();
    platform::writeByte(c & 255, output);
    checksum.add(c & 255);
    reportProgress(observer, i);
  }
  // A file that cannot be restored exactly is reported here; the caller
  // removes what was written.
  report.outcome = FileOutcome::Extracted;
  settle(report);
}

bool Transform::settle(FileReport& report) {
  FailReason reason = FailReason::None;
  // Tested from cause to effect: a stream that ended early can also make the transform fail or the
  // checksum differ, and Incomplete names the cause.
  if (coder && coder->overran()) {
    reason = FailReason::Incomplete;
  } else if (failed()) {
    reason = FailReason::Damaged;
  } else if (expectedChecksum && checksum.value() != *expectedChecksum) {
    reason = FailReason::Checksum;
  }
  if (reason == FailReason::None) {
    report.checksumChecked = expectedChecksum.has_value();
    return false;
  }
  report.outcome = FileOutcome::Failed;
  report.failure = reason;
  return true;
}

void Transform::compareFile(std::FILE* existing, int n, FileReport& report) {
  listedSize = n;
  bool differ = false;
  for (int i = 0; i < n; ++i) {
    reportProgress(observer, i);
    int a = -1;
    if (!differ) {
      a = platform::readByte(existing);
      if (a == EOF) a = -1;
    }
    // Decoded even after a difference, when `existing` is no longer read, to consume the file's
    // data and complete the checksum.
    const int c = decode();
    checksum.add(c & 255);
    if (a != c && !differ) {
      report.outcome = FileOutcome::Differs;
      report.differAt = i;
      report.fileByte = a;
      report.archiveByte = c;
      differ = true;
    }
  }
  if (differ) {
    // A difference found in data that are known to be wrong is no
    // difference of the existing file.
    if ((coder && coder->overran()) || (expectedChecksum && !failed())) settle(report);
    return;
  }
  // Data that could not be restored never compare as identical, even where
  // the existing file ends where decoding gave up.
  report.outcome = platform::readByte(existing) != EOF ? FileOutcome::Longer : FileOutcome::Identical;
  settle(report);
}

void Transform::skipFile(int n, FileReport& report) {
  listedSize = n;
  for (int i = 0; i < n; ++i) {
    // The byte is dropped, but the coded data must still be consumed; no checksum is built up
    // here, so settle is not called.
    decode();
    reportProgress(observer, i);
  }
  report.outcome = FileOutcome::Skipped;
}

void Transform::testFile(int n, FileReport& report) {
  listedSize = n;
  for (int i = 0; i < n; ++i) {
    checksum.add(decode() & 255);
    reportProgress(observer, i);
  }
  report.outcome = FileOutcome::Tested;
  settle(report);
}

void PassThroughTransform::encode(std::FILE* input, int n) {
  for (int i = 0; i < n; ++i) platform::writeByte(platform::readByte(input) & 255, temporaryFile);
}

int PassThroughTransform::decode() { return readNext(); }

}  // namespace lomix
