// Ends the current run from deep inside a per-file operation (a temporary
// file that cannot be made): the notice has already been given; the archive
// operation catches it and returns the status.
#pragma once

#include "lomix/lomix.h"

namespace lomix {

struct RunStop {
  Status status = Status::TemporaryFileFailed;
};

}  // namespace lomix
