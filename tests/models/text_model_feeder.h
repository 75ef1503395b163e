// Test driver for the text models: codes bytes bit by bit through a coding
// state and lets TextModels add its inputs for every bit, as the model set
// does (the mixer is only a sink for the inputs here).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "modelling/logit_mixer.h"
#include "modelling/model_context.h"
#include "models/text_models.h"

namespace lomix::test {

// Inputs shown with C escapes in test names and failure messages.
inline std::string escaped(const std::string& s) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out.size() > 24 ? out.substr(0, 24) + "..." : out;
}

class TextModelFeeder {
 public:
  explicit TextModelFeeder(int level = 4) : run(level), text(run) {
    mixer.create(run.meter, TextModels::kInputs, 1, 1, 0);
  }

  // Codes the bytes, from bit 7 down. Returns false if some bit after the
  // first byte (when the first contexts are set) did not get exactly
  // TextModels::kInputs inputs.
  bool feed(const std::uint8_t* bytes, std::size_t n) {
    bool allInputs = true;
    for (std::size_t k = 0; k < n; ++k) {
      const int c = bytes[k];
      for (int i = 7; i >= 0; --i) {
        const int bit = (c >> i) & 1;
        run.state.update(bit);
        mixer.update(bit);
        text.predict(mixer);
        if (run.state.bytePosition > 0 && mixer.inputCount() != TextModels::kInputs) allInputs = false;
      }
    }
    return allInputs;
  }
  bool feed(const std::string& bytes) {
    return feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }

  WordModel& word() { return text.word(); }
  SparseModel& sparse() { return text.sparse(); }
  SmallTableModel& smallTable() { return text.smallTable(); }

  ModelContext run;
  TextModels text;
  LogitMixer mixer;
};

}  // namespace lomix::test
