/*
 * Starts every context's curve as the logistic function itself, so an untrained read returns about
 * the probability whose logit it was given.
 */
#include "modelling/sse_map.h"

#include "modelling/numeric_tables.h"

namespace lomix {

void SseMap::create(MemoryMeter& meter, int contexts) {
  contexts_ = contexts;
  index_ = 0;
  entries_.create(meter, static_cast<std::size_t>(contexts) * 33);
  std::uint16_t curve[33];
  // The end points -2048 and 2048 clamp to 0 and 4095 * 16 = 65520, which still fits 16 bits.
  for (int j = 0; j < 33; ++j) curve[j] = static_cast<std::uint16_t>(logistic((j - 16) * 128) * 16);
  for (int c = 0; c < contexts; ++c) {
    for (int j = 0; j < 33; ++j) entries_[static_cast<std::size_t>(c) * 33 + j] = curve[j];
  }
}

}  // namespace lomix
