/*
 * Runs single WRT streams through the transform, using a dictionary of twenty words so that
 * expected bytes can be worked out by hand. Each run puts the stream in a temporary file, captures
 * standard output around the transform's lifetime and copies the results into a StreamRun before
 * the transform is gone. encodeAndDecode sets up the dictionary choice in the state itself, while
 * decodeStream sets only the observer, so its caller must have chosen the dictionary first.
 * testStream builds input for decodeStream from options and body bytes.
 */
#include "wrt/coder/wrt_stream_runs.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/test_support.h"
#include "transform/shown_operations.h"
#include "wrt/coder/wrt_stream_header.h"
#include "wrt/coder/wrt_transform.h"

namespace lomix::test {

namespace {

// Must keep the order of the dictionary file, because testCode turns a position here into a code:
// "the" at 0 gives 0x80, "with" at 19 gives 0x93.
const char* const kTestWords[kTestDictionaryWords] = {
    "the", "hello", "word", "world", "understand", "abcdefg", "cdefghij", "height", "and", "of",
    "to",  "in",    "is",   "it",    "that",       "was",     "for",      "on",     "are", "with"};

// Leaves the position at byte 0, ready for reading. The caller closes the file.
std::FILE* fileWith(const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::tmpfile();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

// Moves the file position, so a caller that reads the file again must rewind. A short read shrinks
// the result instead of leaving zero bytes at its end.
std::vector<std::uint8_t> contents(std::FILE* file, long size) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::rewind(file);
  const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
  bytes.resize(got);
  return bytes;
}

// n decodes, as the verification and the extraction make them.
void decodeInto(WrtTransform& transform, int n, StreamRun& run) {
  for (int i = 0; i < n; ++i) {
    // The result is an int so that -1 can be told from a byte; after the mask, -1 and a real 0xFF
    // look the same in `decoded`.
    const int c = transform.decode();
    run.decoded.push_back(static_cast<char>(c & 0xFF));
  }
  run.readCount = transform.readCount;
  run.failed = transform.failed();
}

}  // namespace

int testCode(const std::string& word) {
  for (int i = 0; i < kTestDictionaryWords; ++i)
    if (word == kTestWords[i]) return 0x80 + i;
  // Only marks the test as failed. The ASSERT macros need a void function, so the caller goes on
  // with code 0.
  ADD_FAILURE() << word << " is not in the test dictionary";
  return 0;
}

void chooseTestDictionary(WrtState& state) {
  state.dictionaryDirectory = testDataPath("wrt/coder") + "/";
  state.catalogue.dictionaryNames = {"temp_veld_dictt.dic"};  // lowered, as the scan stores it
  state.catalogue.dictionaryCount = 1;
  // Index 0 is the single name above, whose suffix "t" has length 1; -1 stands for no short
  // dictionary.
  state.choice.mainChoice = 0;
  state.choice.mainSuffixLength = 1;
  state.choice.shortChoice = -1;
  state.choice.shortSuffixLength = 0;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

StreamRun encodeAndDecode(WrtState& state, const std::string& text, std::uint32_t options) {
  state.observer = &console();
  chooseTestDictionary(state);
  state.choice.wrtOptions = options;
  state.choice.affixLengthFloor = 5;
  StreamRun run;
  std::FILE* input = fileWith(bytesOf(text));
  // Text still in the stdio buffer would otherwise land in the captured output.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  {
    WrtTransform transform(nullptr, state);
    transform.temporaryFile = std::tmpfile();
    std::FILE* stream = transform.temporaryFile;
    transform.encode(input, static_cast<int>(text.size()));
    // The position after encoding serves as the stream's length, so it is read before contents()
    // moves it.
    const long size = std::ftell(stream);
    run.stream = contents(stream, size);
    std::rewind(stream);
    decodeInto(transform, static_cast<int>(text.size()), run);
    std::fclose(stream);
  }
  std::fflush(stdout);
  run.out = testing::internal::GetCapturedStdout();
  std::fclose(input);
  // With the layout of testStream, byte 7 is the short suffix length and the main suffix length
  // follows that suffix. Lengths 0 and 1 give a header of 9 + 0 + 1 = 10 bytes, and with the four
  // trailer bytes the minimum is 14.
  if (run.stream.size() >= 14) {
    const std::size_t header = 9 + run.stream[7] + run.stream[8 + run.stream[7]];
    // Keeps the start of the body from passing its end when the lengths add up to more than the
    // stream holds.
    if (header + 4 <= run.stream.size())
      run.body.assign(run.stream.begin() + static_cast<long>(header), run.stream.end() - 4);
  }
  return run;
}

StreamRun decodeStream(WrtState& state, const std::vector<std::uint8_t>& stream, int n) {
  state.observer = &console();
  StreamRun run;
  run.stream = stream;
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  {
    WrtTransform transform(nullptr, state);
    transform.temporaryFile = fileWith(stream);
    std::FILE* file = transform.temporaryFile;
    decodeInto(transform, n, run);
    std::fclose(file);
  }
  std::fflush(stdout);
  run.out = testing::internal::GetCapturedStdout();
  return run;
}

std::vector<std::uint8_t> testStream(std::uint32_t options, const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> stream = {0,
                                      0,
                                      0,
                                      0,
                                      static_cast<std::uint8_t>(optionByte1(options, kHeaderLowBits)),
                                      static_cast<std::uint8_t>(optionByte2(options))};
  // Charset 0, no short dictionary, main suffix "t".
  if (options & kUseDictionary)
    for (int field : {0, 0, 1, int{'t'}}) stream.push_back(static_cast<std::uint8_t>(field));
  for (std::uint8_t b : body) stream.push_back(b);
  for (int i = 0; i < 4; ++i) stream.push_back(0);
  const std::uint32_t length = static_cast<std::uint32_t>(stream.size());
  // Big-endian, and counting the whole stream with these four bytes: header 10, body 3 and trailer
  // 4 give 17, stored as 00 00 00 11.
  for (int i = 0; i < 4; ++i) stream[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  return stream;
}

}  // namespace lomix::test
