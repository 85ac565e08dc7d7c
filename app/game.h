// Runs the game as the command line asks.
#pragma once

#include "app/options.h"

namespace fp::app {

// Sets up the world, loads the first scene and runs frames; returns the process exit code.
int RunGame(const Options& options);

}  // namespace fp::app
