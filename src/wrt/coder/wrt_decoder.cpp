#include "wrt/coder/wrt_decoder.h"

#include <cstdio>
#include <cstring>

#include "report/report.h"
#include "wrt/dictionary/word_tables.h"

namespace lomix {

namespace {

bool isLowerIn(const WrtState& state, int k, int x) {
  return (x >= 'a' && x <= 'z') || state.lowerIndex[k][x] > 0;
}

// The capital of x in charset k; other bytes stay.
int capitalIn(const WrtState& state, int k, int x) {
  if (x >= 'a' && x <= 'z') return x - 32;
  if (const int p = state.lowerIndex[k][x]; p > 0) return state.upperChar[k][p];
  return x;
}

}  // namespace

void WrtDecoder::start(int bodyLength) {
  state_.bodyLength = bodyLength;
  state_.heldSpace = false;
  state_.capitalizeNext = false;
  state_.capitalsMode = false;
  state_.bodyBytesRead = 0;
  state_.lookahead = bodyLength > 0 ? nextBodyByte() : -1;
}

int WrtDecoder::nextBodyByte() {
  if (state_.bodyBytesRead >= state_.bodyLength) return -1;
  ++state_.bodyBytesRead;
  return source_.readNext();
}

void WrtDecoder::emitChar(int x) {
  if (!state_.heldSpace && x == ' ') {
    state_.heldSpace = true;
    return;
  }
  if (state_.heldSpace) {
    put(' ');
    if (x == ' ') return;
    state_.heldSpace = false;
  }
  if (x == -1) return;
  if (x >= 128 && (state_.wrtOptions & kLatin1FromUtf8)) {
    put(0xC0 | (x >> 6));
    put(0x80 | (x & 0x3F));
  } else {
    put(x);
  }
}

void WrtDecoder::reportCorrupted() {
  reportNotice(state_.observer, NoticeCode::WrtCorrupted);
  state_.wrtCorrupted = true;
}

void WrtDecoder::decodeWord(int lead) {
  const int i1 = state_.codeIndex[lead];
  int number;
  if (i1 < 80) {
    number = i1 + 1;
  } else {
    const int c2 = nextBodyByte();
    if (c2 < 0) return reportCorrupted();
    const int i2 = state_.codeIndex[c2];
    if (i2 < 80) {
      number = (i1 - 80) * 80 + i2 + 81;
    } else {
      const int c3 = nextBodyByte();
      if (c3 < 0) return reportCorrupted();
      number = (i1 - 112) * 2560 + (i2 - 80) * 80 + state_.codeIndex[c3] + 3921;
    }
  }
  const std::uint8_t* text = number >= 1 && number <= loadedWordCount(state_)
                                 ? wordBytes(state_, number)
                                 : nullptr;
  if (!text) return reportCorrupted();

  const int length = wordLengthOf(state_, number);
  std::memcpy(state_.decodedWord, text, static_cast<std::size_t>(length));
  if (state_.capitalizeNext) {
    state_.capitalizeNext = false;
    if (length > 0) state_.decodedWord[0] = static_cast<std::uint8_t>(capitalIn(state_, 0, state_.decodedWord[0]));
  }
  if (state_.capitalsMode) {
    for (int i = 0; i < length; ++i)
      state_.decodedWord[i] = static_cast<std::uint8_t>(capitalIn(state_, 0, state_.decodedWord[i]));
  }
  const int s = state_.selectedCharset;
  for (int i = 0; i < length; ++i) {
    emitChar(fromCharsetZero(state_, state_.decodedWord[i], s));
  }
  state_.lookahead = nextBodyByte();
}

void WrtDecoder::decodeToken() {
  const int c = state_.lookahead;
  const int s = state_.selectedCharset;
  const std::uint32_t options = state_.wrtOptions;
  if ((options & kUseDictionary) && state_.codeByteAllowed[c]) {
    decodeWord(c);
    return;
  }
  switch (c) {
    case kEscapeMark:
      state_.capitalizeNext = false;
      state_.capitalsMode = false;
      emitChar(nextBodyByte());
      state_.lookahead = nextBodyByte();
      return;
    case kCapitalMark:
      state_.capitalizeNext = true;
      state_.capitalsMode = false;
      state_.lookahead = nextBodyByte();
      return;
    case kCapitalsMark:
      state_.capitalsMode = true;
      state_.lookahead = nextBodyByte();
      return;
    case kCaseEndMark:
      state_.capitalizeNext = false;
      state_.capitalsMode = false;
      state_.lookahead = nextBodyByte();
      if (state_.lookahead == ' ') state_.lookahead = nextBodyByte();
      return;
    default:
      break;
  }
  if (c == kDropSpaceMark && (options & kPunctuationSpacing)) {
    state_.heldSpace = false;
    state_.lookahead = nextBodyByte();
    return;
  }
  int x = c;
  if (state_.capitalsMode) {
    if (isLowerIn(state_, s, x))
      x = capitalIn(state_, s, x);
    else
      state_.capitalsMode = false;
  } else if (state_.capitalizeNext) {
    state_.capitalizeNext = false;
    if (isLowerIn(state_, s, x)) x = capitalIn(state_, s, x);
  }
  emitChar(x);
  state_.lookahead = nextBodyByte();
}

}  // namespace lomix
