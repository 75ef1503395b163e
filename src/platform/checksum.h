// Checksums of file contents and of archive parts: XXH3 with 64 bits, from
// the system's xxHash library, fed in any pieces.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lomix::platform {

class Checksum {
 public:
  Checksum();
  ~Checksum();
  Checksum(const Checksum&) = delete;
  Checksum& operator=(const Checksum&) = delete;

  void reset();
  void add(int byte) {
    buffer_[used_++] = static_cast<unsigned char>(byte);
    if (used_ == sizeof buffer_) drain();
  }
  void add(const void* data, std::size_t n);
  // The checksum of everything added since the last reset.
  std::uint64_t value();

 private:
  void drain();
  void* state_;
  unsigned char buffer_[4096];
  std::size_t used_ = 0;
};

// The checksum of one block of bytes.
std::uint64_t checksumOf(const void* data, std::size_t n);

}  // namespace lomix::platform
