/*
 * Feeds bytes and blocks to one XXH3 state, collecting single bytes in a buffer that drain empties
 * when it is full, before a block and before a digest.
 */
#include "platform/checksum.h"

#include <new>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace lomix::platform {

Checksum::Checksum() : state_(XXH3_createState()) {
  if (!state_) throw std::bad_alloc();
  reset();
}

Checksum::~Checksum() { XXH3_freeState(static_cast<XXH3_state_t*>(state_)); }

void Checksum::reset() {
  used_ = 0;
  XXH3_64bits_reset(static_cast<XXH3_state_t*>(state_));
}

void Checksum::drain() {
  XXH3_64bits_update(static_cast<XXH3_state_t*>(state_), buffer_, used_);
  used_ = 0;
}

void Checksum::add(const void* data, std::size_t n) {
  // Buffered bytes came earlier, so they must be hashed before this block.
  drain();
  XXH3_64bits_update(static_cast<XXH3_state_t*>(state_), data, n);
}

std::uint64_t Checksum::value() {
  drain();
  // The digest leaves the state unchanged, so more data may follow.
  return XXH3_64bits_digest(static_cast<XXH3_state_t*>(state_));
}

std::uint64_t checksumOf(const void* data, std::size_t n) { return XXH3_64bits(data, n); }

}  // namespace lomix::platform
