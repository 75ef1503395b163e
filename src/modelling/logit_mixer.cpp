/*
 * Turns the models' inputs into a probability through one or two layers of dot products, and
 * trains the weights by each output's error. With more than one selector, every chosen weight set
 * gives one result, and these become the inputs of final_. update() trains the first layer, but
 * final_ is trained at the start of mix(), so both calls need the same coded bit.
 */
#include "modelling/logit_mixer.h"

#include <stdexcept>

#include "modelling/numeric_tables.h"

namespace lomix {

void LogitMixer::create(MemoryMeter& meter, int inputs, int weightSets, int selectors, int initialWeight) {
  if (selectors > kMaxSelectors) throw std::invalid_argument("too many mixer selectors");
  // 9 inputs give 16; mix() pads to the same multiple, so padding stays within a row.
  capacity_ = (inputs + 7) & ~7;
  weightSets_ = weightSets;
  selectors_ = selectors;
  kernels_ = &bestMixerKernels();
  // 8 spare inputs: writers of a few inputs may store a whole vector (see state_inputs.h).
  inputs_.create(meter, static_cast<std::size_t>(capacity_), 8, 16);
  weights_.create(meter, static_cast<std::size_t>(capacity_) * static_cast<std::size_t>(weightSets), 0, 16);
  selected_.create(meter, static_cast<std::size_t>(selectors));
  outputs_.create(meter, static_cast<std::size_t>(selectors));
  const std::size_t weightCount = static_cast<std::size_t>(capacity_) * static_cast<std::size_t>(weightSets);
  for (std::size_t i = 0; i < weightCount; ++i) weights_[i] = static_cast<std::int16_t>(initialWeight);
  for (int i = 0; i < selectors; ++i) outputs_[i] = 2048;
  selectedCount_ = 0;
  selectorBase_ = 0;
  inputCount_ = 0;
  lastOutput_ = 0;
  if (selectors > 1) {
    final_ = std::make_unique<LogitMixer>();
    // One selector here, so the recursion ends at this layer.
    final_->create(meter, selectors, 1, 1, 32767);
  }
}

void LogitMixer::setKernels(const MixerKernels& kernels) {
  kernels_ = &kernels;
  if (final_) final_->setKernels(kernels);
}

void LogitMixer::update(int codedBit) {
  std::int16_t* rows[kMaxSelectors];
  int errs[kMaxSelectors];
  for (int i = 0; i < selectedCount_; ++i) {
    // For an output of 2048, a coded 1 gives 14336 and a 0 gives -14336.
    errs[i] = ((codedBit << 12) - outputs_[i]) * 7;
    rows[i] = weights(selected_[i]);
  }
  if (selectedCount_ > 0) kernels_->trainRows(inputs_.data(), rows, selectedCount_, inputCount_, errs);
  inputCount_ = 0;
  selectedCount_ = 0;
  selectorBase_ = 0;
}

int LogitMixer::mix(int codedBit) {
  while ((inputCount_ & 7) != 0) add(0);
  if (final_) {
    LogitMixer& f = *final_;
    // Must come before the f.add() calls below, which overwrite the inputs that produced
    // lastOutput_.
    f.kernels_->trainWeights(f.inputs_.data(), f.weights_.data(), f.inputCount_,
                             ((codedBit << 12) - f.lastOutput_) * 2);
    f.inputCount_ = 0;
    std::int16_t* rows[kMaxSelectors];
    int dots[kMaxSelectors];
    for (int i = 0; i < selectedCount_; ++i) rows[i] = weights(selected_[i]);
    if (selectedCount_ > 0) kernels_->dotProducts(inputs_.data(), rows, selectedCount_, inputCount_, dots);
    for (int i = 0; i < selectedCount_; ++i) {
      const int d = dots[i];
      // Multiplied as unsigned so that a large product wraps instead of overflowing a signed int;
      // d = 512 gives 2560 >> 8 = 10.
      const int x = shiftRightArithmetic(toInt32(static_cast<std::uint32_t>(d) * 5u), 8);
      // Kept for the next update(), which measures each set's error against its own output, not
      // the final probability.
      outputs_[i] = logistic(x);
      f.add(x);
    }
    return f.mix(codedBit);
  }
  const int d = kernels_->dotProduct(inputs_.data(), weights_.data(), inputCount_);
  const int p = logistic(shiftRightArithmetic(toInt32(static_cast<std::uint32_t>(d) * 15u), 13));
  lastOutput_ = p;
  return p;
}

}  // namespace lomix
