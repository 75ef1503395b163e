#include "archive/dictionary_file.h"

#include <cstdio>
#include <vector>

#include "platform/atomic_file.h"
#include "wrt/dictionary/embedded_dictionary.h"

namespace lomix {

std::string dictionaryPath(const std::string& directory, const std::string& fileName) {
  return directory + "./" + fileName;
}

bool writeEmbeddedDictionary(const std::string& directory) {
  return platform::replaceFileAtomically(
      dictionaryPath(directory, kEmbeddedDictionaryFileName), [](std::FILE* file) {
        // The data are stored last byte first: write from the last element down.
        std::vector<unsigned char> bytes(kEmbeddedDictionarySize);
        for (std::size_t i = 0; i < kEmbeddedDictionarySize; ++i) {
          bytes[i] = kEmbeddedDictionaryReversed[kEmbeddedDictionarySize - 1 - i];
        }
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
      });
}

}  // namespace lomix
