#include "wrt/dictionary/wrt_state.h"

#include "platform/reduced_tables.h"

namespace lomix {

// The test-only table shift (platform/reduced_tables.h) takes up to 8 bits
// off: 2^13 slots, enough for the fuzz targets' small dictionaries (a word
// whose three slots are taken gets no number, as in a full table).
LoadedDictionaries::LoadedDictionaries()
    : wordHashTable(std::size_t{1} << (kWordHashBits - std::min(internal::reducedTableShift(), 8)), 0) {}

std::int64_t LoadedDictionaries::bytes() const {
  return static_cast<std::int64_t>(wordStore.capacity() + wordLength.capacity() +
                                   sizeof(std::int32_t) * (wordText.capacity() + wordHashTable.capacity()));
}

}  // namespace lomix
