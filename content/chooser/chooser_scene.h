// The scene "TrainChooser": the roster's engines on a turntable, the driver figures beside it and
// the chooser's buttons.
#pragma once

#include <string>

namespace fp {
class GameObject;
class Transform;
class World;
}  // namespace fp

namespace fp::content {

// Adds the "chooser" section of the state dump.
void InstallChooser();

// Builds the chooser scene.
void BuildTrainChooserScene(World& world);

// A driver figure of a family (0 steam, 1 freight, 2 commuter) in an outfit, with its animator
// (bools "Dance" and "Bboy"); it stands at the parent's origin and faces +Z.
GameObject* BuildDriverFigure(World& world, int family, int outfit, Transform* parent);
// Outfits per family.
inline constexpr int kOutfitsPerFamily = 3;

}  // namespace fp::content
