// Hooks the consist fills into the train: which component spaces a car set, which reports its
// coupling, how loose yard cars are let go and how the engine's coupling is reset.
#pragma once

namespace fp {

// Fills the train's spacing and coupling hooks. Call once when the game sets up (and again
// after anything empties the hooks).
void InstallConsistSeams();

}  // namespace fp
