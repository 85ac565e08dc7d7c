// The scenes of the game, registered with the world in the order of the game's scene list.
#pragma once

namespace fp {
class World;
}

namespace fp::content {

// Registers every scene the game has; the first registered is the one the game starts in.
void RegisterScenes(World& world);

}  // namespace fp::content
