// The scan for dictionary files: lists the dictionaries (dictionary_names.h)
// of the dictionary directory, numbers the dictionaries in scan order, notes their
// letters and takes the first 250 words of each (with their forms in the
// other charsets) as probe words for the text test. Fills dictionaryNames,
// dictionaryCount, dictionaryLetter and probeWords of the catalogue.
#pragma once

#include <cstdint>
#include <string>

#include "wrt/dictionary/dictionary_names.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix {

// Probe-word numbers of dictionary i lie in i * 1500 .. i * 1500 + 1499.
inline constexpr int kProbeNumbersPerDictionary = 1500;

// True when the (stored, lowered) name is a short dictionary's: it begins
// with kShortDictionaryPrefix without regard to ASCII case.
bool isShortDictionaryName(const std::string& name);

// Rebuilds the list of dictionaries from the files in `directory` (a prefix
// such as dictionaryBase(), ending in '/'); also clears chosenHits. Files
// that cannot be opened, files past the 255th, names whose path would not
// fit and files with a charset line over 255 letters get no index (the last
// three with a message on standard output).
void scanDictionaries(WrtState& state, const std::string& directory);

// Inserts `word` into probeWords with the number `counter`, then increments it.
void addProbeWord(WrtState& state, const std::string& word, std::int32_t& counter);

}  // namespace lomix
