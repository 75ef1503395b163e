// Whole-stream coding for tests, benchmarks and fuzzers: each call runs a
// fresh RunContext and ArithmeticCoder over an in-memory file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lomix {

// The coded stream of n stream bytes at `level` (0..9), including the flush
// byte: exactly what follows the byte 26 in an archive. Level 0 stores raw.
// listedBytes is the run's memory hint (RunContext): the program passes the
// archive list's total; the default keeps every level off huge pages, so that
// many small runs side by side (the tests) stay small in memory.
std::vector<std::uint8_t> encodeStream(const std::uint8_t* data, std::size_t n, int level,
                                       std::int64_t listedBytes = 0);

// Decodes n stream bytes from a coded stream (missing bytes read as 255).
std::vector<std::uint8_t> decodeStream(const std::uint8_t* coded, std::size_t codedSize, std::size_t n, int level,
                                       std::int64_t listedBytes = 0);

}  // namespace lomix
