/*
 * Writes the built-in dictionary out as a file through an atomic replace and reports a failure to
 * the observer.
 */
#include "archive/dictionary_file.h"

#include <cerrno>
#include <cstdio>

#include "platform/atomic_file.h"
#include "report/report.h"
#include "wrt/dictionary/dictionary_names.h"
#include "wrt/dictionary/embedded_dictionary.h"

namespace lomix {

bool writeEmbeddedDictionary(const std::string& directory, Observer* observer) {
  const std::string path = dictionaryBase(directory) + kEmbeddedDictionaryFileName;
  const bool written = platform::replaceFileAtomically(path, [](std::FILE* file) {
    // A short write, such as on a full disk, makes the callback return false.
    return std::fwrite(kEmbeddedDictionary, 1, kEmbeddedDictionarySize, file) == kEmbeddedDictionarySize;
  });
  if (!written) reportSystemError(observer, NoticeCode::SystemError, path, errno);
  return written;
}

}  // namespace lomix
