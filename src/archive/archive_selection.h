// What a run takes from its Options beyond the level: the names an extraction
// is restricted to, and the files a new archive's names are read from.
#pragma once

#include <string>
#include <vector>

#include "lomix/lomix.h"

namespace lomix {

class Transform;
struct WrtState;

// The names an extraction restricts itself to (Options::selectedNames); an
// empty selection takes every file.
class NameSelection {
 public:
  explicit NameSelection(const std::vector<std::string>& names);
  bool selects(const std::string& name) const;

 private:
  std::vector<std::string> sorted_;
};

// Consumes the data of a file that is not selected, with no event reaching
// the run's Observer (neither from the transform nor from the WRT decoder).
void skipUnselected(Transform& transform, WrtState& wrt, FileReport& report);

// Create: the file read for names[index] (Options::sourcePaths, or the name).
const std::string& sourcePath(const Options& options, const std::vector<std::string>& names, std::size_t index);

}  // namespace lomix
