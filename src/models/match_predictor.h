// Finds the most recent earlier place where the last bytes occurred (by a
// hash of them) and predicts that the byte which followed there follows
// again, with a strength growing with the match length. Adds two inputs.
#pragma once

#include <cstdint>

#include "modelling/aligned_array.h"
#include "modelling/logit_mixer.h"
#include "modelling/model_context.h"
#include "modelling/prefetch.h"

namespace lomix {

class MatchPredictor {
 public:
  // Table of 2^(16+level) history positions (0 = none).
  void create(ModelContext& run);

  // Once per bit after the coding state advanced.
  void predict(LogitMixer& mixer);

  // Asks for the table entry the next byte c1 would read (a speed hint).
  void prefetch(int c1) const {
    prefetchLine(table_.data() + hashAfter(c1));
  }

  int matchLength() const { return matchLength_; }
  int matchPtr() const { return matchPtr_; }
  std::uint32_t matchHash() const { return matchHash_; }

  static constexpr int kMaxLength = 2047;
  static constexpr int kInputs = 2;  // added per bit

 private:
  // The hash of the last bytes once c1 follows them.
  std::uint32_t hashAfter(int c1) const { return (matchHash_ * 7096u + static_cast<std::uint32_t>(c1) + 1u) & mask_; }

  ModelContext* run_ = nullptr;
  AlignedArray<std::uint32_t> table_;
  std::uint32_t mask_ = 0;
  std::uint32_t matchHash_ = 0;
  int matchPtr_ = 0;
  int matchLength_ = 0;
};

}  // namespace lomix
