#include "transform/transform_selection.h"

#include <cstdio>

#include "platform/regular_file.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix {

namespace {

void detectKind(const char* name, WrtState& wrt, int& currentKind) {
  currentKind = kKindNone;
  platform::RegularFile input = platform::openRegularFile(name);
  if (input.status != platform::RegularFileStatus::Opened) return;
  const int first = std::getc(input.file);
  const int second = first == EOF ? EOF : std::getc(input.file);
  if (first == 'M' && second == 'Z') {
    currentKind = kKindExecutable;
  } else {
    // ---- TEXT TEST (kind 3/4) -------------------------------------------
    // The WRT text test runs here on input.file (it seeks within the file):
    // set the affix length floor to 5 and wrt.wrtOptions to 1229, scan for
    // dictionaries the first time (while wrt.probeWords is empty), then run
    // the test; a result above 0 gives kind 4 with textMode set, else 3.
    // Until the text test exists every such file keeps kind 0.
    (void)wrt;
    // ----------------------------------------------------------------------
  }
  std::fclose(input.file);
}

}  // namespace

std::unique_ptr<Transform> selectTransform(const char* name, ArithmeticCoder* coder, WrtState& wrt,
                                           int& currentKind) {
  if (name) detectKind(name, wrt, currentKind);
  if (!coder) return nullptr;
  // ---- WRT TRANSFORM (kinds 3 and 4) ---------------------------------------
  // Kinds 3 and 4 get a WrtTransform here once it exists:
  //   if (currentKind == kKindWrtPlain || currentKind == kKindWrtText)
  //     return std::make_unique<WrtTransform>(coder, wrt);
  // ---------------------------------------------------------------------------
  return std::make_unique<PassThroughTransform>(coder);
}

}  // namespace lomix
