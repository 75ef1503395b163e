// Gated linear mixing in the logit domain. Models add 16-bit inputs; for each
// selector a weight set chosen by a small context forms a dot product, and a
// second mixer of one weight set combines those results into the final
// 12-bit probability. After each bit every used weight set is trained toward
// the bit. Per bit: update(bit), the models' add() and select() calls, mix(bit).
#pragma once

#include <cstdint>
#include <memory>

#include "modelling/aligned_array.h"
#include "modelling/bits.h"
#include "modelling/mixer_kernels.h"

namespace lomix {

class LogitMixer {
 public:
  static constexpr int kMaxSelectors = 8;

  // inputs is rounded up to a multiple of 8; selectors is at most
  // kMaxSelectors (more throw std::invalid_argument); every weight starts at
  // initialWeight, every output at 2048. With selectors > 1 a second layer
  // (selectors inputs, one set, one selector, weights 32767) is created.
  void create(MemoryMeter& meter, int inputs, int weightSets, int selectors, int initialWeight);

  // Adds one input, kept to 16 bits.
  void add(int x) { inputs_[inputCount_++] = toInt16(x); }

  // Room for n more inputs, written by the caller (values within 16 bits).
  std::int16_t* appendInputs(int n) {
    std::int16_t* p = inputs_.data() + inputCount_;
    inputCount_ += n;
    return p;
  }

  // Chooses weight set selectorBase + cx for the next selector; the caller
  // keeps cx below range, so each selector owns its own block of sets.
  void select(int cx, int range) {
    selected_[selectedCount_++] = selectorBase_ + cx;
    selectorBase_ += range;
  }

  // Trains the sets used for the previous bit (codedBit is that bit) and
  // starts a new bit.
  void update(int codedBit);

  // The probability of a 1 for the current bit. codedBit is the previous bit,
  // with which the second layer is trained first.
  int mix(int codedBit);

  int inputCount() const { return inputCount_; }
  int capacity() const { return capacity_; }
  int weightSets() const { return weightSets_; }
  std::int16_t& input(int i) { return inputs_[i]; }
  std::int16_t* weights(int set) { return &weights_[static_cast<std::size_t>(set) * capacity_]; }
  int output(int i) const { return outputs_[i]; }
  int selected(int i) const { return selected_[i]; }
  LogitMixer* secondLayer() { return final_.get(); }
  // For tests and benchmarks: the kernel variant (all give equal integers).
  void setKernels(const MixerKernels& kernels);

 private:
  int capacity_ = 0;  // inputs per weight set: those asked for, rounded up to a multiple of 8
  int weightSets_ = 0;
  int selectors_ = 0;  // weight sets chosen per bit
  AlignedArray<std::int16_t> inputs_;
  AlignedArray<std::int16_t> weights_;
  AlignedArray<std::int32_t> selected_;
  int selectedCount_ = 0;
  int selectorBase_ = 0;
  AlignedArray<std::int32_t> outputs_;
  std::unique_ptr<LogitMixer> final_;
  int inputCount_ = 0;
  int lastOutput_ = 0;
  const MixerKernels* kernels_ = nullptr;
};

}  // namespace lomix
