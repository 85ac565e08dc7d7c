// The graffiti designs, drawn by code: bubble tags, stripes, stencilled stars and a lightning
// zigzag; each as a decal material and a preview picture. Also the decals on a vehicle.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/ui/ui.h"

namespace fp {
class GameObject;
class GraffitiController;
class TrainController;
class World;
}  // namespace fp

namespace fp::content {

// Fills a controller's designs and previews.
void FillGraffitiDesigns(GraffitiController& controller);
// Puts a decal box on each side of `vehicle` (a side-on projection over its middle `length` units, at
// `height` above the rails), tagged for the controller and aimed at `receiver`; the controller
// hides them unless graffiti is on. Returns the first. With a `skin` (the half width of a body
// with an inside of its own, a coach's) each side's box reaches from just inside that side's
// skin outwards, so that the seats and the far wall seen through the glass stay clean. With
// `search`, each box projects onto what it reaches below `search`, kept to `receiver` alone.
GameObject* AddGraffitiDecal(World& world, GameObject& vehicle, GameObject* receiver, float length, float height,
                             float depth = 2.2f, bool includeChildren = true, float skin = 0.0f,
                             GameObject* search = nullptr);
// Aims the decals on the player's engine at the engines' bodies only (each engine's own model,
// not its cab inside or driver, which the cab views look at), and paints the cars.
void AddTrainGraffitiDecals(World& world, GameObject& player, const TrainController& train);
// Puts the decals on both sides of every car of every car set of `train`, each painting only
// its own car; a hidden set's decals are inactive with its cars. Returns how many it made.
int AddCarGraffitiDecals(World& world, const TrainController& train);

}  // namespace fp::content
