// The level feature "props": the landmarks that give a route its character, in a level file's
// "features": {"props": [group, ...]}. Every group has a "kind" and an optional "name",
// "color" and "secondColor":
//   point kinds (peak, palm, temple, grainElevator, tower, warehouse, hut, stationHall, crane,
//     containers, ship, crowd, sign, lamp): "items" [{"position": [x, z], "yaw", "scale"}] and/or
//     "scatter" {"seed", "count", "min", "max", "minScale", "maxScale"}, "clearance" from the
//     track; "level" sets the height they stand at (ships on water) instead of the ground's.
//   "water": "min", "max" (x, z), "level" (world height); "depth" digs the ground below the
//     water that far, easing over "shore" units from the edge. Drawn twice: a day surface tagged
//     "WaterDay" and a night one tagged "WaterNight" whose renderer starts off.
//   "ground": "min", "max", "layers" (terrain layer names) painted in strips "strip" units wide
//     across "axis" ("x" or "z"): fields, yards, streets.
//   line kinds along "spline" "from" .. "to": "trestle" and "viaduct" (the ground is dug
//     "depth" below the rails under them, "width" either side), "tunnelLights" (lamps every
//     "spacing" on both walls), "undergroundHall" (a lit vault round an underground station).
//
// The feature "subway": {"spline", "start", "exit"} marks where the line dives underground and
// where it surfaces: objects "SubwayStart" and "SubwayExit", given to the player's train.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "content/levels/level_data.h"

namespace fp::content {

// Registers the "props" and "subway" level features.
void InstallProps();

// Checks a "props" value against its level; "" when good, else "[i].field: message".
std::string CheckProps(const nlohmann::json& value, const LevelData& level);

// The stretches of a spline that props lift off the ground (trestles and viaducts that dig a
// gorge or a street below): the rails there stand above the ground on purpose.
struct RaisedStretch {
  std::string Spline;
  float From = 0.0f, To = 0.0f;
};
std::vector<RaisedStretch> RaisedStretches(const LevelData& level);

}  // namespace fp::content
