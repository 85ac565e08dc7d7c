// The command line: the input is the arguments, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      if (i < size || !arg.empty()) args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  const fp::app::ParseResult r = fp::app::ParseOptions(args);
  if (r.error.empty()) {
    // What is accepted is a run the program can honour.
    const auto& o = r.options;
    if (o.frameTime < 1e-4 || o.frameTime > 1.0) __builtin_trap();
    if (o.seconds && (*o.seconds < 0 || *o.seconds > 1e6)) __builtin_trap();
  }
  (void)fp::app::HelpText();
  return 0;
}
