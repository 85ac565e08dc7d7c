// The terrain painter in the "CustomEnvironment" scene: the painter on the track's terrain, its
// layers and texturing rules, the ring under the pointer and the terrain-editing controls.
#pragma once

#include "content/levels/level_data.h"
#include "game/editor/custom_environment.h"
#include "platform/core/world.h"

namespace fp::content {

// Puts a TerrainPainter on the scene's "Terrain" (terrain number track + 1), adds the
// "TerrainEditButton" to the editor's interface and builds the terrain-editing canvas:
// "TerrainUpButton", "TerrainDownButton", "TerrainDownMoreButton", "TerrainResetButton" (asks
// first: "TerrainResetYesButton", "TerrainResetNoButton") and "TerrainDoneButton".
void AddTerrainPainter(World& world, CustomEnvironment& editor, const LevelData& level, GameObject* editCanvas);

}  // namespace fp::content
