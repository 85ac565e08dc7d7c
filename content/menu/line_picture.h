// A line's picture for the menu, drawn from the line's own level file: its ground from the
// terrain's hills and layers, its water, woods, houses and landmarks, its track, and a train of
// the kind that runs there, seen through the level's own camera in its sky, sun and fog. Drawn in
// software in a few dozen milliseconds, so the menu makes each one only when a player first
// pages to it.
#pragma once

#include <memory>
#include <string>

#include "content/levels/level_data.h"
#include "platform/ui/ui.h"

namespace fp::content {

// The train standing in the picture.
struct PictureTrain {
  Color body{0.2f, 0.3f, 0.5f, 1}, accent{0.9f, 0.8f, 0.3f, 1}, roof{0.2f, 0.2f, 0.22f, 1};
  float engineLength = 12.0f;  // world units
  bool steam = false;          // a boiler, chimney and cab instead of a box body
  int cars = 3;
  float carLength = 13.0f;
  Color carBody{0.5f, 0.2f, 0.15f, 1}, carAccent{0.9f, 0.85f, 0.7f, 1};
};

// The train of the kind the menu shows for a line: its first engine in the chooser, in its
// livery, with that engine's own cars.
PictureTrain TrainForLine(const std::string& scene);

// The picture, named `name`, `width` by `height` pixels (not registered).
std::shared_ptr<ui::Picture> LinePicture(const LevelData& level, const PictureTrain& train, const std::string& name,
                                         int width, int height);

}  // namespace fp::content
