// The WRT decoder on the input as one file's WRT data (copied out of a level-0 stream as extraction
// does), with the embedded dictionary.
#include "fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return lomix::robustness::runFuzzInput(lomix::robustness::runWrtDecodeTarget, data, size);
}
