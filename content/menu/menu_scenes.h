// The menu scenes and the objects every scene carries for the scene flow: the loader with its
// loading picture and interstitial card, the per-scene quality manager and the music player.
#pragma once

namespace fp {
class World;
}

namespace fp::content {

// Registers the menu scenes at the front of the scene list, in the order the music rule
// expects (see content/scenes.cpp), and starts recording the scenes visited.
void RegisterMenuScenes(World& world);
// Puts the loader (a second one removes itself) and the scene's quality manager into the
// scene being built.
void AddSceneFlowObjects(World& world);
// Fills the train's scene-loading hooks, the level dressing that gives every level its loader,
// and the "flow" and "menu" sections of the state dump.
void InstallMenu();

// The builders, for tests that load one scene.
void BuildMenuScene(World& world);
void BuildMoreInfoScene(World& world);
void BuildMoreGamesScene(World& world);
void BuildAchievementsScene(World& world);
void BuildChooserHandOverScene(World& world);
void BuildLeaderboardsScene(World& world);

}  // namespace fp::content
