// Writes the embedded main dictionary to disk when a run asks for it (for
// other programs of the format; lomix serves it from memory).
#pragma once

#include <string>

#include "lomix/lomix.h"

namespace lomix {

// Writes the embedded dictionary under kEmbeddedDictionaryFileName in
// `directory` ("" = the current directory; otherwise ending in '/'),
// replacing any file (or link) of that name in one step. Returns false when
// it could not be written, after reporting the system's reason to
// `observer` (when given).
bool writeEmbeddedDictionary(const std::string& directory, Observer* observer = nullptr);

}  // namespace lomix
