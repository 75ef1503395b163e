// The per-file operations of Transform as the program shows them: progress
// and notices through the console observer, then the file's closing words,
// all on standard output, so that tests can compare what a user sees.
#pragma once

#include <cstdio>
#include <string>

#include "cli/console_observer.h"
#include "cli/messages.h"
#include "transform/transform.h"

namespace lomix::test {

inline cli::ConsoleObserver& console() {
  static cli::ConsoleObserver observer;
  return observer;
}

inline void printEnd(const FileReport& report) { std::fputs(cli::fileEndText(report).c_str(), stdout); }

inline void shownCompare(Transform& t, std::FILE* existing, int n) {
  FileReport report;
  t.compareFile(existing, n, report);
  printEnd(report);
}

inline void shownExtract(Transform& t, std::FILE* output, int n) {
  FileReport report;
  t.extractFile(output, n, report);
  printEnd(report);
}

inline void shownSkip(Transform& t, int n) {
  FileReport report;
  t.skipFile(n, report);
  printEnd(report);
}

}  // namespace lomix::test
