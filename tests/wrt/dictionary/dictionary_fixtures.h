// Helpers for the dictionary tests: writing dictionary files from lines,
// capturing the loader's messages, and a fresh WrtState per test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wrt/dictionary/wrt_state.h"

namespace lomix::test {

// A dictionary file: the header line, twelve charset lines (upper, lower for
// charsets 0..5; missing ones are empty) and the words, each line ended by
// `lineEnd`.
std::string dictionaryText(const std::vector<std::string>& words, const std::vector<std::string>& charsetLines = {},
                           const std::string& lineEnd = "\n", const std::string& header = "0");

// Distinct lower-case words numbered from 0: "a", "b", ..., "z", "ba", "bb", ...
// (i written in base 26 with the digits a..z).
std::string letterWord(int i);

// A WrtState with wrtOptions set as before a text test.
std::unique_ptr<WrtState> freshState();

// Runs `action` and returns what it printed on standard output.
template <typename Action>
std::string capturedStdout(Action action);

void beginCapture();
std::string endCapture();

template <typename Action>
std::string capturedStdout(Action action) {
  beginCapture();
  action();
  return endCapture();
}

}  // namespace lomix::test
