#include "wrt/dictionary/wrt_state.h"

namespace lomix {

WrtState::WrtState() : wordHashTable(std::size_t{1} << kWordHashBits, 0) {}

}  // namespace lomix
