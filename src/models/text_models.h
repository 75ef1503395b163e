// The text models of levels 4..9 as one unit: the word model (270 inputs), the
// sparse model (45) and the small-table model (80), run in that order, and the
// word state the mixer selectors read. Created by the context model set on
// first use at level 4 or more; all their tables are created here.
#pragma once

#include <cstdint>

#include "modelling/logit_mixer.h"
#include "modelling/model_context.h"
#include "models/small_table_model.h"
#include "models/sparse_model.h"
#include "models/word_model.h"

namespace lomix {

class TextModels {
 public:
  explicit TextModels(ModelContext& run);
  TextModels(const TextModels&) = delete;
  TextModels& operator=(const TextModels&) = delete;

  // Sets every text model's contexts for the new byte (at bit position 0,
  // before predict; predict does it itself when it was not called).
  void startByte();

  // Adds the word, sparse and small-table inputs for the next bit, in that
  // order. Called once per bit after the run tables' inputs.
  void predict(LogitMixer& mixer);

  int spaceCount() const { return word_.spaceCount(); }
  std::uint32_t letterHistory() const { return word_.letterHistory(); }
  int letterCount() const { return word_.letterCount(); }

  // Per bit: the word model's, the sparse model's and the small-table model's.
  static constexpr int kInputs = WordModel::kInputs + SparseModel::kInputs + SmallTableModel::kInputs;
  static_assert(WordModel::kInputs == 270 && SparseModel::kInputs == 45 && SmallTableModel::kInputs == 80,
                "the text models' inputs are part of the coded format");

  WordModel& word() { return word_; }
  SparseModel& sparse() { return sparse_; }
  SmallTableModel& smallTable() { return smallTable_; }

 private:
  ModelContext& run_;
  bool started_ = false;  // startByte ran for the coming bit
  WordModel word_;
  SparseModel sparse_;
  SmallTableModel smallTable_;
};

}  // namespace lomix
