// A zero-filled heap array whose bytes are counted in a MemoryMeter. The
// counted size is n*sizeof(T) plus `countedPadding`; that count is part of the
// statistics output, so it stays the same whatever the storage really takes.
// The data always start on a 64-byte boundary (one cache line), and `spare`
// extra elements may be asked for, readable and writable past the end,
// zero-filled and not counted. When the meter asks for huge pages, storage of
// 2 MiB or more that is looked up at random is mapped on a 2 MiB boundary and
// marked for huge pages; if the mapping or the advice fails it is an ordinary
// allocation. Storage used in order stays on small pages: it gains nothing
// from them, and only the pages it touches become resident. A failed
// allocation throws std::bad_alloc.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "modelling/memory_meter.h"

namespace lomix {

// How a table is used, which decides whether huge pages may back it.
enum class TableAccess { kRandom, kSequential };

template <typename T>
class AlignedArray {
 public:
  AlignedArray() = default;
  ~AlignedArray() { release(); }
  AlignedArray(const AlignedArray&) = delete;
  AlignedArray& operator=(const AlignedArray&) = delete;

  // Replaces any earlier storage. n = 0 leaves no storage and a null pointer.
  void create(MemoryMeter& meter, std::size_t n, std::size_t spare = 0, std::size_t countedPadding = 0,
              TableAccess access = TableAccess::kRandom) {
    release();
    if (n == 0) return;
    const std::int64_t counted = static_cast<std::int64_t>(n * sizeof(T) + countedPadding);
    meter.add(counted);  // counted before the attempt, as the statistics expect
    meter_ = &meter;
    counted_ = counted;
    constexpr std::size_t kLine = 64;
    if (n + spare > (SIZE_MAX - 2 * kHugePage) / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = (n + spare) * sizeof(T);
    if (meter.hugePages() && access == TableAccess::kRandom && bytes >= kHugePage && mapHuge(bytes)) {
      size_ = n;
      return;
    }
    raw_ = std::calloc(bytes + kLine, 1);
    if (raw_ == nullptr) throw std::bad_alloc();
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(raw_);
    data_ = reinterpret_cast<T*>((address + kLine - 1) & ~static_cast<std::uintptr_t>(kLine - 1));
    size_ = n;
  }

  void release() {
    if (meter_ != nullptr) meter_->add(-counted_);
    if (mapped_ != 0) {
      munmap(data_, mapped_);
    } else {
      std::free(raw_);
    }
    raw_ = nullptr;
    data_ = nullptr;
    mapped_ = 0;
    meter_ = nullptr;
    counted_ = 0;
    size_ = 0;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  // Whether the storage is a 2 MiB-aligned mapping advised for huge pages.
  bool onHugePages() const { return mapped_ != 0; }

 private:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;

  // Maps whole huge pages on a huge-page boundary (anonymous memory reads as
  // zero); false, with nothing held, when any step fails.
  bool mapHuge(std::size_t bytes) {
    const std::size_t length = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* p = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~static_cast<std::uintptr_t>(kHugePage - 1);
    // Give back the unaligned head and the tail beyond the table.
    if (aligned > start) munmap(p, aligned - start);
    const std::size_t tail = kHugePage - (aligned - start);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* table = reinterpret_cast<void*>(aligned);
    if (madvise(table, length, MADV_HUGEPAGE) != 0) {
      munmap(table, length);
      return false;
    }
    data_ = static_cast<T*>(table);
    mapped_ = length;
    return true;
  }

  void* raw_ = nullptr;
  T* data_ = nullptr;
  std::size_t mapped_ = 0;  // bytes mapped for huge pages, 0 for heap storage
  std::size_t size_ = 0;
  MemoryMeter* meter_ = nullptr;
  std::int64_t counted_ = 0;
};

}  // namespace lomix
