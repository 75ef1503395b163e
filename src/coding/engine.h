// Whole-stream coding for tests, benchmarks and fuzzers: each call runs a
// fresh RunContext and ArithmeticCoder over an in-memory file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lomix {

// The coded stream of n stream bytes at `level` (0..9), including the flush
// byte: exactly what follows the byte 26 in an archive. Level 0 stores raw.
std::vector<std::uint8_t> encodeStream(const std::uint8_t* data, std::size_t n, int level);

// Decodes n stream bytes from a coded stream (missing bytes read as 255).
std::vector<std::uint8_t> decodeStream(const std::uint8_t* coded, std::size_t codedSize, std::size_t n,
                                       int level);

}  // namespace lomix
