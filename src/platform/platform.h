// The few operating-system services lomix needs, behind one small interface.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace lomix::platform {

// Directory that dictionary paths are built on. Dictionaries live in the
// current directory (the program writes its embedded dictionary there at every
// start), so this is the empty string.
std::string programDirectory();

// Names of the regular files in `directory` ("" or "./"-style prefixes are
// fine; "" means the current directory) whose names match the shell wildcard
// `pattern`, in ascending byte order.
std::vector<std::string> listDirectory(const std::string& directory, const std::string& pattern);

// An anonymous temporary file opened for update; it vanishes when closed.
// Returns null on failure (errno set).
std::FILE* openTemporaryFile();

// The platform's text for error number `err`.
std::string errorText(int err);

// Milliseconds from an arbitrary fixed point, for elapsed-time figures.
std::int64_t clockMilliseconds();

}  // namespace lomix::platform
