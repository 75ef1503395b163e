#include "wrt/dictionary/word_tables.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace lomix {

namespace {

constexpr std::uint32_t kHashMask = (std::uint32_t{1} << kWordHashBits) - 1;
constexpr int kMaxWordBytes = 255;

// The three slots a word of length L with hash h may occupy, in probe order.
std::uint32_t probeSlot(std::uint32_t h, int length, int probe) {
  static constexpr std::uint32_t kStep[3] = {0, 37, 1369};
  return (h + kStep[probe] * static_cast<std::uint32_t>(length)) & kHashMask;
}

bool sameWord(const WrtState& state, int number, const std::uint8_t* bytes, int length) {
  if (number < 0 || static_cast<std::size_t>(number) >= state.wordText.size()) return false;
  const std::int32_t offset = state.wordText[number];
  if (offset < 0 || state.wordLength[number] != length) return false;
  return length == 0 || std::memcmp(&state.wordStore[offset], bytes, length) == 0;
}

// Enters the word just put at wordText[wordCount] into the hash table; a
// duplicate, or a word whose third slot is taken, gets no number.
void addWord(WrtState& state, const std::uint8_t* bytes, int length) {
  const std::uint32_t h = wordHash(bytes, length);
  for (int probe = 0; probe < 3; ++probe) {
    std::int32_t& slot = state.wordHashTable[probeSlot(h, length, probe)];
    if (slot == 0) {
      slot = state.wordCount++;
      return;
    }
    if (probe < 2 && sameWord(state, slot, bytes, length)) return;
  }
}

}  // namespace

std::uint32_t wordHash(const std::uint8_t* bytes, int length) {
  std::uint32_t h = 0;
  for (int i = 0; i < length; ++i) h = h * 23 + bytes[i];
  return h & kHashMask;
}

int findWord(const WrtState& state, const std::uint8_t* bytes, int length) {
  if (length < 0 || length > kMaxWordBytes || state.wordHashTable.empty()) return 0;
  const std::uint32_t h = wordHash(bytes, length);
  for (int probe = 0; probe < 3; ++probe) {
    const std::int32_t number = state.wordHashTable[probeSlot(h, length, probe)];
    if (number == 0) return 0;
    if (sameWord(state, number, bytes, length)) return number > state.maxWords ? 0 : number;
  }
  return 0;
}

void freeWords(WrtState& state) {
  std::vector<std::int32_t>().swap(state.wordText);
  std::vector<std::uint8_t>().swap(state.wordLength);
  std::vector<std::uint8_t>().swap(state.wordStore);
  state.wordArraysAllocated = false;
  state.wordCapReached = false;
  state.wordCount = 0;
}

void buildCodeAlphabet(WrtState& state) {
  std::fill(std::begin(state.reservedByte), std::end(state.reservedByte), 0);
  std::fill(std::begin(state.codeByteAllowed), std::end(state.codeByteAllowed), 0);
  std::fill(std::begin(state.codeBytes), std::end(state.codeBytes), 0);
  std::fill(std::begin(state.codeIndex), std::end(state.codeIndex), 0);
  for (int b = 128; b < 256; ++b) state.codeByteAllowed[b] = 1;

  const bool useDictionary = (state.wrtOptions & kUseDictionary) != 0;
  const bool capitalCoding = (state.wrtOptions & kCapitalCoding) != 0;
  const bool punctuationSpacing = (state.wrtOptions & kPunctuationSpacing) != 0;
  const int s = state.selectedCharset;
  // A charset number outside 0..5 (only from a damaged stream) has no letters.
  const bool charsetValid = s >= 0 && s < kCharsetCount;
  for (int b = 0; b < 256; ++b) {
    if (useDictionary && charsetValid && state.lowerIndex[s][b] > 0) state.codeByteAllowed[b] = 0;
    if (useDictionary && !capitalCoding && charsetValid && state.upperIndex[s][b] > 0)
      state.codeByteAllowed[b] = 0;
    const bool marker = b == kCaseEndMark || b == kCapitalsMark || b == kEscapeMark || b == kReservedByte14 ||
                        b == kCapitalMark || (b == kDropSpaceMark && punctuationSpacing);
    state.reservedByte[b] = (useDictionary && state.codeByteAllowed[b]) || marker ? 1 : 0;
  }
  if (!useDictionary) return;

  int count = 0;
  for (int b = 0; b < 256; ++b) {
    if (!state.codeByteAllowed[b]) continue;
    state.codeBytes[count] = b;
    state.codeIndex[b] = count;
    ++count;
  }
  state.maxWords = kMaxWords;

  try {
    state.wordText.assign(static_cast<std::size_t>(state.maxWords) + 1, -1);
    state.wordLength.assign(static_cast<std::size_t>(state.maxWords) + 1, 0);
    state.wordArraysAllocated = true;
  } catch (const std::bad_alloc&) {
    std::vector<std::int32_t>().swap(state.wordText);
    std::vector<std::uint8_t>().swap(state.wordLength);
    state.wordArraysAllocated = false;
  }
}

ReadWordsResult readWords(WrtState& state, std::FILE* file, std::size_t storePosition,
                          int limit, int lineLimit) {
  ReadWordsResult result;
  result.storePosition = storePosition;
  if (std::feof(file) || !state.wordArraysAllocated) return result;
  const int firstCount = state.wordCount;
  const bool toCharset5 = state.selectedCharset == 5;
  std::size_t start = storePosition;
  for (;;) {
    if (result.lines == lineLimit) {
      result.tooManyLines = std::fgetc(file) != EOF;
      result.storePosition = start;
      return result;
    }
    // Room for the longest word, its ending byte and the alignment.
    if (state.wordStore.size() < start + kMaxWordBytes + 8)
      state.wordStore.resize(start + kMaxWordBytes + 8, 0);
    int length = 0;
    int c;
    for (;;) {
      c = std::fgetc(file);
      if (c == EOF) break;
      if (toCharset5) {
        const std::int32_t p = state.lowerIndex[0][c];
        if (p > 0) c = state.lowerChar[5][p] & 0xFF;
      }
      if (c <= 32) break;
      if (length == kMaxWordBytes) {
        result.wordTooLong = true;
        result.storePosition = start;
        return result;
      }
      state.wordStore[start + length++] = static_cast<std::uint8_t>(c);
    }
    if (c == EOF) {  // a word without a line end after it is not stored
      result.storePosition = start;
      return result;
    }
    if (c == 13) std::fgetc(file);
    ++result.lines;
    state.wordStore[start + length] = 0;
    state.wordLength[state.wordCount] = static_cast<std::uint8_t>(length);
    state.wordText[state.wordCount] = static_cast<std::int32_t>(start);
    addWord(state, &state.wordStore[start], length);
    start += 4 * (static_cast<std::size_t>(length) / 4) + 4;
    if (state.wordCount > state.maxWords || state.wordCount - firstCount >= limit) {
      --state.wordCount;
      state.wordCapReached = true;
      result.storePosition = start;
      return result;
    }
    if (std::feof(file)) {
      result.storePosition = start;
      return result;
    }
  }
}

int loadedWordCount(const WrtState& state) {
  if (state.wordCount <= 0) return 0;
  return state.wordCapReached ? state.wordCount : state.wordCount - 1;
}

const std::uint8_t* wordBytes(const WrtState& state, int n) {
  if (n < 1 || static_cast<std::size_t>(n) >= state.wordText.size()) return nullptr;
  const std::int32_t offset = state.wordText[n];
  return offset < 0 ? nullptr : &state.wordStore[offset];
}

int wordLengthOf(const WrtState& state, int n) {
  if (wordBytes(state, n) == nullptr) return 0;
  return state.wordLength[n];
}

int encodeWordNumber(const WrtState& state, int n, std::uint8_t out[3]) {
  int positions[3];
  const int count = wordCodePositions(n, positions);
  for (int i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(state.codeBytes[positions[i]]);
  return count;
}

}  // namespace lomix
