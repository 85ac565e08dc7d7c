// footplate: the program.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/options.h"

#ifdef __ANDROID__
// SDL.h makes SDL_main of main, which SDL's activity calls; the activity has unpacked the
// packaged data into the app's own storage, where the data look-up is told to find it.
#include <SDL.h>

#include "platform/core/paths.h"
#endif

#ifndef FOOTPLATE_VERSION
#define FOOTPLATE_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
#ifdef __ANDROID__
  if (const char* storage = SDL_AndroidGetInternalStoragePath())
    fp::Paths::SetBundleDir(std::filesystem::path(storage) / "data");
#endif
  const std::vector<std::string> args(argv + 1, argv + argc);
  const fp::app::ParseResult parsed = fp::app::ParseOptions(args);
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
  // A fault that escapes the game still unwinds it, so the preference store saves on its way
  // out: the player's last change is kept, and the fault is named.
  try {
    return fp::app::RunGame(parsed.options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "footplate: stopped by an internal error: %s\n", e.what());
    return 1;
  }
}
