// Extraction of the input as an archive file, at level 0 and at the levels 1-4 its header names (the
// coded stream as the input holds it).
#include "fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return lomix::robustness::runFuzzInput(lomix::robustness::runExtractTarget, data, size);
}
