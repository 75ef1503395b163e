// The dictionary loader, the scan, the text test and a verified WRT encode on the input as a
// dictionary file (its first byte chooses the load).
#include "fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return lomix::robustness::runFuzzInput(lomix::robustness::runDictionaryTarget, data, size);
}
