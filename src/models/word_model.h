// Contexts for text: hashes of the current and previous four words, words
// since the last sentence end, the column and the byte above it in the
// previous line, runs of word bytes and spaces, byte classes, and the bytes
// that followed the last byte or the last two bytes before. 45 contexts in one
// hashed context map of 2^(22+level) bytes (270 inputs per bit).
//
// Word bytes are letters (case folded) and bytes of 128 or more, which WRT
// uses for its word codes, unless the byte before is 12. Owns the map, the
// word and line state, and the two follower tables (not counted as model
// memory). The model set's selectors read spaceCount, letterHistory and
// letterCount; the sparse model reads sentenceWords, column, letterHistory.
#pragma once

#include <cstdint>
#include <vector>

#include "modelling/hashed_context_map.h"
#include "modelling/logit_mixer.h"
#include "modelling/model_context.h"
#include "models/context_inputs.h"

namespace lomix {

class WordModel {
 public:
  static constexpr int kContexts = 45;
  static constexpr int kInputs = kContexts * kIndexedContextInputs;  // per bit

  // Creates the map for the run's level.
  void create(ModelContext& run);

  // Run by TextModels after the coding state advanced: startByte, at bit
  // position 0, updates the state and sets the contexts; mix, every bit,
  // adds the map's inputs.
  void startByte();
  void mix(LogitMixer& mixer) { map_.mix(mixer); }

  int spaceCount() const { return spaceCount_; }
  int letterCount() const { return letterCount_; }
  std::uint32_t spaceHistory() const { return spaceHistory_; }
  std::uint32_t letterHistory() const { return letterHistory_; }
  int sentenceWords() const { return sentenceWords_; }
  int column() const { return column_; }
  int above() const { return above_; }
  int lineStart() const { return lineStart_; }
  int previousLineStart() const { return previousLineStart_; }
  // wordHash(0) is the word being read, 1..4 the previous words.
  std::uint32_t wordHash(int i) const { return wordHash_[i]; }
  // The value given for context i at the last byte start.
  std::uint32_t contextValue(int i) const { return contexts_[i]; }
  std::uint32_t followerBytes(int x) const { return followerBytes_[x]; }
  std::uint32_t pairFollowers(int yx) const { return pairFollowers_[static_cast<std::uint32_t>(yx) & pairMask_]; }
  HashedContextMap& map() { return map_; }

 private:
  void set(int i, std::uint32_t cx) {
    contexts_[i] = cx;
    map_.set(cx);
  }

  ModelContext* run_ = nullptr;
  HashedContextMap map_;
  std::uint32_t wordHash_[5] = {0, 0, 0, 0, 0};
  int sentenceWords_ = 0;
  std::uint32_t spaceHistory_ = 0;
  std::uint32_t letterHistory_ = 0;
  int spaceCount_ = 0;
  int letterCount_ = 0;
  int lineStart_ = -2;
  int previousLineStart_ = -3;
  int column_ = 0;
  int above_ = 0;
  std::vector<std::uint32_t> followerBytes_;
  // Per pair of bytes: 65,536 entries, fewer with a table shift (the pair
  // then masked, which it never needs at the full size).
  std::vector<std::uint16_t> pairFollowers_;
  std::uint32_t pairMask_ = 0;
  std::uint32_t contexts_[kContexts] = {};
};

}  // namespace lomix
