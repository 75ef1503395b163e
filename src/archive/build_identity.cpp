// The program's identity: its version and the fingerprint of the dictionary
// built into it. xxHash is used header-only (XXH_INLINE_ALL), so liblomix.a
// needs no further library.
#include <cstdint>

#include "lomix/lomix.h"
#include "wrt/dictionary/embedded_dictionary.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#ifndef LOMIX_VERSION
#error "LOMIX_VERSION must be defined by the build"
#endif

namespace lomix {

const char* versionText() { return LOMIX_VERSION; }

std::uint64_t builtInDictionaryFingerprint() { return XXH64(kEmbeddedDictionary, kEmbeddedDictionarySize, 0); }

}  // namespace lomix
