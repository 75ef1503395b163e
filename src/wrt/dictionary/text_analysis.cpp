/*
 * Samples a file in evenly spaced blocks, looks its lowered words up among the probe words, and
 * from the hits and byte statistics picks a main and a short dictionary and settles the option
 * bits. The blocks share one Sample, while hits and byte counts go to state.choice. The dictionary
 * scan has to come first, and wrtOptions must hold the wanted bits on entry, since kLatin1FromUtf8
 * and kPunctuationSpacing are only ever cleared here. orderKey reads the choices the last test
 * left.
 */
#include "wrt/dictionary/text_analysis.h"

#include <algorithm>
#include <string>

#include "platform/file_handle.h"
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
  // Several dictionaries may hold the word, and each matching entry gives a hit. Each dictionary
  // has a range of 1500 numbers, so number 3100 belongs to index 2.
  const auto range = state.catalogue.probeWords.equal_range(sample.word);
  for (auto it = range.first; it != range.second; ++it) {
    const int index = it->second / kProbeNumbersPerDictionary;
    if (index >= 0 && index < kMaxDictionaries) ++state.choice.dictionaryHits[index];
    ++state.choice.chosenHits;
  }
  sample.word.clear();
}

// Reads one block of at most `steps` steps starting at `offset`.
void readBlock(WrtState& state, std::FILE* file, long offset, std::int64_t steps, Sample& sample) {
  FileChoice& fileChoice = state.choice;
  std::fseek(file, offset, SEEK_SET);
  std::int64_t position = offset;  // position (from 1) of the byte read last
  auto next = [&]() {
    ++position;
    return platform::readByte(file);
  };
  for (std::int64_t step = 0; step < steps; ++step) {
    int c = next();
    if (c == EOF) break;

    // While kLatin1FromUtf8 holds, a pair led by C2 or C3 is folded into one character: C3 A9
    // becomes 1 * 64 + 169 = 233. The first high byte that does not fit clears the bit for the
    // rest of the test.
    if (c > 127) {
      sample.hasHighBytes = true;
      if (fileChoice.wrtOptions & kLatin1FromUtf8) {
        if (c == 0xC2 || c == 0xC3) {
          const int c2 = platform::readByte(file);  // does not advance the position
          if (c2 >= 0x80 && c2 <= 0xBF)
            c = (c - 0xC2) * 64 + c2;
          else
            fileChoice.wrtOptions &= ~std::uint32_t{kLatin1FromUtf8};
        } else {
          fileChoice.wrtOptions &= ~std::uint32_t{kLatin1FromUtf8};
        }
      }
    }

    ++fileChoice.byteCounts[c];

    // A byte equal to the previous character is skipped, so runs do not swamp the distances. A
    // value last seen at position 100 and again at 180 adds one to distance 80.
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

    if ((c < 32 && c != 9 && c != 10 && c != 13) || (c >= 128 && !state.catalogue.dictionaryLetter[c]))
      ++sample.nonText;
    if (c == 60 || c == 62) ++sample.tags;

    if (isAsciiLetter(c) || state.catalogue.dictionaryLetter[c]) {
      int lowered = c;
      if (c >= 'A' && c <= 'Z') {
        lowered = c + 32;
      } else if (const std::int32_t p = state.dictionaries.upperIndex[0][c]; p > 0) {
        lowered = state.dictionaries.lowerChar[0][p] & 0xFF;
      }
      sample.word.push_back(static_cast<char>(lowered));
      if (static_cast<int>(sample.word.size()) == kMaxSampleWord) countWord(state, sample);
      sample.previous = lowered;
      continue;
    }

    countWord(state, sample);
    if (c == 13) c = next();
    if (c == 10) {
      // Takes the first byte of the new line, and one more when it is a space, without counting
      // them in byteCounts or the word. One step can thus use four bytes (CR, LF, space and the
      // next), which is how a block can run into the next one.
      if (next() == 32) next();
      sample.previous = 10;
    } else {
      // Digits come here as well as punctuation. Only an ASCII letter before the character counts
      // as a letter; an accented one falls to the other counter.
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
  const DictionaryCatalogue& catalogue = state.catalogue;
  const int count = std::min<int>(catalogue.dictionaryCount, static_cast<int>(catalogue.dictionaryNames.size()));
  std::int64_t total = 0;
  for (int i = 0; i < count; ++i)
    if (isShortDictionaryName(catalogue.dictionaryNames[i]) == shortKind) total += state.choice.dictionaryHits[i];
  int choice = -1;
  float best = 0.0f;
  if (total == 0) return choice;
  for (int i = 0; i < count; ++i) {
    if (isShortDictionaryName(catalogue.dictionaryNames[i]) != shortKind) continue;
    // With 50 hits for the favoured dictionary and 60 for another, the scores are 68.2 and 54.5,
    // so the favoured one wins.
    const double factor = i == favoured ? 150.0 : 100.0;
    const double score = factor * static_cast<double>(state.choice.dictionaryHits[i]) / static_cast<double>(total);
    if (score > static_cast<double>(best)) {
      choice = i;
      best = static_cast<float>(score);
    }
  }
  return choice;
}

}  // namespace

std::uint32_t testText(WrtState& state, std::FILE* file, int blockSize, int blockCount) {
  FileChoice& fileChoice = state.choice;
  // previousShortChoice is not reset: it carries the last test's short dictionary into this one,
  // where it is favoured.
  std::fill(std::begin(fileChoice.dictionaryHits), std::end(fileChoice.dictionaryHits), 0);
  std::fill(std::begin(fileChoice.byteCounts), std::end(fileChoice.byteCounts), 0);
  fileChoice.chosenHits = 0;
  Sample sample;

  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::int64_t steps = blockSize;
  std::int64_t blocks = blockCount;
  // A file smaller than the whole sample, or a block count below one, is read in full as one
  // block.
  if (steps * blocks > size || blocks < 1) {
    steps = size;
    blocks = 1;
  }
  const long spacing = static_cast<long>(size / blocks);
  for (std::int64_t i = 0; i < blocks; ++i) readBlock(state, file, static_cast<long>(i * spacing), steps, sample);

  std::fseek(file, 0, SEEK_SET);
  const std::int64_t total = steps * blocks;  // the steps the sample may take
  if (!sample.hasHighBytes) fileChoice.wrtOptions &= ~std::uint32_t{kLatin1FromUtf8};

  const std::int64_t twentyFifth = total / 25;
  // More tags than one per 25 steps: markup, and the hit thresholds below
  // are lowered that many times.
  std::int64_t markup = 1;
  // With 100000 steps and 9000 tags, a 25th is 4000 and markup is 9000 / 4000 + 1 = 3. Samples
  // under 25 steps would divide by zero without the second test.
  if (sample.tags > twentyFifth && twentyFifth > 0) markup = sample.tags / twentyFifth + 1;

  fileChoice.mainChoice = chooseDictionary(state, false, -1);
  int shortChoice = chooseDictionary(state, true, fileChoice.previousShortChoice);
  const int mainHits = fileChoice.mainChoice >= 0 ? fileChoice.dictionaryHits[fileChoice.mainChoice] : 0;
  if (shortChoice >= 0) {
    const int hits = fileChoice.dictionaryHits[shortChoice];
    // The short dictionary stays beside a main one only with more hits than it. For a total of
    // 82000 it also needs 1000 hits, or 250 when markup is 4, and at least 10 in any case.
    if (hits < total / (82 * markup) || hits < 10 || (fileChoice.mainChoice >= 0 && mainHits >= hits)) shortChoice = -1;
  }
  fileChoice.shortChoice = shortChoice;
  fileChoice.previousShortChoice = shortChoice;

  fileChoice.chosenHits = mainHits + (shortChoice >= 0 ? fileChoice.dictionaryHits[shortChoice] : 0);
  fileChoice.mainSuffixLength = fileChoice.mainChoice >= 0
                                    ? static_cast<int>(state.catalogue.dictionaryNames[fileChoice.mainChoice].size()) -
                                          kMainPrefixLength - kDictionaryExtensionLength
                                    : 0;
  fileChoice.shortSuffixLength = shortChoice >= 0
                                     ? static_cast<int>(state.catalogue.dictionaryNames[shortChoice].size()) -
                                           kShortPrefixLength - kDictionaryExtensionLength
                                     : 0;

  // The steps the dictionary hits are weighed against; doubled for a file
  // with many bytes that are not text.
  std::int64_t window = total;
  if (sample.nonText > twentyFifth) {
    fileChoice.wrtOptions &= ~std::uint32_t{kTextMode | kPunctuationSpacing};
    window = 2 * total;
  }
  // For a total of 104000 without markup this asks for 1000 hits, or 2000 when the window was
  // doubled.
  if ((fileChoice.mainSuffixLength == 0 && fileChoice.shortSuffixLength == 0) ||
      fileChoice.chosenHits < window / (104 * markup) || fileChoice.chosenHits < 25)
    fileChoice.wrtOptions &= ~std::uint32_t{kUseDictionary};
  if (2 * sample.punctuationAfterOther > sample.punctuationAfterLetter)
    fileChoice.wrtOptions &= ~std::uint32_t{kPunctuationSpacing};
  if (!(fileChoice.wrtOptions & kUseDictionary)) fileChoice.wrtOptions = 0;
  // Distance 80 seen 1000 times gives 80000, which passes the limit; a file still in text mode is
  // exempt.
  if (!(fileChoice.wrtOptions & kTextMode) &&
      static_cast<std::int64_t>(sample.bestDistance) * sample.distanceCount[sample.bestDistance] > 65536)
    fileChoice.wrtOptions &= ~std::uint32_t{kUseDictionary};
  // Both branches end with kTextMode and kUseDictionary set, so the tests above decide only
  // whether the other bits survive.
  if (!(fileChoice.wrtOptions & (kTextMode | kUseDictionary)))
    fileChoice.wrtOptions = kTextMode | kUseDictionary;
  else
    fileChoice.wrtOptions |= kTextMode | kUseDictionary;
  return fileChoice.wrtOptions;
}

// Short of wrapping, a higher kind, main index or short index gives a smaller key. With kind 0 and
// both choices -1, inner is 524271 + 16 + 1 = 524288, and the key is 2^30 less wrtOptions.
std::int32_t orderKey(int kind, const WrtState& state) {
  const FileChoice& fileChoice = state.choice;
  // Computed unsigned, so that it wraps as 32-bit arithmetic does.
  const std::uint32_t inner = 524271u - 16u * static_cast<std::uint32_t>(fileChoice.mainChoice) -
                              128u * static_cast<std::uint32_t>(kind) -
                              static_cast<std::uint32_t>(fileChoice.shortChoice);
  const std::uint32_t key = inner * 2048u - fileChoice.wrtOptions;
  return key <= 0x7FFFFFFFu ? static_cast<std::int32_t>(key)
                            : static_cast<std::int32_t>(static_cast<std::int64_t>(key) - 0x100000000LL);
}

}  // namespace lomix
