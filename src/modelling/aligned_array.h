// A zero-filled heap array whose bytes are counted in a MemoryMeter. The
// counted size is n*sizeof(T), plus Alignment when Alignment > 1; that count
// is part of the statistics output, so it stays the same whatever the storage
// really takes. The data always start on a 64-byte boundary (one cache line),
// and `spare` extra elements may be asked for, readable and writable past the
// end, zero-filled and not counted. A failed allocation throws std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "modelling/memory_meter.h"

namespace lomix {

template <typename T, std::size_t Alignment>
class AlignedArray {
 public:
  AlignedArray() = default;
  ~AlignedArray() { release(); }
  AlignedArray(const AlignedArray&) = delete;
  AlignedArray& operator=(const AlignedArray&) = delete;

  // Replaces any earlier storage. n = 0 leaves no storage and a null pointer.
  void create(MemoryMeter& meter, std::size_t n, std::size_t spare = 0) {
    release();
    if (n == 0) return;
    const std::int64_t counted =
        static_cast<std::int64_t>(n * sizeof(T)) + (Alignment > 1 ? static_cast<std::int64_t>(Alignment) : 0);
    meter.add(counted);  // counted before the attempt, as the statistics expect
    meter_ = &meter;
    counted_ = counted;
    constexpr std::size_t kLine = 64;
    if (n + spare > (SIZE_MAX - kLine) / sizeof(T)) throw std::bad_alloc();
    raw_ = std::calloc((n + spare) * sizeof(T) + kLine, 1);
    if (raw_ == nullptr) throw std::bad_alloc();
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(raw_);
    data_ = reinterpret_cast<T*>((address + kLine - 1) & ~static_cast<std::uintptr_t>(kLine - 1));
    size_ = n;
  }

  void release() {
    if (meter_ != nullptr) meter_->add(-counted_);
    std::free(raw_);
    raw_ = nullptr;
    data_ = nullptr;
    meter_ = nullptr;
    counted_ = 0;
    size_ = 0;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  void* raw_ = nullptr;
  T* data_ = nullptr;
  std::size_t size_ = 0;
  MemoryMeter* meter_ = nullptr;
  std::int64_t counted_ = 0;
};

}  // namespace lomix
