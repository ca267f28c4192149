// libFuzzer entry for the position harness: a broken invariant aborts, so that
// the fuzzer keeps the input that caused it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/harness.h"
#include "uci/startup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  initialiseTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* fault = runPositionInput(data, size)) {
    std::fprintf(stderr, "position harness: %s\n", fault);
    std::abort();
  }
  return 0;
}
