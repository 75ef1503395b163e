#include "wrt/dictionary/wrt_state.h"

namespace lomix {

WrtState::WrtState()
    : wordHashTable(std::size_t{1} << kWordHashBits, 0) {}

}  // namespace lomix

namespace lomix {

std::int64_t WrtState::dictionaryBytes() const {
  return static_cast<std::int64_t>(wordStore.capacity() + wordLength.capacity() +
                                   sizeof(std::int32_t) * (wordText.capacity() + wordHashTable.capacity()));
}

}  // namespace lomix
