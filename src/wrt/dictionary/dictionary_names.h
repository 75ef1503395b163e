// The names of dictionary files: main dictionaries are kMainDictionaryPrefix
// + suffix + ".dic", short ones kShortDictionaryPrefix + suffix + ".dic"
// (the short prefix is the main prefix followed by "_sh", so the scan finds
// both with one pattern). A WRT stream names its dictionaries by suffix.
#pragma once

#include <string>
#include <string_view>

namespace lomix {

inline constexpr std::string_view kShortDictionaryPrefix = "temp_VELD_dict_sh";
inline constexpr std::string_view kMainDictionaryPrefix =
    kShortDictionaryPrefix.substr(0, kShortDictionaryPrefix.size() - 3);
inline constexpr std::string_view kDictionaryExtension = ".dic";
static_assert(kShortDictionaryPrefix.substr(kMainDictionaryPrefix.size()) == "_sh");

inline constexpr int kMainPrefixLength = static_cast<int>(kMainDictionaryPrefix.size());
inline constexpr int kShortPrefixLength = static_cast<int>(kShortDictionaryPrefix.size());
inline constexpr int kDictionaryExtensionLength = static_cast<int>(kDictionaryExtension.size());
static_assert(kMainPrefixLength == 14 && kShortPrefixLength == 17 && kDictionaryExtensionLength == 4);

// The name of the dictionary with this prefix and suffix.
inline std::string dictionaryFileName(std::string_view prefix, std::string_view suffix) {
  std::string name(prefix);
  name.append(suffix);
  name.append(kDictionaryExtension);
  return name;
}

// The shell pattern of every dictionary's name, main or short.
inline std::string dictionaryPattern() { return dictionaryFileName(kMainDictionaryPrefix, "*"); }

// Directory prefix of every dictionary path: `directory` ("" for the current
// directory, otherwise ending in '/') + "./".
inline std::string dictionaryBase(const std::string& directory) { return directory + "./"; }

// The suffix of the embedded main dictionary; the run writes it out under
// its name in the dictionary directory.
inline constexpr std::string_view kEmbeddedDictionarySuffix = "1";
inline const std::string kEmbeddedDictionaryFileName =
    dictionaryFileName(kMainDictionaryPrefix, kEmbeddedDictionarySuffix);

}  // namespace lomix
