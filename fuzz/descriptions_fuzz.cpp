// The engine data sheets: any text gives a table (with its problems listed).
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/train/descriptions.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fp::Log::SetEcho(false);
  const auto table = fp::TrainDescriptions::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  for (int i = -1; i <= 70; ++i) (void)table.Find(i);
  return 0;
}
