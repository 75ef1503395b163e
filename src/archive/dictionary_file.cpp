#include "archive/dictionary_file.h"

#include <cstdio>

#include "platform/atomic_file.h"
#include "wrt/dictionary/dictionary_names.h"
#include "wrt/dictionary/embedded_dictionary.h"

namespace lomix {

bool writeEmbeddedDictionary(const std::string& directory) {
  return platform::replaceFileAtomically(dictionaryBase(directory) + kEmbeddedDictionaryFileName, [](std::FILE* file) {
    return std::fwrite(kEmbeddedDictionary, 1, kEmbeddedDictionarySize, file) == kEmbeddedDictionarySize;
  });
}

}  // namespace lomix
