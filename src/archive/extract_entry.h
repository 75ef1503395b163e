// Extract mode, one list entry: compare the stored file with an existing file
// of its name, restore it, or consume its data when it may not or cannot be
// written. Names are used only below the current directory and no symbolic
// link is followed (see platform/beneath.h).
#pragma once

#include <cstdint>

#include "lomix/lomix.h"

namespace lomix {

class Transform;

// Attributes a restored file gets when the archive carries them.
struct RestoredAttributes {
  std::uint32_t mode = 0644;  // permission bits only
  std::int64_t seconds = 0;   // modification time
  std::uint32_t nanoseconds = 0;
};

// Runs exactly one of compareFile, extractFile or skipFile with the report's
// name and size, and sets the report's outcome:
// - an absolute name or one with a ".." component is refused with a notice
//   and skipped;
// - an existing regular file is compared; a symbolic link anywhere in the
//   path, or an existing name that is not a regular file, is refused and
//   skipped;
// - otherwise the file is created (missing parent directories too, never
//   replacing anything); when that fails the system error is reported and the
//   data are skipped.
// A new file is written under a temporary name beside its target and moved
// to its name (never replacing anything) only when it is complete and
// matched its checksum, with `attributes` (when given) applied; a file that
// fails leaves nothing. Returns false when the file failed or could not be
// written (the system error reported, its data consumed).
bool extractEntry(Transform& transform, FileReport& report, const RestoredAttributes* attributes = nullptr);

}  // namespace lomix
