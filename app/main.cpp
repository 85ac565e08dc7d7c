// footplate: the program.
#include <cstdio>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/options.h"

#ifndef FOOTPLATE_VERSION
#define FOOTPLATE_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const fp::app::ParseResult parsed = fp::app::ParseOptions(args);
  // The error is checked before anything in options is read: parsing stops at the first bad
  // argument, so "--help --bogus" reports the unknown flag with exit code 2 and prints no help.
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "footplate: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(fp::app::HelpText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("footplate %s\n", FOOTPLATE_VERSION);
    return 0;
  }
  return fp::app::RunGame(parsed.options);
}
