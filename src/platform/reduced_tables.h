// Test-only: smaller tables for the fuzz targets. A fuzzer runs thousands of
// inputs a second only if a run does not build and clear the full model
// tables and the dictionary's word hash table for every input. The shift set
// here divides the model table sizes by 2^shift (down to a floor), divides
// the bit predictor's SSE contexts the same way, and keeps the tables off huge
// pages; the word hash table loses up to 8 bits. Encoding
// and decoding in the same process use the same sizes, so streams still round
// trip, but the coded bytes are not those of the archive format. Normal runs
// never set it: it is 0 unless the fuzz harness (or a test replaying its
// findings) calls setReducedTableShift.
#pragma once

namespace lomix::internal {

inline constexpr int kMaxReducedTableShift = 16;

// 0 (the default) is the archive format's sizes; 1..kMaxReducedTableShift
// shrink the tables of every run created afterwards.
void setReducedTableShift(int shift);
int reducedTableShift();

}  // namespace lomix::internal
