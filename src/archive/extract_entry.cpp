#include "archive/extract_entry.h"

#include <cerrno>

#include "platform/beneath.h"
#include "report/report.h"
#include "transform/transform.h"

namespace lomix {

namespace {

bool skip(Transform& transform, FileReport& report) {
  transform.skipFile(static_cast<int>(report.size), report);
  return !transform.failed();
}

bool refuse(Transform& transform, FileReport& report, NoticeCode code) {
  reportNotice(transform.observer, code, report.name);
  return skip(transform, report);
}

bool skipAfterError(Transform& transform, FileReport& report, int error) {
  reportSystemError(transform.observer, NoticeCode::SystemError, report.name, error);
  return skip(transform, report);
}

}  // namespace

bool extractEntry(Transform& transform, FileReport& report) {
  const std::string& name = report.name;
  const int size = static_cast<int>(report.size);
  if (platform::checkStoredName(name) != platform::NameProblem::None) {
    return refuse(transform, report, NoticeCode::NameOutside);
  }

  platform::BeneathFile existing = platform::BeneathFile::openExisting(name);
  switch (existing.status()) {
    case platform::BeneathStatus::Opened:
      transform.compareFile(existing.stream(), size, report);
      return !transform.failed();
    case platform::BeneathStatus::SymbolicLink:
      return refuse(transform, report, NoticeCode::SymbolicLinkInPath);
    case platform::BeneathStatus::NotRegular:
      return refuse(transform, report, NoticeCode::NotRegularFileExisting);
    case platform::BeneathStatus::Refused:
      return refuse(transform, report, NoticeCode::NameOutside);
    case platform::BeneathStatus::Failed:
      if (existing.error() != ENOENT) return skipAfterError(transform, report, existing.error());
      break;
  }
  existing.close();

  platform::BeneathFile created = platform::BeneathFile::create(name);
  if (created.status() != platform::BeneathStatus::Opened) {
    if (created.status() == platform::BeneathStatus::SymbolicLink) {
      return refuse(transform, report, NoticeCode::SymbolicLinkInPath);
    }
    return skipAfterError(transform, report, created.error());
  }
  if (transform.outputCreated) transform.outputCreated(name);
  transform.extractFile(created.stream(), size, report);
  if (transform.failed()) {
    created.closeAndRemove();
    return false;
  }
  created.close();
  return true;
}

}  // namespace lomix
