// Writes the embedded main dictionary to disk at the start of a run, where
// the WRT transform looks for its dictionaries.
#pragma once

#include <string>

namespace lomix {

// Writes the embedded dictionary under kEmbeddedDictionaryFileName in
// `directory` ("" = the current directory; otherwise ending in '/'),
// replacing any file (or link) of that name in one step. Returns false when
// it could not be written; the run takes no action on that.
bool writeEmbeddedDictionary(const std::string& directory);

}  // namespace lomix
