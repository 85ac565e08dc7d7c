// The editor's catalogue: the objects a player can place along a custom track, each a template
// made of simple shapes with its PositionOffset. Trees are tagged "Tree" and stations
// "StationSpawnTrigger", as the rest of the game counts them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/world.h"

namespace fp::content {

// One catalogue entry.
struct CatalogueEntry {
  std::string Name;  // shown as the entry's preview
  Template Make;     // builds the object
};

// The whole catalogue in catalogue order (36 entries; 0, 9 and 34 lie down when turned).
const std::vector<CatalogueEntry>& EditorCatalogue();

// A track marker: an orange pin on a disc with its rim, a collider for presses and its
// MoveTrackSegment.
GameObject* MakeTrackMarker(World& world);

}  // namespace fp::content
