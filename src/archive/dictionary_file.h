// Writes the embedded main dictionary to disk at the start of a run, where
// the WRT transform looks for its dictionaries.
#pragma once

#include <string>

namespace lomix {

// Path of a dictionary file: directory + "./" + name ("" = current directory;
// a non-empty directory ends in '/').
std::string dictionaryPath(const std::string& directory, const std::string& fileName);

// Writes the embedded dictionary as "temp_VELD_dict1.dic" in `directory`,
// replacing any file (or link) of that name in one step. Returns false when
// it could not be written; the run takes no action on that.
bool writeEmbeddedDictionary(const std::string& directory);

}  // namespace lomix
