// Setting up the views of the player's train in every level: the view hooks and the camera
// cycle, the trackside cameras (ground, station, pacer and the rear camera behind it), the tunnel
// portals, the free cameras on the outside, top and cab views, the cab interiors, and the
// "views" section of the state dump.
#pragma once

#include <nlohmann/json.hpp>

namespace fp {
class World;
}

namespace fp::content {

// Installs the hooks, the level dressing and the dump section; calling it again re-installs.
void InstallTrainViews();

// The "views" section of the state dump (null without a player's train with views).
nlohmann::json ViewsState(World& world);

}  // namespace fp::content
