/*
 * Supplies the dictionary tests with file text, numbered words, a fresh loader state and a paired
 * begin and end of output capture.
 */
#include "dictionary_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "transform/shown_operations.h"

namespace lomix::test {

std::string dictionaryText(const std::vector<std::string>& words, const std::vector<std::string>& charsetLines,
                           const std::string& lineEnd, const std::string& header) {
  std::string text = header + lineEnd;
  for (int i = 0; i < 12; ++i)
    text += (i < static_cast<int>(charsetLines.size()) ? charsetLines[i] : std::string()) + lineEnd;
  for (const std::string& word : words) text += word + lineEnd;
  return text;
}

// Digits are put in front, lowest first: 27 gives "b", then 1 gives "bb". The do loop makes 0
// yield "a" instead of an empty word.
std::string letterWord(int i) {
  std::string word;
  do {
    word.insert(word.begin(), static_cast<char>('a' + i % 26));
    i /= 26;
  } while (i > 0);
  return word;
}

std::unique_ptr<WrtState> freshState() {
  auto state = std::make_unique<WrtState>();
  state->observer = &console();  // messages printed as the program prints them
  state->choice.wrtOptions = kTextTestStartOptions;
  return state;
}

// Flushing first keeps earlier buffered output out of the capture. Each call needs its endCapture
// before the next one.
void beginCapture() {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
}

std::string endCapture() {
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

}  // namespace lomix::test
