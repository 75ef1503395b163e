// Accounts for the model memory of one run: the bytes currently held and the
// largest total seen (printed as the statistics line's "Kb"). The counters are
// 64-bit because the tables of the highest levels pass 2^31 bytes together.
// It also carries the run's choice of backing for large tables: with huge
// pages, tables of 2 MiB or more that are looked up at random ask the kernel
// for 2 MiB pages (fewer TLB misses; the whole table becomes resident early).
// The counted bytes never depend on that choice.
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

  void setHugePages(bool on) { hugePages_ = on; }
  bool hugePages() const { return hugePages_; }

 private:
  std::int64_t total_ = 0;
  std::int64_t peak_ = 0;
  bool hugePages_ = false;
};

}  // namespace lomix
