/*
 * Settles what happens to one archived file by what stands at its name: a regular file is
 * compared, a free name is created and filled, and anything else is skipped with a message.
 * Whichever way it goes, the transform decodes the whole entry, because the next file's data
 * follow in the same stream.
 */
#include "frontend/extract_entry.h"

#include <cerrno>

#include "frontend/messages.h"
#include "frontend/transform.h"
#include "platform/beneath.h"

namespace lomix {

namespace {

constexpr const char* kOutside = "name leads outside the current directory, not extracted";
constexpr const char* kSymbolicLink = "symbolic link in the path, not followed";
constexpr const char* kNotRegular = "not a regular file, not extracted";

// The result tells whether the data decoded, not whether a file was written.
bool skip(Transform& transform, int size) {
  transform.skipFile(size);
  return !transform.failed();
}

}  // namespace

bool extractEntry(Transform& transform, const std::string& name, int size) {
  if (platform::checkStoredName(name) != platform::NameProblem::None) {
    printNameProblem(name, kOutside);
    return skip(transform, size);
  }

  platform::BeneathFile existing = platform::BeneathFile::openExisting(name);
  switch (existing.status()) {
    case platform::BeneathStatus::Opened:
      transform.compareFile(existing.stream(), size);
      return !transform.failed();
    case platform::BeneathStatus::SymbolicLink:
      printNameProblem(name, kSymbolicLink);
      return skip(transform, size);
    case platform::BeneathStatus::NotRegular:
      printNameProblem(name, kNotRegular);
      return skip(transform, size);
    case platform::BeneathStatus::Refused:
      printNameProblem(name, kOutside);
      return skip(transform, size);
    case platform::BeneathStatus::Failed:
      // ENOENT alone means the name is free; other errors must not lead to creating a file.
      if (existing.error() != ENOENT) {
        printSystemError(name, existing.error());
        return skip(transform, size);
      }
      break;
  }
  existing.close();

  platform::BeneathFile created = platform::BeneathFile::create(name);
  if (created.status() != platform::BeneathStatus::Opened) {
    if (created.status() == platform::BeneathStatus::SymbolicLink) {
      printNameProblem(name, kSymbolicLink);
    } else {
      printSystemError(name, created.error());
    }
    return skip(transform, size);
  }
  transform.extractFile(created.stream(), size);
  // Damage may show only at the last decode, when the bytes are already written, so the file is
  // removed again.
  if (transform.failed()) {
    created.closeAndRemove();
    return false;
  }
  created.close();
  return true;
}

}  // namespace lomix
