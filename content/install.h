// Setting up the game's subsystems for a run: the hooks between them, their level features and
// dressings, and their sections of the state dump. Called once before the scenes are
// registered (the level files are checked against the registered features).
#pragma once

namespace fp::content {

// Installs every subsystem; calling it again re-installs (tests do).
void InstallGame();

}  // namespace fp::content
