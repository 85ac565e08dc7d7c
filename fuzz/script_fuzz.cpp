// Input scripts: any text parses or gives "FILE:LINE: message" in printable characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fp::InputScript script;
  std::string error;
  if (fp::ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", script, error))
    return 0;
  if (error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();
  for (const char c : error)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') __builtin_trap();  // no raw control bytes
  return 0;
}
