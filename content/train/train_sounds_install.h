// Setting up the sound and the steam of the player's train in every level: a SoundManager with
// synthesized clips on every engine (steam, diesel or electric, each engine at a pitch of its
// own), the rolling noise and the horn, the chimney smoke and the low cylinder steam, brake
// sparks at the wheels, and the "sound" and "animation" sections of the state dump.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {
class GUIController;
class World;
}  // namespace fp

namespace fp::content {

// Sparks at the brake blocks while the brake is on and the train still runs forward.
class SparksController : public Component {
 public:
  FP_COMPONENT(SparksController)
  Handle<GUIController> MyGUIController;   // whose brake flag
  std::vector<Handle<GameObject>> Sparks;  // the spark effects

  void Start() override;
  void Update() override;
};

// Installs the hooks, the level dressing and the two dump sections; calling it again re-installs.
void InstallTrainSounds();

// The "sound" section of the state dump (null without a player's train).
nlohmann::json SoundState(World& world);
// The "animation" section of the state dump (null without a player's train).
nlohmann::json AnimationState(World& world);

}  // namespace fp::content
