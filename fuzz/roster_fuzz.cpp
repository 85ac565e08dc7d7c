// The roster file: any text gives seventy rows or named problems.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/train/roster.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fp::Log::SetEcho(false);
  const auto load = fp::ParseRoster(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  if (load.ok() == !load.problems.empty()) __builtin_trap();  // rows exactly when no problem
  return 0;
}
