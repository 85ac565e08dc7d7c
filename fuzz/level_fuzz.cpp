// Level files: any text gives a level or one error line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/levels/level_loader.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fp::Log::SetEcho(false);
  const auto r = fp::content::ParseLevel(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  if (!r.ok() && r.Error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
