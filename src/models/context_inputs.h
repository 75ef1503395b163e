// Mixer inputs a HashedContextMap adds per context and bit, by checksum mode:
// the run input, the state's logit, (indexed only) 2*p8-255, and three that
// are non-zero only for one-sided histories. HashedContextMap's
// inputsPerContext() gives the same at run time (the model tests check that
// they agree); the models' input counts are built from these.
#pragma once

namespace lomix {

inline constexpr int kIndexedContextInputs = 6;
inline constexpr int kPlainContextInputs = 5;

}  // namespace lomix
