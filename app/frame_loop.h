// Runs the frames of a game put together by AssembleWorld, then ends the run.
#pragma once

#include "app/options.h"
#include "app/world_assembly.h"
#include "platform/prefs/prefs.h"

namespace fp::app {

// Steps the world (headless: as many frames as asked; in a window: until it closes or the
// run's length is reached), taking the screenshots asked for and recording the input; then
// writes the state dump, lets go of the interface's painter and saves the store. Returns the
// exit code.
int RunFrames(const Options& options, Session& session, PrefStore& store);

}  // namespace fp::app
