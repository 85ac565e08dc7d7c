// The models of the weather and the seasons, made of simple shapes: lamp posts, windscreen
// wipers, ponds, the Christmas tree with its lights, Easter eggs and a lantern pumpkin, and the
// sprites of rain and snow. Each is built once and shared.
#pragma once

#include <memory>

#include "content/levels/scenery_meshes.h"
#include "platform/render/texture.h"

namespace fp::content::weather_models {

// A lamp post 5.2 units high with its arm reaching +X over the line; the bulb sits at BulbPosition().
SceneryModel LampPost();
// Where the bulb of LampPost() hangs.
Vector3 BulbPosition();
// The lit bulb (glowing material) shown while the lamp is on, centred on the origin.
SceneryModel LampBulb();
// A wiper: arm and blade rising along +Y from its pivot at the origin.
SceneryModel Wiper();
// A fir about 6 units high with baubles and a star; the lights are separate.
SceneryModel ChristmasTree();
// A string of glowing coloured lamps wound round the tree.
SceneryModel ChristmasLights();
// A little nest of painted eggs about 1.5 units across.
SceneryModel EasterEggs();
// A pumpkin about 1.2 units across with a glowing face toward -Z.
SceneryModel Pumpkin();
// A pond's water surface, size.x by size.y, in one colour; its bank below it.
SceneryModel PondSurface(Vector2 size, Color color, Color emission);
SceneryModel PondBank(Vector2 size, float depth);
// Sprites: a thin bright streak (rain) and a soft flake (snow).
std::shared_ptr<Texture2D> RainStreak();
std::shared_ptr<Texture2D> SnowFlake();

}  // namespace fp::content::weather_models
