#include "cli/console_observer.h"

#include <cstdio>

#include "cli/messages.h"

namespace lomix::cli {

void ConsoleObserver::fileBegin(const std::string& name, std::int64_t size) {
  std::fputs(fileBeginText(name, size).c_str(), stdout);
}

void ConsoleObserver::progress(std::int64_t done) {
  std::fputs(progressText(done).c_str(), stdout);
  std::fflush(stdout);
}

void ConsoleObserver::notice(const Notice& notice) {
  const std::string text = noticeText(notice);
  if (noticeGoesToStandardError(notice.code)) {
    error(text);
  } else {
    std::fputs(text.c_str(), stdout);
  }
}

void ConsoleObserver::fileEnd(const FileReport& report) { std::fputs(fileEndText(report).c_str(), stdout); }

void ConsoleObserver::error(const std::string& text) {
  if (text.empty()) return;
  std::fflush(stdout);
  std::fputs(text.c_str(), stderr);
}

}  // namespace lomix::cli
