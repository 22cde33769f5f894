// One libFuzzer target: FP_FUZZ_CHECK names the property it feeds. A broken property
// aborts, so libFuzzer keeps the input as a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/properties/fuzz_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    fp::fuzz::FP_FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const fp::fuzz::PropertyFailure& e) {
    std::fprintf(stderr, "property broken: %s\n", e.what());
    std::abort();
  }
  return 0;
}
