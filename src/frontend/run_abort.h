// Ends the current run from deep inside a per-file operation: the message has
// already been printed; runArchive catches it and returns the exit code.
#pragma once

namespace lomix {

struct RunAbort {
  int exitCode = 1;
};

}  // namespace lomix
