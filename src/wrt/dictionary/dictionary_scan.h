// The scan for dictionary files: lists "temp_VELD_dict*.dic" in the
// dictionary directory, numbers the dictionaries in scan order, notes their
// letters and takes the first 250 words of each (with their forms in the
// other charsets) as probe words for the text test. Fills dictionaryNames,
// dictionaryCount, dictionaryLetter and probeWords of WrtState.
#pragma once

#include <cstdint>
#include <string>

#include "wrt/dictionary/wrt_state.h"

namespace lomix {

// Dictionary names: "temp_VELD_dict" + suffix + ".dic" (main) and
// "temp_VELD_dict_sh" + suffix + ".dic" (short).
inline constexpr const char* kDictionaryPattern = "temp_VELD_dict*.dic";
inline constexpr int kMainPrefixLength = 14;   // "temp_VELD_dict"
inline constexpr int kShortPrefixLength = 17;  // "temp_VELD_dict_sh"
inline constexpr int kDictionaryExtensionLength = 4;  // ".dic"
// Probe-word numbers of dictionary i lie in i * 1500 .. i * 1500 + 1499.
inline constexpr int kProbeNumbersPerDictionary = 1500;

// True when the (stored, lowered) name is a short dictionary's: its first 17
// bytes equal "temp_VELD_dict_sh" without regard to ASCII case.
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
