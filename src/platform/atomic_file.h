// Replacing a file in one step: the new content goes to a fresh temporary
// file in the same directory, which is then renamed over the target. A
// symbolic link planted under the target's name is replaced, never followed,
// and readers see either the old file or the complete new one.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace lomix::platform {

// Writes `path` through `write` (which gets the temporary file, open for
// binary writing, and returns false on failure). The temporary file's name is
// ".lomix-<pid>-<n>.tmp" in the target's directory. Returns false, with errno
// set and no temporary file left behind, when anything fails.
bool replaceFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write);

}  // namespace lomix::platform
