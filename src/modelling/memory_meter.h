// Accounts for the model memory of one run: the bytes currently held and the
// largest total seen (printed as the statistics line's "Kb"). The counters are
// 64-bit because the tables of the highest levels pass 2^31 bytes together.
#pragma once

#include <cstdint>

namespace lomix {

class MemoryMeter {
 public:
  void add(std::int64_t bytes) {
    total_ += bytes;
    if (total_ > peak_) peak_ = total_;
  }
  std::int64_t total() const { return total_; }
  std::int64_t peak() const { return peak_; }

 private:
  std::int64_t total_ = 0;
  std::int64_t peak_ = 0;
};

}  // namespace lomix
