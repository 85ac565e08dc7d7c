// One libFuzzer target; FUZZ_ENTRY (set by the build) names the entry it drives.
#include <cstdlib>

#include "fuzz/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fp::fuzz::Entry* entry = fp::fuzz::FindEntry(FUZZ_ENTRY);
  if (!entry) std::abort();
  entry->Run(data, size);
  return 0;
}
