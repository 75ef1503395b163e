/*
 * Restores one archive entry to disk, or compares it when a regular file of that name is already
 * there. The stored name is checked first, then an existing file is looked for, and only then is a
 * new one written, given its attributes and committed. An entry that is refused still goes through
 * the transform, since the next entry's data follows in the same stream.
 */
#include "archive/extract_entry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/beneath.h"
#include "report/report.h"
#include "transform/transform.h"

namespace lomix {

namespace {

// True means the data was passed over without failure, so a refused entry does not count as failed
// in the caller's total.
bool skip(Transform& transform, FileReport& report) {
  transform.skipFile(static_cast<int>(report.size), report);
  return !transform.failed();
}

bool refuse(Transform& transform, FileReport& report, NoticeCode code) {
  reportNotice(transform.observer, code, report.name);
  return skip(transform, report);
}

// A file that should be restored but cannot be written is not done: the
// run reports it as failed.
bool skipAfterError(Transform& transform, FileReport& report, int error) {
  reportSystemError(transform.observer, NoticeCode::SystemError, report.name, error);
  skip(transform, report);
  return false;
}

}  // namespace

bool extractEntry(Transform& transform, FileReport& report, const RestoredAttributes* attributes) {
  const std::string& name = report.name;
  const int size = static_cast<int>(report.size);
  if (platform::checkStoredName(name) != platform::NameProblem::None) {
    return refuse(transform, report, NoticeCode::NameOutside);
  }

  platform::BeneathFile existing = platform::BeneathFile::openExisting(name);
  switch (existing.status()) {
    case platform::BeneathStatus::Opened:
      transform.compareFile(existing.stream(), size, report);
      return report.outcome != FileOutcome::Failed;
    case platform::BeneathStatus::SymbolicLink:
      return refuse(transform, report, NoticeCode::SymbolicLinkInPath);
    case platform::BeneathStatus::NotRegular:
      return refuse(transform, report, NoticeCode::NotRegularFileExisting);
    case platform::BeneathStatus::Refused:
      return refuse(transform, report, NoticeCode::NameOutside);
    case platform::BeneathStatus::Failed:
      // ENOENT means the name is free; another error, such as EACCES, ends in a reported failure.
      if (existing.error() != ENOENT) return skipAfterError(transform, report, existing.error());
      break;
  }
  existing.close();

  platform::BeneathFile created = platform::BeneathFile::createUnfinished(name);
  if (created.status() != platform::BeneathStatus::Opened) {
    if (created.status() == platform::BeneathStatus::SymbolicLink) {
      return refuse(transform, report, NoticeCode::SymbolicLinkInPath);
    }
    return skipAfterError(transform, report, created.error());
  }
  if (transform.outputCreated) transform.outputCreated(name);
  transform.extractFile(created.stream(), size, report);
  if (report.outcome == FileOutcome::Failed) {
    created.closeAndRemove();
    return false;
  }
  std::FILE* out = created.stream();
  int error = 0;
  // EIO stands in when errno is 0, because a zero error means success below.
  if (std::fflush(out) != 0 || std::ferror(out)) error = errno ? errno : EIO;
  if (!error && attributes) {
    // Permission bits only: never set-user-ID, set-group-ID or sticky.
    ::fchmod(::fileno(out), static_cast<mode_t>(attributes->mode & 0777));
    // Set after the flush, since a later write would move the modification time again.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(attributes->seconds);
    // A nanosecond count must stay below one second, so 1500000000 becomes 0 while the seconds are
    // kept.
    times[1].tv_nsec = attributes->nanoseconds < 1000000000u ? static_cast<long>(attributes->nanoseconds) : 0;
    ::futimens(::fileno(out), times);
  }
  // An earlier error skips the commit, and error() is read before the file is closed and removed.
  if (error || !created.commit()) {
    if (!error) error = created.error();
    created.closeAndRemove();
    reportSystemError(transform.observer, NoticeCode::SystemError, name, error);
    report.outcome = FileOutcome::Failed;
    return false;
  }
  return true;
}

}  // namespace lomix
