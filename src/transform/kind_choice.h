// Whether a file keeps its verified WRT stream or is coded as it is.
//
// WRT pays on text whose words the dictionary knows; on other scripts,
// binaries and dense data the stream grows (bytes behind escape marks) and
// the engine codes the longer stream worse than the file itself. Coding both
// with the engine would double the run's time, so the two are compared with a
// small order-2 model instead, whose cost ratio tracks the engine's closely
// enough to pick the smaller kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace lomix {

// The cost of coding a byte sequence with an adaptive bitwise order-2 model,
// in 1/256 bits.
class OrderTwoCost {
 public:
  OrderTwoCost();
  void add(const std::uint8_t* bytes, std::size_t count);
  std::uint64_t total() const { return total_; }

 private:
  std::vector<std::uint16_t> probabilities_;
  std::uint32_t lastTwo_ = 0;
  std::uint64_t total_ = 0;
};

// Reads `input` (n bytes) and `stream` (streamSize bytes) from their current
// positions and tells whether the stream is expected to code smaller than the
// input at `level`: at level 0 when it is shorter; at levels 1-9 when the
// order-2 model codes it in at most 93.5% of the input's cost. Both files are
// left at arbitrary positions.
bool wrtCodesSmaller(std::FILE* input, int n, std::FILE* stream, long streamSize, int level);

}  // namespace lomix
