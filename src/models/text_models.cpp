#include "models/text_models.h"

namespace lomix {

TextModels::TextModels(ModelContext& run) {
  word_.create(run);
  sparse_.create(run);
  smallTable_.create(run);
}

void TextModels::predict(LogitMixer& mixer) {
  word_.predict(mixer);
  sparse_.predict(mixer, word_);
  smallTable_.predict(mixer);
}

}  // namespace lomix
