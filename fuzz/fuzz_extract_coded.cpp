// Extraction of the input as an archive whose stream the harness codes at the level its header names
// (1-4), so that mutations of the stream bytes reach the coder, the kind bytes and the WRT streams at
// every level.
#include "fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return lomix::robustness::runFuzzInput(lomix::robustness::runExtractCodedTarget, data, size);
}
