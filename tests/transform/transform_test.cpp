// The per-file operations of Transform on a level-0 stream (raw stream
// bytes), with the console output they print, and the transform path of
// compressFile (encode, verify, accept or fall back).
#include "transform/transform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "coding/arithmetic_coder.h"
#include "failing_transform.h"
#include "report/report.h"
#include "shown_operations.h"

namespace lomix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The conversion to unsigned bytes makes '\xff' 255 whether char is signed or not.
Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::FILE* fileWith(const Bytes& bytes) {
  std::FILE* f = std::tmpfile();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// Works on a file that was just written: C streams need a flush or a reposition between writing
// and reading. The file stays open, positioned at its end. getc returns 0 to 255 for data, so a
// stored 0xFF is not mistaken for EOF.
Bytes contentsOf(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  Bytes out;
  for (int c; (c = std::getc(f)) != EOF;) out.push_back(static_cast<std::uint8_t>(c));
  return out;
}

// A level-0 coder reading the given stream bytes.
struct Reading {
  explicit Reading(const Bytes& stream)
      : archive(fileWith(stream)), coder(ArchiveMode::Decompress, archive, 0, nullptr) {}
  ~Reading() { std::fclose(archive); }
  // Must stay declared before coder: members are initialised in order of declaration, and the
  // coder is built from this file.
  std::FILE* archive;
  ArithmeticCoder coder;
};

// A level-0 coder writing stream bytes.
struct Writing {
  Writing() : archive(std::tmpfile()), coder(ArchiveMode::Compress, archive, 0, nullptr) {}
  ~Writing() { std::fclose(archive); }
  Bytes stream() { return contentsOf(archive); }
  std::FILE* archive;
  ArithmeticCoder coder;
};

// The form in which ShownConsole prints a progress event, so 16384 becomes "<16384>".
std::string progress(int i) { return "<" + std::to_string(i) + ">"; }

// Each case stores one file's bytes, compares them with another file and checks the printed
// verdict. Offsets count from 0 and bytes appear in decimal: "abc" against "abd" differs at 2,
// with 'd' = 100 in the file and 'c' = 99 in the archive.
TEST(CompareFile, ReportsIdentityOrTheFirstDifference) {
  const struct {
    const char* label;
    std::string stored;
    std::string existing;
    std::string output;
  } cases[] = {
      {"same bytes", "abc", "abc", "identical  \n"},
      {"one byte differs", "abc", "abd", "differ at 2: file=100 archive=99\n"},
      {"existing is longer", "abc", "abcd", "file is longer\n"},
      {"existing is shorter", "abc", "ab", "file is shorter\n"},
      {"both empty", "", "", "identical  \n"},
      {"empty stored, non-empty existing", "", "x", "file is longer\n"},
      {"several differences: only the first", "abcdef", "xbcdeg", "differ at 0: file=120 archive=97\n"},
      {"high bytes compare as 0..255", "\xff", "\xfe", "differ at 0: file=254 archive=255\n"},
  };
  for (const auto& c : cases) {
    // The next file's kind byte follows the stored data: it must be next.
    Reading r(bytesOf(c.stored + "K"));
    std::FILE* existing = fileWith(bytesOf(c.existing));
    PassThroughTransform t(&r.coder, &test::console());
    ::testing::internal::CaptureStdout();
    test::shownCompare(t, existing, static_cast<int>(c.stored.size()));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output) << c.label;
    EXPECT_EQ(r.coder.decodeByte(), 'K') << c.label;
    // The stored data must be read to its end even after an early difference. "abcdef" against
    // "xbcdeg" differs at 0, yet readCount must be 6, or the next file would start in the middle
    // of this one.
    EXPECT_EQ(t.readCount, static_cast<int>(c.stored.size())) << c.label;
    std::fclose(existing);
  }
}

// Progress is tied to the index of a byte and not to the count written. 16384 bytes have indexes 0
// to 16383 and show nothing, while one more byte reaches index 16384. With 40000 bytes the indexes
// 16384 and 32768 are passed, and 49152 is not reached.
TEST(ExtractFile, WritesTheBytesAndShowsProgressEvery16384) {
  const struct {
    int n;
    std::string output;
  } cases[] = {
      {0, "extracted  \n"},
      {16384, "extracted  \n"},
      {16385, progress(16384) + "extracted  \n"},
      {40000, progress(16384) + progress(32768) + "extracted  \n"},
  };
  for (const auto& c : cases) {
    Bytes stored(static_cast<std::size_t>(c.n));
    // As 7 is odd, the low eight bits run through all 256 values, so the data also contains 255,
    // the byte that stands in for missing input elsewhere.
    for (int i = 0; i < c.n; ++i) stored[i] = static_cast<std::uint8_t>(i * 7);
    Bytes stream = stored;
    stream.push_back('K');
    Reading r(stream);
    std::FILE* out = std::tmpfile();
    PassThroughTransform t(&r.coder, &test::console());
    ::testing::internal::CaptureStdout();
    test::shownExtract(t, out, c.n);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output) << c.n;
    EXPECT_EQ(contentsOf(out), stored) << c.n;
    EXPECT_EQ(r.coder.decodeByte(), 'K');
    std::fclose(out);
  }
}

// Two of the four requested bytes exist. The output still gets its full listed length, and
// readCount counts requests, giving 4 and not 2.
TEST(ExtractFile, ExhaustedStreamGivesBytes255AndReadCountCountsThem) {
  Reading r(bytesOf("ab"));
  std::FILE* out = std::tmpfile();
  PassThroughTransform t(&r.coder, &test::console());
  ::testing::internal::CaptureStdout();
  test::shownExtract(t, out, 4);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(contentsOf(out), Bytes({'a', 'b', 255, 255}));
  EXPECT_EQ(t.readCount, 4);
  std::fclose(out);
}

// Skipping has to decode the data, since the stream holds no other way to the next file: five
// bytes go by and the sixth is the next one decoded.
TEST(SkipFile, ConsumesExactlyTheListedBytes) {
  Reading r(bytesOf("12345K"));
  PassThroughTransform t(&r.coder, &test::console());
  ::testing::internal::CaptureStdout();
  test::shownSkip(t, 5);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "skipped    \n");
  EXPECT_EQ(r.coder.decodeByte(), 'K');
}

using test::FailingTransform;

// FailingTransform decodes normally and reports failure only through failed(), so this checks that
// the closing word depends on that report and not on the bytes.
TEST(ExtractFile, FailedTransformEndsTheLineWithFailed) {
  Reading r(bytesOf("abcK"));
  std::FILE* out = std::tmpfile();
  FailingTransform t(&r.coder, &test::console());
  ::testing::internal::CaptureStdout();
  test::shownExtract(t, out, 3);
  const std::string text = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(text, "failed     \n");
  // Both words are padded to 11 characters, 6 + 5 for "failed" and 9 + 2 for "extracted". The 1
  // taken off is the newline.
  EXPECT_EQ(text.size() - 1, std::string("extracted  ").size());
  // A failed file still uses up its three bytes, so the file after it can be read.
  EXPECT_EQ(r.coder.decodeByte(), 'K');
  std::fclose(out);
}

// The stream must be the kind byte followed by exactly n bytes, whatever the input holds.
// Extraction reads as many bytes as are listed, so a file that came up short is filled up: "ab"
// listed with 4 gives 0, 'a', 'b', 255, 255.
TEST(CompressFile, DirectPathPutsKindZeroAndTheBytes) {
  const struct {
    const char* label;
    std::string input;
    int n;
    Bytes stream;
  } cases[] = {
      {"plain", "xyz", 3, {0, 'x', 'y', 'z'}},
      {"empty file", "", 0, {0}},
      {"input shorter than listed: 255 for each missing byte", "ab", 4, {0, 'a', 'b', 255, 255}},
      {"high bytes", "\x80\xff", 2, {0, 0x80, 0xff}},
  };
  for (const auto& c : cases) {
    Writing w;
    std::FILE* input = fileWith(bytesOf(c.input));
    PassThroughTransform t(&w.coder, &test::console());
    int kind = 0;
    ::testing::internal::CaptureStdout();
    t.compressFile(input, c.n, kind);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.label;
    EXPECT_EQ(w.stream(), c.stream) << c.label;
    EXPECT_EQ(kind, 0);
    std::fclose(input);
  }
}

TEST(CompressFile, TransformPathOfAPassThroughKeepsKind2) {
  const struct {
    std::string input;
    Bytes stream;
  } cases[] = {
      {"MZ\x90", {2, 'M', 'Z', 0x90}}, {"", {2}},  // nothing to verify: accepted with size 0
  };
  for (const auto& c : cases) {
    Writing w;
    std::FILE* input = fileWith(bytesOf(c.input));
    PassThroughTransform t(&w.coder, &test::console());
    // A kind other than 0 takes the path through encode and verification. The pass-through output
    // equals its input, so it verifies, and only the leading 2 sets the stream apart from the
    // direct path.
    int kind = 2;
    ::testing::internal::CaptureStdout();
    t.compressFile(input, static_cast<int>(c.input.size()), kind);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(w.stream(), c.stream);
    EXPECT_EQ(t.temporaryFile, nullptr);  // closed by compressFile
    std::fclose(input);
  }
}

// A toy reversible transform: a one-byte header, then every byte XOR 0x20,
// optionally with faults that the verification must catch.
class XorTransform final : public Transform {
 public:
  // Traced on "abcd", which encodes to "#ABCD". kWrongByte turns 'B' into 'C', so byte 1 decodes
  // as 'c'. kTrailingByte adds a '!' that is left over after four decodes. kMissingByte stops
  // before 'D', so only three bytes come back.
  enum Fault { kNone, kWrongByte, kTrailingByte, kMissingByte };
  XorTransform(ArithmeticCoder* coder, Fault fault) : Transform(coder, &test::console()), fault_(fault) {}
  void encode(std::FILE* input, int n) override {
    std::putc('#', temporaryFile);
    for (int i = 0; i < n; ++i) {
      int c = std::getc(input) ^ 0x20;
      if (fault_ == kWrongByte && i == 1) c ^= 1;
      if (fault_ == kMissingByte && i == n - 1) break;
      // The mask keeps an end-of-file result, which the XOR leaves negative, within the range of a
      // byte.
      std::putc(c & 255, temporaryFile);
    }
    if (fault_ == kTrailingByte) std::putc('!', temporaryFile);
  }
  // The header is taken on the first call and not in advance, so a file of no bytes never reads
  // it.
  int decode() override {
    if (!headerRead_) {
      readNext();
      headerRead_ = true;
    }
    const int c = readNext();
    // A negative value is handed on unchanged, because the XOR would turn -1 into -33.
    return c < 0 ? c : (c ^ 0x20);
  }

 private:
  Fault fault_;
  // Never reset, so one object can decode one file only; the tests build a new one for each case.
  bool headerRead_ = false;
};

// The accepted stream has size 5, the header and four bytes. In the three faulty cases the archive
// must hold kind 0 and the original bytes with nothing in front of them, so the kind byte may be
// written only once the verdict is known, and the input has to be read again from its start.
TEST(CompressFile, VerificationAcceptsOrFallsBackToKindZero) {
  const struct {
    const char* label;
    XorTransform::Fault fault;
    std::string output;
    int kind;
    Bytes stream;
  } cases[] = {
      {"restores exactly", XorTransform::kNone, "-> 5 (text) ", 4, {4, '#', 'A', 'B', 'C', 'D'}},
      {"a wrong byte",
       XorTransform::kWrongByte,
       "(stored without text coding: byte 1 did not restore) ",
       0,
       {0, 'a', 'b', 'c', 'd'}},
      {"data left unread",
       XorTransform::kTrailingByte,
       "(stored without text coding: not all of the coded text was used) ",
       0,
       {0, 'a', 'b', 'c', 'd'}},
      {"data missing",
       XorTransform::kMissingByte,
       "(stored without text coding: it restored only 3 bytes) ",
       0,
       {0, 'a', 'b', 'c', 'd'}},
  };
  for (const auto& c : cases) {
    Writing w;
    std::FILE* input = fileWith(bytesOf("abcd"));
    XorTransform t(&w.coder, c.fault);
    int kind = 4;
    ::testing::internal::CaptureStdout();
    t.compressFile(input, 4, kind);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output) << c.label;
    // compressFile changes the caller's kind on a fallback, so it agrees with the byte written to
    // the archive.
    EXPECT_EQ(kind, c.kind) << c.label;
    EXPECT_EQ(w.stream(), c.stream) << c.label;
    std::fclose(input);
  }
}

// What keepOutput was called with, and its answer.
struct KeepCall {
  int calls = 0;
  std::string input, output;  // both read from where compressFile left them
  int n = -1;
  long size = -1;
  int level = -1;
  bool answer = true;
};
// recordKeep is a plain function and cannot capture a test's locals, so its record lives at file
// level. The test must reset it before each case, or the calls and strings would add up.
KeepCall keepCall;

// Reads both files from where they stand, without a rewind, so the strings are complete only if
// compressFile rewound them first. It leaves both at their end; in the declined case compressFile
// must therefore go back to the start of the input before storing it.
bool recordKeep(std::FILE* input, int n, std::FILE* output, long size, int level) {
  ++keepCall.calls;
  for (int c; (c = std::getc(input)) != EOF;) keepCall.input.push_back(static_cast<char>(c));
  for (int c; (c = std::getc(output)) != EOF;) keepCall.output.push_back(static_cast<char>(c));
  keepCall.n = n;
  keepCall.size = size;
  keepCall.level = level;
  return keepCall.answer;
}

// keepOutput has the last word, but only on output that already verified. A refusal differs from a
// failed verification in being silent, though both store the file as kind 0.
TEST(CompressFile, KeepOutputDecidesAfterVerification) {
  const struct {
    const char* label;
    XorTransform::Fault fault;
    bool answer;
    int calls;
    std::string output;
    int kind;
    Bytes stream;
  } cases[] = {
      {"kept", XorTransform::kNone, true, 1, "-> 5 (text) ", 4, {4, '#', 'A', 'B', 'C', 'D'}},
      {"declined: the file as it is, silently", XorTransform::kNone, false, 1, "", 0, {0, 'a', 'b', 'c', 'd'}},
      {"not asked when verification fails",
       XorTransform::kWrongByte,
       true,
       0,
       "(stored without text coding: byte 1 did not restore) ",
       0,
       {0, 'a', 'b', 'c', 'd'}},
  };
  for (const auto& c : cases) {
    keepCall = KeepCall{};
    // Set after the reset above, which would otherwise put the answer back to true.
    keepCall.answer = c.answer;
    Writing w;
    std::FILE* input = fileWith(bytesOf("abcd"));
    XorTransform t(&w.coder, c.fault);
    t.keepOutput = recordKeep;
    int kind = 4;
    ::testing::internal::CaptureStdout();
    t.compressFile(input, 4, kind);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output) << c.label;
    EXPECT_EQ(kind, c.kind) << c.label;
    EXPECT_EQ(w.stream(), c.stream) << c.label;
    // Checked with ASSERT because the fields below mean something only if the call took place;
    // with no call they still hold their defaults of -1.
    ASSERT_EQ(keepCall.calls, c.calls) << c.label;
    if (c.calls) {
      // Both files rewound, with their sizes and the coder's level.
      EXPECT_EQ(keepCall.input, "abcd") << c.label;
      EXPECT_EQ(keepCall.output, "#ABCD") << c.label;
      EXPECT_EQ(keepCall.n, 4) << c.label;
      EXPECT_EQ(keepCall.size, 5) << c.label;
      EXPECT_EQ(keepCall.level, 0) << c.label;
    }
    std::fclose(input);
  }
}

// 0 is a multiple of 16384 too but must stay silent, so that small files show no progress. 1 << 30
// is 65536 * 16384 and checks a large index that still fits an int.
TEST(ShowProgress, OnlyPositiveMultiplesOf16384) {
  const struct {
    int i;
    std::string output;
  } cases[] = {{0, ""}, {1, ""}, {16383, ""}, {16384, progress(16384)}, {16385, ""}, {1 << 30, progress(1 << 30)}};
  for (const auto& c : cases) {
    ::testing::internal::CaptureStdout();
    reportProgress(&test::console(), c.i);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output) << c.i;
  }
}

}  // namespace
}  // namespace lomix
