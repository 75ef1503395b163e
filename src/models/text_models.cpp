#include "models/text_models.h"

#include "modelling/component_timer.h"

namespace lomix {

TextModels::TextModels(ModelContext& run) : run_(run) {
  word_.create(run);
  sparse_.create(run);
  smallTable_.create(run);
}

// All contexts are set before any map mixes, so the buckets of every map are
// being fetched while the first ones mix. Setting a context draws no random
// number and mixing changes no context, so this order gives the same inputs
// as running each model in turn.
void TextModels::startByte() {
  LOMIX_TIME(kByteContexts);
  word_.startByte();
  sparse_.startByte(word_);
  smallTable_.startByte();
  started_ = true;
}

void TextModels::predict(LogitMixer& mixer) {
  if (run_.state.bitPosition == 0 && !started_) startByte();
  started_ = false;
  LOMIX_TIME(kHashedMaps);
  word_.mix(mixer);
  sparse_.mix(mixer);
  smallTable_.mix(mixer);
}

}  // namespace lomix
