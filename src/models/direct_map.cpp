/*
 * Allocates the table at even odds and makes entry 0 the first one trained.
 */
#include "models/direct_map.h"

namespace lomix {

void DirectMap::create(MemoryMeter& meter, std::uint32_t entries) {
  table_.create(meter, entries);
  entries_ = entries;
  for (std::uint32_t i = 0; i < entries; ++i) table_[i] = 32768;
  base_ = 0;
  current_ = 0;
}

}  // namespace lomix
