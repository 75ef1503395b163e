// Extract mode, one list entry: compare the stored file with an existing file
// of its name, restore it, or consume its data when it may not or cannot be
// written. Names are used only below the current directory and no symbolic
// link is followed (see platform/beneath.h).
#pragma once

#include "lomix/lomix.h"

namespace lomix {

class Transform;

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
// A restored file whose transform reports failed() is removed again.
// Returns false when the transform reported failed().
bool extractEntry(Transform& transform, FileReport& report);

}  // namespace lomix
