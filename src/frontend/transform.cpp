/*
 * Moves one file between disk and the coded stream through its transform. Compressing encodes into
 * a temporary file, decodes that again to check it against the input, and codes it only if it
 * passes; otherwise the file is stored unchanged. Reading back runs the same decode on the coder's
 * bytes, as readNext turns to the coder when no temporary file is open.
 */
#include "frontend/transform.h"

#include <cerrno>

#include "coding/arithmetic_coder.h"
#include "frontend/messages.h"
#include "frontend/run_abort.h"
#include "platform/platform.h"

namespace lomix {

namespace {

constexpr int kProgressStep = 16384;

// The direct path: the kind byte 0, then n bytes of the input (255 for each
// byte past its end).
void storeUnchanged(ArithmeticCoder& coder, std::FILE* input, int n) {
  coder.putByte(0);
  for (int i = 0; i < n; ++i) {
    showProgress(i);
    coder.putByte(std::getc(input));
  }
}

}  // namespace

void showProgress(int i) {
  if (i > 0 && i % kProgressStep == 0) {
    // Ten digits and a blank fill eleven columns, and eleven backspaces return the cursor, so
    // later text overwrites the count.
    std::printf("%10d \b\b\b\b\b\b\b\b\b\b\b", i);
    std::fflush(stdout);
  }
}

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
    storeUnchanged(*coder, input, n);
    return;
  }
  temporaryFile = platform::openTemporaryFile();
  if (!temporaryFile) {
    printSystemError("tmpfile", errno);
    throw RunAbort{1};
  }
  encode(input, n);
  const long size = std::ftell(temporaryFile);
  std::rewind(temporaryFile);
  std::rewind(input);

  bool accepted = true;
  for (int i = 0; i < n; ++i) {
    const int b = std::getc(input);
    const int c = decode();
    if (b != c) {
      std::printf("filter %d failed at %d: %d -> %d, skipping\n", kind, i, b, c);
      accepted = false;
      break;
    }
  }
  // decode must use up exactly what encode wrote. With 100 bytes written and 98 read, the two left
  // over would be taken for the next file's kind byte and data.
  if (accepted && readCount != size) {
    std::printf("filter %d reads %d/%d bytes, skipping\n", kind, readCount, static_cast<int>(size));
    accepted = false;
  }
  if (accepted && keepOutput) {
    std::rewind(input);
    std::rewind(temporaryFile);
    accepted = keepOutput(input, n, temporaryFile, size, coder->level());
  }

  if (accepted) {
    std::rewind(temporaryFile);
    if (kind == 4) std::printf("-> %d (text) ", static_cast<int>(size));
    coder->putByte(kind);
    for (long j = 0; j < size; ++j) {
      showProgress(static_cast<int>(j));
      coder->putByte(std::getc(temporaryFile));
    }
  } else {
    // The check may have stopped anywhere in the input, so storing starts again from its first
    // byte.
    std::rewind(input);
    kind = 0;
    storeUnchanged(*coder, input, n);
  }
  std::fclose(temporaryFile);
  temporaryFile = nullptr;
}

void Transform::extractFile(std::FILE* output, int n) {
  listedSize = n;
  for (int i = 0; i < n; ++i) {
    const int c = decode();
    std::putc(c & 255, output);
    showProgress(i);
  }
  // A transform that found it cannot restore the file says so here; the
  // caller removes what was written.
  std::printf(failed() ? "failed     \n" : "extracted  \n");
}

void Transform::compareFile(std::FILE* existing, int n) {
  listedSize = n;
  bool differ = false;
  for (int i = 0; i < n; ++i) {
    showProgress(i);
    // -1 stands for the file's end and differs from every restored byte. After the first
    // difference the file is no longer read, but decoding goes on to bring the stream to the next
    // file.
    int a = -1;
    if (!differ) {
      a = std::getc(existing);
      if (a == EOF) a = -1;
    }
    const int c = decode();
    if (a != c && !differ) {
      std::printf("differ at %d: file=%d archive=%d\n", i, a, c);
      differ = true;
    }
  }
  if (differ) return;
  // Data that could not be restored never compare as identical, even where
  // the existing file ends where decoding gave up.
  if (failed()) {
    std::printf("failed     \n");
    return;
  }
  // All n bytes matched here, so one more byte, such as a fourth at n = 3, means a longer file.
  std::printf(std::getc(existing) != EOF ? "file is longer\n" : "identical  \n");
}

void Transform::skipFile(int n) {
  listedSize = n;
  for (int i = 0; i < n; ++i) {
    decode();
    showProgress(i);
  }
  std::printf("skipped    \n");
}

void PassThroughTransform::encode(std::FILE* input, int n) {
  for (int i = 0; i < n; ++i) std::putc(std::getc(input) & 255, temporaryFile);
}

int PassThroughTransform::decode() { return readNext(); }

}  // namespace lomix
