#include "wrt/dictionary/text_analysis.h"

#include <algorithm>
#include <string>

#include "wrt/dictionary/dictionary_scan.h"

namespace lomix {

namespace {

constexpr int kMaxSampleWord = 1023;
constexpr int kDistanceLimit = 1024;

bool isAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Counters of one test.
struct Sample {
  bool hasHighBytes = false;
  std::int64_t nonText = 0;
  std::int64_t tags = 0;
  std::int64_t punctuationAfterLetter = 0;
  std::int64_t punctuationAfterOther = 0;
  std::int64_t lastPosition[256] = {};
  std::int64_t distanceCount[kDistanceLimit] = {};
  int bestDistance = 0;
  std::string word;
  int previous = 0;  // the last character counted (lowered), 10 after a line end
};

// Adds the hits of a finished sample word to its dictionaries.
void countWord(WrtState& state, Sample& sample) {
  if (sample.word.empty()) return;
  const auto range = state.probeWords.equal_range(sample.word);
  for (auto it = range.first; it != range.second; ++it) {
    const int index = it->second / kProbeNumbersPerDictionary;
    if (index >= 0 && index < kMaxDictionaries) ++state.dictionaryHits[index];
    ++state.chosenHits;
  }
  sample.word.clear();
}

// Reads one block of at most `steps` steps starting at `offset`.
void readBlock(WrtState& state, std::FILE* file, long offset, std::int64_t steps, Sample& sample) {
  std::fseek(file, offset, SEEK_SET);
  std::int64_t position = offset;  // position (from 1) of the byte read last
  auto next = [&]() {
    ++position;
    return std::fgetc(file);
  };
  for (std::int64_t step = 0; step < steps; ++step) {
    int c = next();
    if (c == EOF) break;

    if (c > 127) {
      sample.hasHighBytes = true;
      if (state.wrtOptions & kLatin1FromUtf8) {
        if (c == 0xC2 || c == 0xC3) {
          const int c2 = std::fgetc(file);  // does not advance the position
          if (c2 >= 0x80 && c2 <= 0xBF)
            c = (c - 0xC2) * 64 + c2;
          else
            state.wrtOptions &= ~std::uint32_t{kLatin1FromUtf8};
        } else {
          state.wrtOptions &= ~std::uint32_t{kLatin1FromUtf8};
        }
      }
    }

    ++state.byteCounts[c];

    if (c != sample.previous) {
      const std::int64_t d = position - sample.lastPosition[c];
      sample.lastPosition[c] = position;
      // A block that read into the next one gives negative distances; they
      // are not counted.
      if (d >= 0 && d < kDistanceLimit) {
        const std::int64_t count = ++sample.distanceCount[d];
        if (count > sample.distanceCount[sample.bestDistance]) sample.bestDistance = static_cast<int>(d);
      }
    }

    if ((c < 32 && c != 9 && c != 10 && c != 13) || (c >= 128 && !state.dictionaryLetter[c]))
      ++sample.nonText;
    if (c == 60 || c == 62) ++sample.tags;

    if (isAsciiLetter(c) || state.dictionaryLetter[c]) {
      int lowered = c;
      if (c >= 'A' && c <= 'Z') {
        lowered = c + 32;
      } else if (const std::int32_t p = state.upperIndex[0][c]; p > 0) {
        lowered = state.lowerChar[0][p] & 0xFF;
      }
      sample.word.push_back(static_cast<char>(lowered));
      if (static_cast<int>(sample.word.size()) == kMaxSampleWord) countWord(state, sample);
      sample.previous = lowered;
      continue;
    }

    countWord(state, sample);
    if (c == 13) c = next();
    if (c == 10) {
      if (next() == 32) next();
      sample.previous = 10;
    } else {
      if (c > 32) {
        if (isAsciiLetter(sample.previous))
          ++sample.punctuationAfterLetter;
        else
          ++sample.punctuationAfterOther;
      }
      sample.previous = c;
    }
  }
}

// Chooses among the main (or the short) dictionaries by their share of the
// hits; -1 when none has a hit. `favoured` weighs 1.5 times.
int chooseDictionary(const WrtState& state, bool shortKind, int favoured) {
  const int count = std::min<int>(state.dictionaryCount, static_cast<int>(state.dictionaryNames.size()));
  std::int64_t total = 0;
  for (int i = 0; i < count; ++i)
    if (isShortDictionaryName(state.dictionaryNames[i]) == shortKind) total += state.dictionaryHits[i];
  int choice = -1;
  float best = 0.0f;
  if (total == 0) return choice;
  for (int i = 0; i < count; ++i) {
    if (isShortDictionaryName(state.dictionaryNames[i]) != shortKind) continue;
    const double factor = i == favoured ? 150.0 : 100.0;
    const double score = factor * static_cast<double>(state.dictionaryHits[i]) / static_cast<double>(total);
    if (score > static_cast<double>(best)) {
      choice = i;
      best = static_cast<float>(score);
    }
  }
  return choice;
}

}  // namespace

std::uint32_t testText(WrtState& state, std::FILE* file, int blockSize, int blockCount) {
  std::fill(std::begin(state.dictionaryHits), std::end(state.dictionaryHits), 0);
  std::fill(std::begin(state.byteCounts), std::end(state.byteCounts), 0);
  state.chosenHits = 0;
  Sample sample;

  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::int64_t steps = blockSize;
  std::int64_t blocks = blockCount;
  if (steps * blocks > size || blocks < 1) {
    steps = size;
    blocks = 1;
  }
  const long spacing = static_cast<long>(size / blocks);
  for (std::int64_t i = 0; i < blocks; ++i) readBlock(state, file, static_cast<long>(i * spacing), steps, sample);

  std::fseek(file, 0, SEEK_SET);
  const std::int64_t total = steps * blocks;  // the steps the sample may take
  if (!sample.hasHighBytes) state.wrtOptions &= ~std::uint32_t{kLatin1FromUtf8};

  const std::int64_t twentyFifth = total / 25;
  // More tags than one per 25 steps: markup, and the hit thresholds below
  // are lowered that many times.
  std::int64_t markup = 1;
  if (sample.tags > twentyFifth && twentyFifth > 0) markup = sample.tags / twentyFifth + 1;

  state.mainChoice = chooseDictionary(state, false, -1);
  int shortChoice = chooseDictionary(state, true, state.previousShortChoice);
  const int mainHits = state.mainChoice >= 0 ? state.dictionaryHits[state.mainChoice] : 0;
  if (shortChoice >= 0) {
    const int hits = state.dictionaryHits[shortChoice];
    if (hits < total / (82 * markup) || hits < 10 || (state.mainChoice >= 0 && mainHits >= hits))
      shortChoice = -1;
  }
  state.shortChoice = shortChoice;
  state.previousShortChoice = shortChoice;

  state.chosenHits = mainHits + (shortChoice >= 0 ? state.dictionaryHits[shortChoice] : 0);
  state.mainSuffixLength =
      state.mainChoice >= 0
          ? static_cast<int>(state.dictionaryNames[state.mainChoice].size()) - kMainPrefixLength -
                kDictionaryExtensionLength
          : 0;
  state.shortSuffixLength =
      shortChoice >= 0 ? static_cast<int>(state.dictionaryNames[shortChoice].size()) -
                             kShortPrefixLength - kDictionaryExtensionLength
                       : 0;

  // The steps the dictionary hits are weighed against; doubled for a file
  // with many bytes that are not text.
  std::int64_t window = total;
  if (sample.nonText > twentyFifth) {
    state.wrtOptions &= ~std::uint32_t{kTextMode | kPunctuationSpacing};
    window = 2 * total;
  }
  if ((state.mainSuffixLength == 0 && state.shortSuffixLength == 0) ||
      state.chosenHits < window / (104 * markup) || state.chosenHits < 25)
    state.wrtOptions &= ~std::uint32_t{kUseDictionary};
  if (2 * sample.punctuationAfterOther > sample.punctuationAfterLetter)
    state.wrtOptions &= ~std::uint32_t{kPunctuationSpacing};
  if (!(state.wrtOptions & kUseDictionary)) state.wrtOptions = 0;
  if (!(state.wrtOptions & kTextMode) &&
      static_cast<std::int64_t>(sample.bestDistance) * sample.distanceCount[sample.bestDistance] > 65536)
    state.wrtOptions &= ~std::uint32_t{kUseDictionary};
  if (!(state.wrtOptions & (kTextMode | kUseDictionary)))
    state.wrtOptions = kTextMode | kUseDictionary;
  else
    state.wrtOptions |= kTextMode | kUseDictionary;
  return state.wrtOptions;
}

std::int32_t orderKey(int kind, const WrtState& state) {
  // Computed unsigned, so that it wraps as 32-bit arithmetic does.
  const std::uint32_t inner = 524271u - 16u * static_cast<std::uint32_t>(state.mainChoice) -
                              128u * static_cast<std::uint32_t>(kind) -
                              static_cast<std::uint32_t>(state.shortChoice);
  const std::uint32_t key = inner * 2048u - state.wrtOptions;
  return key <= 0x7FFFFFFFu ? static_cast<std::int32_t>(key)
                            : static_cast<std::int32_t>(static_cast<std::int64_t>(key) - 0x100000000LL);
}

}  // namespace lomix
