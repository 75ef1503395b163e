/*
 * Builds one console line per file out of several calls: the beginning, any notices, then the end.
 * Normally each piece is printed as it comes. In quiet or progress mode the pieces gather in a
 * held line until the file ends, when the line is printed whole or, for a quiet run without a
 * problem, dropped. Errors bypass the held line, and the counts kept along the way are there for
 * the caller afterwards.
 */
#include "cli/console_observer.h"

#include <cstdio>

#include "platform/platform.h"

namespace lomix::cli {

namespace {

// A few updates a second.
constexpr std::int64_t kProgressInterval = 250;

bool isVerifyNotice(NoticeCode code) { return code == NoticeCode::VerifyMismatch || code == NoticeCode::VerifyLength; }

bool holdsLine(const ConsoleSettings& s) { return s.quiet || s.progress; }

}  // namespace

// The last update is set to the start, so the first progress line appears after 250 ms at the
// earliest and a short run shows none.
ConsoleObserver::ConsoleObserver(const ConsoleSettings& settings) : settings_(settings) {
  start_ = platform::clockMilliseconds();
  lastShown_ = start_;
}

void ConsoleObserver::fileBegin(const std::string& name, std::int64_t size) {
  currentSize_ = size;
  const std::string text = fileBeginText(name, size);
  if (holdsLine(settings_)) {
    line_ = text;
  } else {
    std::fputs(text.c_str(), stdout);
  }
}

void ConsoleObserver::progress(std::int64_t done) {
  if (!settings_.progress) return;
  const std::int64_t now = platform::clockMilliseconds();
  if (now - lastShown_ < kProgressInterval) return;
  lastShown_ = now;
  // The count passed in is for the current file, so the finished files are added: 1000 bytes done
  // before and 500 now show as 1500 of the total.
  std::fputs(progressLine(doneBefore_ + done, settings_.total, now - start_).c_str(), stderr);
  std::fflush(stderr);
  progressShown_ = true;
}

void ConsoleObserver::notice(const Notice& notice) {
  const std::string text = noticeText(notice);
  if (noticeGoesToStandardError(notice.code)) {
    ++problems_;
    error(text);
    return;
  }
  // An empty file is never text-coded; that is not worth a word.
  if (isVerifyNotice(notice.code) && currentSize_ == 0) return;
  if (holdsLine(settings_)) {
    line_ += text;
  } else {
    std::fputs(text.c_str(), stdout);
  }
}

void ConsoleObserver::fileEnd(const FileReport& report) {
  // Added for every outcome, failed and skipped files too, so that the percentage keeps moving
  // with the input.
  doneBefore_ += report.size;
  bool problem = false;
  switch (report.outcome) {
    case FileOutcome::Stored:
      ++stored_;
      break;
    case FileOutcome::Extracted:
      ++tally_.extracted;
      break;
    case FileOutcome::Identical:
      ++tally_.identical;
      break;
    case FileOutcome::Tested:
      break;
    case FileOutcome::Differs:
    case FileOutcome::Longer:
      ++tally_.differ, problem = true;
      break;
    case FileOutcome::Skipped:
      ++tally_.skipped, problem = true;
      break;
    case FileOutcome::Failed:
      ++tally_.failed, problem = true;
      break;
  }
  if (problem) ++problems_;
  const std::string end = fileEndText(report);
  if (settings_.quiet) {
    // The held line already has the file's name and notices, so the error can be read by itself.
    if (problem) error(line_ + end);
  } else if (settings_.progress) {
    clearProgress();
    std::fputs((line_ + end).c_str(), stdout);
    std::fflush(stdout);
  } else {
    std::fputs(end.c_str(), stdout);
  }
  // Both are reset for the next file; a held line left here would be printed in front of the next
  // problem.
  line_.clear();
  currentSize_ = -1;
}

void ConsoleObserver::error(const std::string& text) {
  if (text.empty()) return;
  std::fflush(stdout);
  clearProgress();
  std::fputs(text.c_str(), stderr);
}

void ConsoleObserver::clearProgress() {
  // Prints nothing unless a progress line is on the screen, so that error output sent to a file
  // gets no stray control characters.
  if (!progressShown_) return;
  std::fputs(progressClear().c_str(), stderr);
  std::fflush(stderr);
  progressShown_ = false;
}

}  // namespace lomix::cli
