#include "modelling/state_inputs.h"

#include "modelling/history_state.h"

namespace lomix {
namespace state_inputs {

ClassTable::ClassTable() {
  for (int s = 0; s < 256; ++s) {
    const int z0 = HistoryStateTable::zeros(s) == 0 ? 1 : 0;
    const int z1 = HistoryStateTable::ones(s) == 0 ? 1 : 0;
    value[s] = static_cast<std::uint8_t>(z0 + 2 * z1);
  }
}
const ClassTable kClasses;

namespace {
// The lanes of class z0 + 2*z1: d = z0 - z1, a = z0 + z1, b = 255*z1, c = 255*z0.
constexpr Lanes lanesOf(int z0, int z1, bool indexed) {
  Lanes l{};
  const int d = z0 - z1, a = z0 + z1, b = 255 * z1, c = 255 * z0;
  int j = 0;
  l.multiply[j] = 1;  // the run input
  ++j;
  l.multiply[j] = 1;  // st
  ++j;
  if (indexed) {
    l.multiply[j] = 2;  // 2*p8 - 255
    l.add[j] = -255;
    ++j;
  }
  l.multiply[j] = static_cast<std::int16_t>(d);  // d*st
  ++j;
  l.multiply[j] = static_cast<std::int16_t>(a);  // a*p8 - b
  l.add[j] = static_cast<std::int16_t>(-b);
  ++j;
  l.multiply[j] = static_cast<std::int16_t>(-a);  // c - a*p8
  l.add[j] = static_cast<std::int16_t>(c);
  return l;
}
}  // namespace

const Lanes kIndexed[4] = {lanesOf(0, 0, true), lanesOf(1, 0, true), lanesOf(0, 1, true), lanesOf(1, 1, true)};
const Lanes kPlain[4] = {lanesOf(0, 0, false), lanesOf(1, 0, false), lanesOf(0, 1, false), lanesOf(1, 1, false)};

}  // namespace state_inputs
}  // namespace lomix
