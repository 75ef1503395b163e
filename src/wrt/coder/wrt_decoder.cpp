/*
 * Turns the body of a transformed file back into its bytes, one token at a time. `start` resets
 * the state and reads the first byte into `lookahead_`; `decodeToken` takes that byte as a word
 * code, a mark or a plain character and normally leaves the next one there, or -1 at the body's
 * end. Output passes through `emitChar`, which keeps back one space so that a later mark can
 * cancel it.
 */
#include "wrt/coder/wrt_decoder.h"

#include <cstdio>
#include <cstring>

#include "report/report.h"
#include "wrt/dictionary/word_code.h"
#include "wrt/dictionary/word_tables.h"

namespace lomix {

namespace {

bool isLowerIn(const LoadedDictionaries& dictionaries, int k, int x) {
  return (x >= 'a' && x <= 'z') || dictionaries.lowerIndex[k][x] > 0;
}

// The capital of x in charset k; other bytes stay.
int capitalIn(const LoadedDictionaries& dictionaries, int k, int x) {
  if (x >= 'a' && x <= 'z') return x - 32;
  if (const int p = dictionaries.lowerIndex[k][x]; p > 0) return dictionaries.upperChar[k][p];
  return x;
}

}  // namespace

void WrtDecoder::start(int bodyLength) {
  bodyLength_ = bodyLength;
  clearOutput();
  heldSpace_ = false;
  capitalizeNext_ = false;
  capitalsMode_ = false;
  bodyBytesRead_ = 0;
  lookahead_ = bodyLength > 0 ? nextBodyByte() : -1;
}

int WrtDecoder::nextBodyByte() {
  // The limit keeps the decoder from taking source bytes beyond the body.
  if (bodyBytesRead_ >= bodyLength_) return -1;
  ++bodyBytesRead_;
  return source_.readNext();
}

// A space is held, not written. Another byte writes it first; a second space writes one and leaves
// one held; -1 only flushes it.
void WrtDecoder::emitChar(int x) {
  if (!heldSpace_ && x == ' ') {
    heldSpace_ = true;
    return;
  }
  if (heldSpace_) {
    put(' ');
    if (x == ' ') return;
    heldSpace_ = false;
  }
  if (x == -1) return;
  if (x >= 128 && (state_.choice.wrtOptions & kLatin1FromUtf8)) {
    // Two UTF-8 bytes: 0xE9 becomes 0xC3, 0xA9.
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
  const int i1 = dictionaries_.codeIndex[lead];
  int number;
  if (endsWordCode(i1)) {
    number = oneByteWord(i1);
  } else {
    const int c2 = nextBodyByte();
    if (c2 < 0) return reportCorrupted();
    const int i2 = dictionaries_.codeIndex[c2];
    if (endsWordCode(i2)) {
      number = twoByteWord(i1, i2);
    } else {
      const int c3 = nextBodyByte();
      if (c3 < 0) return reportCorrupted();
      number = threeByteWord(i1, i2, dictionaries_.codeIndex[c3]);
    }
  }
  const std::uint8_t* text =
      number >= 1 && number <= loadedWordCount(dictionaries_) ? wordBytes(dictionaries_, number) : nullptr;
  // Word numbers start at 1, and a damaged code can exceed the loaded words. lookahead_ then still
  // holds the lead byte, so wrtCorrupted is the sign to stop.
  if (!text) return reportCorrupted();

  const int length = wordLengthOf(dictionaries_, number);
  std::memcpy(decodedWord_, text, static_cast<std::size_t>(length));
  // Case is applied in charset 0, before the bytes are mapped to the selected charset below.
  if (capitalizeNext_) {
    capitalizeNext_ = false;
    if (length > 0) decodedWord_[0] = static_cast<std::uint8_t>(capitalIn(dictionaries_, 0, decodedWord_[0]));
  }
  if (capitalsMode_) {
    for (int i = 0; i < length; ++i)
      decodedWord_[i] = static_cast<std::uint8_t>(capitalIn(dictionaries_, 0, decodedWord_[i]));
  }
  const int s = dictionaries_.selectedCharset;
  for (int i = 0; i < length; ++i) {
    emitChar(fromCharsetZero(dictionaries_, decodedWord_[i], s));
  }
  lookahead_ = nextBodyByte();
}

void WrtDecoder::decodeToken() {
  const int c = lookahead_;
  const int s = dictionaries_.selectedCharset;
  const std::uint32_t options = state_.choice.wrtOptions;
  if ((options & kUseDictionary) && dictionaries_.codeByteAllowed[c]) {
    decodeWord(c);
    return;
  }
  switch (c) {
    case kEscapeMark:
      capitalizeNext_ = false;
      capitalsMode_ = false;
      emitChar(nextBodyByte());
      lookahead_ = nextBodyByte();
      return;
    case kCapitalMark:
      capitalizeNext_ = true;
      capitalsMode_ = false;
      lookahead_ = nextBodyByte();
      return;
    case kCapitalsMark:
      capitalsMode_ = true;
      lookahead_ = nextBodyByte();
      return;
    case kCaseEndMark:
      capitalizeNext_ = false;
      capitalsMode_ = false;
      lookahead_ = nextBodyByte();
      // One space right after the mark belongs to it and is dropped; a second space is text.
      if (lookahead_ == ' ') lookahead_ = nextBodyByte();
      return;
    default:
      break;
  }
  if (c == kDropSpaceMark && (options & kPunctuationSpacing)) {
    // A word, a space, this mark and a comma thus give the word and the comma with nothing
    // between.
    heldSpace_ = false;
    lookahead_ = nextBodyByte();
    return;
  }
  int x = c;
  if (capitalsMode_) {
    // The mode ends itself at the first plain byte that is not a lower-case letter: `ab1c`, sent
    // as plain characters, comes out as `AB1c`.
    if (isLowerIn(dictionaries_, s, x))
      x = capitalIn(dictionaries_, s, x);
    else
      capitalsMode_ = false;
  } else if (capitalizeNext_) {
    capitalizeNext_ = false;
    if (isLowerIn(dictionaries_, s, x)) x = capitalIn(dictionaries_, s, x);
  }
  emitChar(x);
  lookahead_ = nextBodyByte();
}

}  // namespace lomix
