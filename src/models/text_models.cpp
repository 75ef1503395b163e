#include "models/text_models.h"

namespace lomix {

TextModels::TextModels(ModelContext& run) : run_(run) {}

void TextModels::predict(LogitMixer& /*mixer*/) {}

}  // namespace lomix
