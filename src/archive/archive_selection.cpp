/*
 * Picks which entries an extraction restores and which file supplies each name of a new archive,
 * and passes over the entries left out.
 */
#include "archive/archive_selection.h"

#include <algorithm>

#include "transform/transform.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix {

NameSelection::NameSelection(const std::vector<std::string>& names) : sorted_(names) {
  std::sort(sorted_.begin(), sorted_.end());
}

bool NameSelection::selects(const std::string& name) const {
  return sorted_.empty() || std::binary_search(sorted_.begin(), sorted_.end(), name);
}

void skipUnselected(Transform& transform, WrtState& wrt, FileReport& report) {
  // Both observers are set aside and put back after the skip, because wrt outlives this entry and
  // serves the ones after it.
  Observer* const transformObserver = transform.observer;
  Observer* const wrtObserver = wrt.observer;
  transform.observer = nullptr;
  wrt.observer = nullptr;
  transform.skipFile(static_cast<int>(report.size), report);
  transform.observer = transformObserver;
  wrt.observer = wrtObserver;
}

const std::string& sourcePath(const Options& options, const std::vector<std::string>& names, std::size_t index) {
  return index < options.sourcePaths.size() ? options.sourcePaths[index] : names[index];
}

}  // namespace lomix
