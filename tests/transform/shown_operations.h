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

// The console, with each progress event shown as "<done>" on standard output
// (the program shows progress only on a terminal's standard error).
class ShownConsole : public cli::ConsoleObserver {
 public:
  void progress(std::int64_t done) override { std::printf("<%lld>", static_cast<long long>(done)); }
};

inline cli::ConsoleObserver& console() {
  static ShownConsole observer;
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
