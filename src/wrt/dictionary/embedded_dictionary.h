// The main dictionary carried inside the program (built from data/dictionary.dic).
#pragma once

#include <cstddef>

namespace lomix {

// The dictionary file's bytes, last byte first: element 0 is the file's last
// byte. kEmbeddedDictionarySize counts the file's bytes (the array has one
// trailing pad element).
extern const std::size_t kEmbeddedDictionarySize;
extern const unsigned char kEmbeddedDictionaryReversed[];

// File name under which the embedded dictionary is written at every start.
inline constexpr const char* kEmbeddedDictionaryFileName = "temp_VELD_dict1.dic";

}  // namespace lomix
