// Helpers of the WRT tests that work on single streams: encode a text with
// given options and the small test dictionary (as the create flow's
// verification would, without the text test), and decode a hand-made stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wrt/dictionary/wrt_state.h"

namespace lomix::test {

// The test dictionary tests/data/wrt/coder/temp_VELD_dictt.dic (suffix "t"):
// the, hello, word, world, understand, abcdefg, cdefghij, height, and, ...
// numbered from 1. With its empty charset lines word n has the one-byte code
// 0x7F + n (n <= 80).
inline constexpr int kTestDictionaryWords = 20;
int testCode(const std::string& word);

// Makes `state` use the test dictionary as the text test would have chosen it.
void chooseTestDictionary(WrtState& state);

struct StreamRun {
  std::vector<std::uint8_t> stream;  // the whole WRT stream
  std::vector<std::uint8_t> body;    // its body (header and trailer removed)
  std::string decoded;               // n decodes of the stream (-1 shown as '\xFF')
  int readCount = 0;                 // bytes the decodes took
  bool failed = false;               // the transform's failed()
  std::string out;                   // standard output of encode and decode
};

// Encodes `text` with `options` into a WRT stream, then decodes it.
StreamRun encodeAndDecode(WrtState& state, const std::string& text, std::uint32_t options);

// Decodes a stream `n` times from a temporary file.
StreamRun decodeStream(WrtState& state, const std::vector<std::uint8_t>& stream, int n);

// A stream of the test dictionary's header (charset 0, no short dictionary,
// main suffix "t"), `body` and a zero trailer, with a correct length.
std::vector<std::uint8_t> testStream(std::uint32_t options, const std::vector<std::uint8_t>& body);

std::vector<std::uint8_t> bytesOf(const std::string& text);

}  // namespace lomix::test
