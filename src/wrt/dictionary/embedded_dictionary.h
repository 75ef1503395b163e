// The main dictionary carried inside the program (built from data/dictionary.dic).
#pragma once

#include <cstddef>

#include "wrt/dictionary/dictionary_names.h"

namespace lomix {

// The dictionary file's bytes in file order. kEmbeddedDictionarySize counts
// them (the array has one trailing pad element).
extern const std::size_t kEmbeddedDictionarySize;
extern const unsigned char kEmbeddedDictionary[];

}  // namespace lomix
