/*
 * Folds the last byte into the word hashes, line positions, letter and space histories and
 * follower tables, then derives the 45 context values. create must run first, since it sizes the
 * tables that startByte indexes. set gives the map only a value, not its index, so the calls must
 * stay in index order.
 */
#include "models/word_model.h"

namespace lomix {

void WordModel::create(ModelContext& run) {
  run_ = &run;
  map_.create(run, run.tableSize(22 + run.state.level), kContexts, ChecksumMode::Indexed);
  followerBytes_.assign(256, 0);
  pairFollowers_.assign(run.fixedTableSize(65536 * sizeof(std::uint16_t)) / sizeof(std::uint16_t), 0);
  // Works as an index mask only for a power-of-two entry count; 65,536 entries give 0xFFFF.
  pairMask_ = static_cast<std::uint32_t>(pairFollowers_.size() - 1);
}

void WordModel::startByte() {
  const CodingState& state = run_->state;
  const int* rb = state.recentBytes;
  const std::uint32_t c1 = static_cast<std::uint32_t>(rb[0]);
  std::uint32_t ch = c1;
  if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';

  // Bit 31 drops out in the shift below, so its count goes down first. Each counter thus equals
  // the set bits in its history, 0 to 32.
  if ((spaceHistory_ >> 31) != 0) --spaceCount_;
  if ((letterHistory_ >> 31) != 0) --letterCount_;
  spaceHistory_ <<= 1;
  letterHistory_ <<= 1;

  bool sentenceEnd = false;
  if ((ch >= 'a' && ch <= 'z') || (ch >= 128 && rb[1] != 12)) {
    letterHistory_ += 1;
    ++letterCount_;
    // Wraps modulo 2^32. From an empty word, "Ab" gives 97, then 97 * 8416 + 98 = 816450.
    wordHash_[0] = wordHash_[0] * 8416u + ch;
  } else {
    if (ch == ' ' || ch == '\n') {
      spaceHistory_ += 1;
      ++spaceCount_;
      if (ch == '\n') {
        previousLineStart_ = lineStart_;
        lineStart_ = static_cast<int>(static_cast<std::uint32_t>(state.bytePosition) - 1u);
      }
    }
    // Only the first separator after a word shifts the hashes, oldest first so that none is
    // overwritten before it is copied. A '.' therefore ends the sentence only directly after a
    // word.
    if (wordHash_[0] != 0) {
      wordHash_[4] = 19u * wordHash_[3];
      wordHash_[3] = 17u * wordHash_[2];
      wordHash_[2] = 13u * wordHash_[1];
      wordHash_[1] = 11u * wordHash_[0];
      wordHash_[0] = 0;
      if (ch == '.' || ch == '?') {
        sentenceWords_ = 0;
        sentenceEnd = true;
      } else if (sentenceWords_ < 63) {
        ++sentenceWords_;
      }
    }
  }

  const std::uint32_t w = wordHash_[0];
  // Adds the byte unfolded, so contexts using e tell 'A' from 'a'; 0 and 2 do not.
  const std::uint32_t e = w * 271u + c1;
  const std::uint32_t w1 = wordHash_[1], w2 = wordHash_[2], w3 = wordHash_[3], w4 = wordHash_[4];
  set(0, w);
  set(1, w1 + e);
  set(2, 31u * w1 + w);
  set(3, 29u * w2 + w1 + e);
  set(4, w2 + e);
  set(5, w3 + e);
  set(6, w4 + e);
  set(7, w1 + 13u * w3 + e);
  set(8, 23u * w3 + w2 + e);

  // Waits until contexts 0 to 8 are set, so they still see the finished word in w1. A '?' stores
  // 46, the code of '.', too.
  if (sentenceEnd) {
    // The sentence end counts as a word of its own for the following bytes.
    wordHash_[4] = 3u * wordHash_[3];
    wordHash_[3] = 5u * wordHash_[2];
    wordHash_[2] = 7u * wordHash_[1];
    wordHash_[1] = 46;
  }

  // Distances in unsigned arithmetic: lineStart starts below zero.
  const std::uint32_t sinceLine =
      static_cast<std::uint32_t>(state.bytePosition) - static_cast<std::uint32_t>(lineStart_);
  // Right after a newline the column is 1. With the previous line start at 10, the byte above is
  // then read from position 11.
  column_ = sinceLine < 31u ? static_cast<int>(sinceLine) : 31;
  above_ = state.history.at(static_cast<std::uint32_t>(previousLineStart_) + static_cast<std::uint32_t>(column_));

  const std::uint32_t p = state.last4 & 0xFFFFu;
  // Both tables take in c1 before s and pf read them, so after "aa" the followers of 'a' already
  // include the second 'a'.
  followerBytes_[p >> 8] = (followerBytes_[p >> 8] << 8) | c1;
  const std::uint32_t q = (state.last4 >> 8) & pairMask_;
  pairFollowers_[q] = static_cast<std::uint16_t>(((pairFollowers_[q] & 255u) << 8) | c1);
  const std::uint32_t s = (followerBytes_[c1] << 8) | c1;
  const std::uint32_t pf = (static_cast<std::uint32_t>(pairFollowers_[p & pairMask_]) << 16) | p;

  const std::uint32_t r1 = static_cast<std::uint32_t>(rb[1]), r2 = static_cast<std::uint32_t>(rb[2]);
  const std::uint32_t r3 = static_cast<std::uint32_t>(rb[3]), r4 = static_cast<std::uint32_t>(rb[4]);
  const std::uint32_t r5 = static_cast<std::uint32_t>(rb[5]), r7 = static_cast<std::uint32_t>(rb[7]);
  const std::uint32_t col = static_cast<std::uint32_t>(column_);
  const std::uint32_t spaces = static_cast<std::uint32_t>(spaceCount_);
  const std::uint32_t letters = static_cast<std::uint32_t>(letterCount_);
  // Each count is at most 32, so h stays below 8192, where context 20 adds c1; 5 letters and 2
  // spaces give 322.
  const std::uint32_t h = letters * 64u + spaces;
  const std::uint32_t v = (state.classHistory & 3u) == 1u ? static_cast<std::uint32_t>(sentenceWords_) : 0u;
  const std::uint32_t classes = state.classHistory;
  const std::uint32_t last4 = state.last4;
  const std::uint32_t sentence = state.sentenceBytes;

  set(9, r2 + r3 * 256u);
  set(10, c1 + r2 * 256u + r4 * 65536u);
  set(11, 8u * v);
  set(12, r1 + r3 * 256u + r5 * 65536u);
  set(13, static_cast<std::uint32_t>(above_) + c1 * 256u + col * 65536u);
  set(14, c1 + col * 256u);
  set(15, c1 == ' ' ? col : 0u);
  set(16, spaceHistory_ & 0x7FFFu);
  set(17, spaceHistory_ & 0xFFu);
  set(18, (spaces >> 1) + c1 * 64u);
  set(19, (letters >> 1) + c1 * 32u);
  set(20, h + c1 * 8192u);
  set(21, h);
  set(22, c1 + (classes >> 2) * 256u);
  set(23, c1 + ((classes >> 2) & 0xFFFFu) * 256u);
  set(24, c1 + ((classes >> 2) & 0xFFu) * 256u);
  set(25, (last4 & 0xFFFFu) + (classes >> 4) * 65536u);
  set(26, (last4 & 0xFFFFu) + ((classes >> 4) & 0xFFu) * 65536u);
  set(27, (last4 & 0xFFFFFFu) + ((classes >> 6) & 0xFFu) * 16777216u);
  set(28, s & 0xFFFFu);
  set(29, s & 0xFFFFFFu);
  set(30, s);
  set(31, pf & 0xFFFFFFu);
  set(32, pf);
  set(33, sentence & 0xFF00FFu);
  set(34, sentence & 0xFF0000FFu);
  set(35, sentence & 0xFFFF00u);
  set(36, last4 & 0xFF00FF00u);
  set(37, c1 + r4 * 256u + 0x20000u);
  set(38, c1 + r5 * 256u + 0x40000u);
  set(39, sentence & 0xFF00FFFFu);
  set(40, r3 + r7 * 256u + 0x80000u);
  set(41, last4 & 0xFFFFu);
  set(42, classes & 15u);
  set(43, state.nibbleHistory);
  set(44, (classes & 63u) * 128u + 0xA0000u);
}

}  // namespace lomix
