// Puts the player's train (and, where the level runs opposing traffic, an opposite train) into a
// driving level built from a level file: the roster, the trains at the start of "MainSpline",
// the junction choice, the track gauge keepers, the driving interface and the chase camera.
#pragma once

#include "content/train/train_builder.h"
#include "game/ui/driving_interface.h"
#include "platform/core/core.h"

namespace fp::content {

// Handles to what was placed.
struct LevelTrain {
  BuiltTrain Player;           // the player's train
  BuiltTrain Opposite;         // the opposite train (empty when the level has none)
  Handle<TrainInfo> Roster;    // the "TrainInfo" object's roster
  DrivingInterface Interface;  // the driving interface
};

// Where the player's train starts along "MainSpline", in world units.
inline constexpr float kPlayerStartDistance = 0.0f;

// Adds the trains and their interface to a level whose objects are already built; `level` is
// the builder's "Level" object (with its LevelInfo). Logs and does nothing without a
// "MainSpline" or a roster.
LevelTrain PlaceTrainInLevel(World& world, GameObject& level);

}  // namespace fp::content
