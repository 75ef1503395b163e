#include "wrt/dictionary/wrt_state.h"

namespace lomix {

LoadedDictionaries::LoadedDictionaries() : wordHashTable(std::size_t{1} << kWordHashBits, 0) {}

std::int64_t LoadedDictionaries::bytes() const {
  return static_cast<std::int64_t>(wordStore.capacity() + wordLength.capacity() +
                                   sizeof(std::int32_t) * (wordText.capacity() + wordHashTable.capacity()));
}

}  // namespace lomix
