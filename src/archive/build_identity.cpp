// The program's identity: its version and the fingerprint of the dictionary
// built into it. xxHash is used header-only (XXH_INLINE_ALL), so liblomix.a
// needs no further library.
#include <cstdint>
#include <vector>

#include "lomix/lomix.h"
#include "wrt/dictionary/embedded_dictionary.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#ifndef LOMIX_VERSION
#error "LOMIX_VERSION must be defined by the build"
#endif

namespace lomix {

const char* versionText() { return LOMIX_VERSION; }

std::uint64_t builtInDictionaryFingerprint() {
  // The data are kept last byte first; the fingerprint is over the file's order.
  std::vector<unsigned char> bytes(kEmbeddedDictionarySize);
  for (std::size_t i = 0; i < kEmbeddedDictionarySize; ++i) {
    bytes[i] = kEmbeddedDictionaryReversed[kEmbeddedDictionarySize - 1 - i];
  }
  return XXH64(bytes.data(), bytes.size(), 0);
}

}  // namespace lomix
