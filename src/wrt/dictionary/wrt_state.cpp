/*
 * Gives the word hash table its 2^21 zeroed slots, none filled.
 */
#include "wrt/dictionary/wrt_state.h"

#include "platform/platform.h"

namespace lomix {

WrtState::WrtState()
    : dictionaryDirectory(platform::programDirectory()),
      wordHashTable(std::size_t{1} << kWordHashBits, 0) {}

}  // namespace lomix
