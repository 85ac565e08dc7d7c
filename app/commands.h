// What the command line asks of the program before a game starts: the preference store's flags
// and the shared-line files, which end the run, and the checks of what a run needs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "platform/input/input_script.h"
#include "platform/prefs/prefs.h"

namespace fp::app {

// Opens the player's store into `store` (and hands it to Prefs) unless the command line only
// prints it, runs what the flags ask of it, and then checks what a game needs: the shipped
// data, the screenshots' folders and the script, which it reads into `script`. Returns the exit
// code when the run ends here, with the reason on stderr, or nothing when the game is to start.
std::optional<int> HandleCommands(const Options& options, std::unique_ptr<PrefStore>& store, InputScript& script);

// Saves, trying again for a while when another program holds the file or the disk is full:
// a command that stores preferences must not give up on the first busy moment.
bool SaveWithRetries(PrefStore& store);
// Why the store could not save, in words.
std::string SaveProblem(const PrefStore& store);

}  // namespace fp::app
