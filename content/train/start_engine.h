// The engine a level shows when the player has not chosen one.
#pragma once

namespace fp::content {

// Registers the level feature "startEngine": the roster index the level's own train shows when
// no engine choice is stored (the chooser's choice always wins).
void InstallStartEngine();

}  // namespace fp::content
