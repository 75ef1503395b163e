#include "archive/transform_selection.h"

#include <cstdint>
#include <cstdio>

#include "platform/regular_file.h"
#include "transform/kind_choice.h"
#include "wrt/coder/wrt_transform.h"
#include "wrt/dictionary/dictionary_loader.h"
#include "wrt/dictionary/dictionary_scan.h"
#include "wrt/dictionary/text_analysis.h"
#include "wrt/dictionary/wrt_state.h"

namespace lomix {

namespace {

// The text test's sample.
constexpr int kTextTestBlockSize = 10240;
constexpr int kTextTestBlockCount = 5;

void detectKind(const char* name, WrtState& wrt, int& currentKind) {
  currentKind = kKindNone;
  platform::RegularFile input = platform::openRegularFile(name);
  if (input.status != platform::RegularFileStatus::Opened) return;
  const int first = std::getc(input.file);
  const int second = first == EOF ? EOF : std::getc(input.file);
  if (first == 'M' && second == 'Z') {
    currentKind = kKindExecutable;
  } else {
#ifndef LOMIX_WITHOUT_WRT  // measurement builds without WRT: such files keep kind 0
    wrt.choice.affixLengthFloor = 5;
    wrt.choice.wrtOptions = kTextTestStartOptions;
    if (wrt.catalogue.probeWords.empty()) scanDictionaries(wrt, dictionaryBase(wrt));
    // The test always leaves textMode set, so kind 3 is never written.
    testText(wrt, input.file, kTextTestBlockSize, kTextTestBlockCount);
    currentKind = kKindWrtText;
#else
    (void)wrt;
#endif
  }
  std::fclose(input.file);
}

}  // namespace

std::unique_ptr<Transform> selectTransform(const char* name, ArithmeticCoder* coder, WrtState& wrt, int& currentKind) {
  if (name) detectKind(name, wrt, currentKind);
  if (!coder) return nullptr;
  std::unique_ptr<Transform> transform;
  if (currentKind == kKindWrtPlain || currentKind == kKindWrtText) {
    transform = std::make_unique<WrtTransform>(coder, wrt);
    transform->keepOutput = wrtCodesSmaller;  // WRT only where it codes smaller
  } else {
    transform = std::make_unique<PassThroughTransform>(coder, wrt.observer);
  }
  // An extracted file may be a dictionary that a later file names.
  transform->outputCreated = [&wrt](const std::string& created) {
    wrt.catalogue.directoryListing.noteCreated(created);
  };
  return transform;
}

}  // namespace lomix
