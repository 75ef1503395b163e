/*
 * Stores dictionary words under numbers, finds the number of a word and turns numbers into code
 * bytes. buildCodeAlphabet has to run first with the dictionary option on, because it allocates
 * the arrays that readWords fills; readWords puts each word into wordStore and addWord numbers it
 * through the hash table. findWord later follows the same probe order, and encodeWordNumber maps a
 * number through codeBytes. Hash slots hold word numbers and wordText holds offsets plus one, so 0
 * means none in both and numbering has to start at 1.
 */
#include "wrt/dictionary/word_tables.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/file_handle.h"

namespace lomix {

namespace {

constexpr std::uint32_t kHashMask = (std::uint32_t{1} << kWordHashBits) - 1;
constexpr int kMaxWordBytes = 255;

// The three slots a word of length L with hash h may occupy, in probe order
// (the table has 2^kWordHashBits slots; fewer only with the test-only table
// shift, see LoadedDictionaries()).
std::uint32_t probeSlot(const LoadedDictionaries& dictionaries, std::uint32_t h, int length, int probe) {
  // The step grows with the length, so words of different lengths that share a hash part ways
  // after the first probe. For "ab", h is 97 * 23 + 98 = 2329 and the slots are 2329, 2329 + 74 =
  // 2403 and 2329 + 2738 = 5067.
  static constexpr std::uint32_t kStep[3] = {0, 37, 1369};
  const std::uint32_t mask = static_cast<std::uint32_t>(dictionaries.wordHashTable.size() - 1);
  return (h + kStep[probe] * static_cast<std::uint32_t>(length)) & kHashMask & mask;
}

bool sameWord(const LoadedDictionaries& dictionaries, int number, const std::uint8_t* bytes, int length) {
  // A slot can still hold a number after freeWords has emptied wordText, so the range is checked
  // before the entry is read.
  if (number < 0 || static_cast<std::size_t>(number) >= dictionaries.wordText.size()) return false;
  const std::int32_t stored = dictionaries.wordText[number];
  if (stored == 0 || dictionaries.wordLength[number] != length) return false;
  return length == 0 || std::memcmp(&dictionaries.wordStore[stored - 1], bytes, length) == 0;
}

// Enters the word just put at wordText[wordCount] into the hash table; a
// duplicate, or a word whose third slot is taken, gets no number.
void addWord(WrtState& state, const std::uint8_t* bytes, int length) {
  const std::uint32_t h = wordHash(bytes, length);
  for (int probe = 0; probe < 3; ++probe) {
    std::int32_t& slot = state.dictionaries.wordHashTable[probeSlot(state.dictionaries, h, length, probe)];
    if (slot == 0) {
      slot = state.dictionaries.wordCount++;
      return;
    }
    // The third slot needs no comparison: whether it holds the same word or another one, the new
    // word goes without a number.
    if (probe < 2 && sameWord(state.dictionaries, slot, bytes, length)) return;
  }
}

}  // namespace

std::uint32_t wordHash(const std::uint8_t* bytes, int length) {
  std::uint32_t h = 0;
  for (int i = 0; i < length; ++i) h = h * 23 + bytes[i];
  return h & kHashMask;
}

int findWord(const LoadedDictionaries& dictionaries, const std::uint8_t* bytes, int length) {
  if (length < 0 || length > kMaxWordBytes || dictionaries.wordHashTable.empty()) return 0;
  const std::uint32_t h = wordHash(bytes, length);
  for (int probe = 0; probe < 3; ++probe) {
    const std::int32_t number = dictionaries.wordHashTable[probeSlot(dictionaries, h, length, probe)];
    // Words are not removed one by one, so an empty slot proves that addWord would have stopped
    // here and the word is not stored.
    if (number == 0) return 0;
    if (sameWord(dictionaries, number, bytes, length)) return number > dictionaries.maxWords ? 0 : number;
  }
  return 0;
}

// Swapping with an empty vector gives the memory back, which clear() would not. wordHashTable is
// not touched, and addWord takes a non-zero slot as used, so the table has to be zeroed before
// another load.
void freeWords(WrtState& state) {
  LoadedDictionaries& tables = state.dictionaries;
  decltype(tables.wordText)().swap(tables.wordText);
  std::vector<std::uint8_t>().swap(tables.wordLength);
  std::vector<std::uint8_t>().swap(tables.wordStore);
  tables.wordArraysAllocated = false;
  tables.wordCapReached = false;
  tables.wordCount = 0;
}

void buildCodeAlphabet(WrtState& state) {
  FileChoice& fileChoice = state.choice;
  LoadedDictionaries& tables = state.dictionaries;
  std::fill(std::begin(tables.reservedByte), std::end(tables.reservedByte), 0);
  std::fill(std::begin(tables.codeByteAllowed), std::end(tables.codeByteAllowed), 0);
  std::fill(std::begin(tables.codeBytes), std::end(tables.codeBytes), 0);
  std::fill(std::begin(tables.codeIndex), std::end(tables.codeIndex), 0);
  for (int b = 128; b < 256; ++b) tables.codeByteAllowed[b] = 1;

  const bool useDictionary = (fileChoice.wrtOptions & kUseDictionary) != 0;
  const bool capitalCoding = (fileChoice.wrtOptions & kCapitalCoding) != 0;
  const bool punctuationSpacing = (fileChoice.wrtOptions & kPunctuationSpacing) != 0;
  const int s = tables.selectedCharset;
  // A charset number outside 0..5 (only from a damaged stream) has no letters.
  const bool charsetValid = s >= 0 && s < kCharsetCount;
  for (int b = 0; b < 256; ++b) {
    // A letter of the file's charset must stay readable as text, so it cannot also be a code byte.
    // Capitals are kept out only without capital coding, since with it they are written as a
    // marker and lower-case letters.
    if (useDictionary && charsetValid && tables.lowerIndex[s][b] > 0) tables.codeByteAllowed[b] = 0;
    if (useDictionary && !capitalCoding && charsetValid && tables.upperIndex[s][b] > 0) tables.codeByteAllowed[b] = 0;
    const bool marker = b == kCaseEndMark || b == kCapitalsMark || b == kEscapeMark || b == kReservedByte14 ||
                        b == kCapitalMark || (b == kDropSpaceMark && punctuationSpacing);
    // The markers all lie below 128, so they never collide with code bytes. Without a dictionary
    // only the markers are reserved.
    tables.reservedByte[b] = (useDictionary && tables.codeByteAllowed[b]) || marker ? 1 : 0;
  }
  if (!useDictionary) return;

  // Positions are given in ascending byte order, so the same options and charset tables yield the
  // same alphabet again. codeIndex is also 0 for bytes outside the alphabet; only codeByteAllowed
  // tells these from the byte at position 0.
  int count = 0;
  for (int b = 0; b < 256; ++b) {
    if (!tables.codeByteAllowed[b]) continue;
    tables.codeBytes[count] = b;
    tables.codeIndex[b] = count;
    ++count;
  }
  tables.maxWords = kMaxWords;

  try {
    // One entry more than maxWords, because numbers start at 1 and maxWords itself is a valid
    // index.
    tables.wordText = decltype(tables.wordText)(static_cast<std::size_t>(tables.maxWords) + 1);
    tables.wordLength.assign(static_cast<std::size_t>(tables.maxWords) + 1, 0);
    tables.wordArraysAllocated = true;
  } catch (const std::bad_alloc&) {
    // Either both arrays exist or neither does; readWords tests the flag and then reads nothing.
    decltype(tables.wordText)().swap(tables.wordText);
    std::vector<std::uint8_t>().swap(tables.wordLength);
    tables.wordArraysAllocated = false;
  }
}

ReadWordsResult readWords(WrtState& state, std::FILE* file, std::size_t storePosition, int limit, int lineLimit) {
  ReadWordsResult result;
  result.storePosition = storePosition;
  if (std::feof(file) || !state.dictionaries.wordArraysAllocated) return result;
  const int firstCount = state.dictionaries.wordCount;
  const bool toCharset5 = state.dictionaries.selectedCharset == 5;
  std::size_t start = storePosition;
  for (;;) {
    if (result.lines == lineLimit) {
      // Takes one byte beyond the limit to see whether more follows, so a file of exactly
      // lineLimit lines is not reported as too long.
      result.tooManyLines = platform::readByte(file) != EOF;
      result.storePosition = start;
      return result;
    }
    // Room for the longest word, its ending byte and the alignment.
    if (state.dictionaries.wordStore.size() < start + kMaxWordBytes + 8)
      state.dictionaries.wordStore.resize(start + kMaxWordBytes + 8, 0);
    int length = 0;
    int c;
    for (;;) {
      c = platform::readByte(file);
      if (c == EOF) break;
      if (toCharset5) {
        // Positions start at 1, so 0 means the byte is no letter. The word-end test below sees the
        // converted byte.
        const std::int32_t p = state.dictionaries.lowerIndex[0][c];
        if (p > 0) c = state.dictionaries.lowerChar[5][p] & 0xFF;
      }
      // Spaces, tabs and other control bytes end a word just as a line feed does: "ab cd" and a
      // line feed give two words and count as two lines.
      if (c <= 32) break;
      if (length == kMaxWordBytes) {
        result.wordTooLong = true;
        result.storePosition = start;
        return result;
      }
      state.dictionaries.wordStore[start + length++] = static_cast<std::uint8_t>(c);
    }
    if (c == EOF) {  // a word without a line end after it is not stored
      result.storePosition = start;
      return result;
    }
    // Swallows the line feed of a CR LF pair, which would otherwise be read as an empty word.
    if (c == 13) platform::readByte(file);
    ++result.lines;
    state.dictionaries.wordStore[start + length] = 0;
    state.dictionaries.wordLength[state.dictionaries.wordCount] = static_cast<std::uint8_t>(length);
    // The entry is filled before addWord decides. A duplicate leaves wordCount as it was, so the
    // next word overwrites this entry.
    state.dictionaries.wordText[state.dictionaries.wordCount] = static_cast<std::int32_t>(start + 1);
    addWord(state, &state.dictionaries.wordStore[start], length);
    // Moves past the text and its NUL to the next multiple of four: length 3 takes 4 bytes, length
    // 4 takes 8.
    start += 4 * (static_cast<std::size_t>(length) / 4) + 4;
    if (state.dictionaries.wordCount > state.dictionaries.maxWords ||
        state.dictionaries.wordCount - firstCount >= limit) {
      // From here wordCount is the number of the last word, not of the next one. Starting at 1
      // with a limit of 3, the third word makes it 4 and this line sets it back to 3;
      // loadedWordCount needs wordCapReached to tell the two states apart.
      --state.dictionaries.wordCount;
      state.dictionaries.wordCapReached = true;
      result.storePosition = start;
      return result;
    }
    if (std::feof(file)) {
      result.storePosition = start;
      return result;
    }
  }
}

int loadedWordCount(const LoadedDictionaries& dictionaries) {
  if (dictionaries.wordCount <= 0) return 0;
  return dictionaries.wordCapReached ? dictionaries.wordCount : dictionaries.wordCount - 1;
}

// The pointer holds only until wordStore grows or is freed. The entry just past the last word may
// keep the text of a dropped duplicate, so a non-null result does not prove that n is loaded;
// loadedWordCount gives that bound.
const std::uint8_t* wordBytes(const LoadedDictionaries& dictionaries, int n) {
  if (n < 1 || static_cast<std::size_t>(n) >= dictionaries.wordText.size()) return nullptr;
  const std::int32_t stored = dictionaries.wordText[n];
  return stored == 0 ? nullptr : &dictionaries.wordStore[stored - 1];
}

int wordLengthOf(const LoadedDictionaries& dictionaries, int n) {
  if (wordBytes(dictionaries, n) == nullptr) return 0;
  return dictionaries.wordLength[n];
}

int encodeWordNumber(const LoadedDictionaries& dictionaries, int n, std::uint8_t out[3]) {
  int positions[3];
  const int count = wordCodePositions(n, positions);
  // With no letters above 127 the alphabet is 128..255, and word 81 has positions 80 and 0, which
  // gives the bytes 208 and 128.
  for (int i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(dictionaries.codeBytes[positions[i]]);
  return count;
}

}  // namespace lomix
