// Helpers for the level suites: the shipped level files, loaded once, and distances to track.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/install.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_loader.h"
#include "content/props/props_feature.h"
#include "content/scenery/scenery_features.h"
#include "content/track/trackside.h"
#include "platform/spline/spline.h"
#include "tests/support/headless_world.h"

namespace fp::testing {

// The shipped levels carry the subsystems' own parts under "features": they are read with every
// subsystem installed, as the program reads them.
inline const bool kGameInstalledForLevels = (content::InstallGame(), true);

// The shipped level file of a scene, from the source tree's data folder.
inline std::filesystem::path ShippedLevel(const std::string& scene) {
  return std::filesystem::path(FOOTPLATE_SOURCE_DATA_DIR) / "levels" / (scene + ".json");
}

// The level features the shipped files use, registered as the game does at start: the props, the
// lineside (signals, crossings and roads, stop boards) and the scenery with its own rules (fences,
// wires, culled groups, small behaviours).
inline void InstallShippedFeatures() {
  content::InstallProps();
  content::InstallTrackside();
  content::InstallScenery();
}

// The shipped level, read once per test program (the files are large).
inline std::shared_ptr<const content::LevelData> ShippedLevelData(const std::string& scene) {
  static std::map<std::string, std::shared_ptr<const content::LevelData>> cache;
  auto& slot = cache[scene];
  if (!slot) {
    InstallShippedFeatures();
    content::LevelLoadResult r = content::LoadLevelFile(ShippedLevel(scene));
    if (r.ok()) slot = std::make_shared<const content::LevelData>(std::move(*r.Level));
  }
  return slot;
}

// Points every `step` units along each spline, with the spline they lie on.
struct TrackSamples {
  std::vector<Vector3> points;
  std::vector<const Spline*> splines;

  void Add(const Spline& s, float step) {
    const int n = std::max(1, static_cast<int>(std::ceil(s.length() / step)));
    for (int i = 0; i <= n; ++i) {
      points.push_back(s.GetPointAtDistance(std::min(s.length(), s.length() * i / n)));
      splines.push_back(&s);
    }
  }
  // Distance in the ground plane from p to the nearest sample.
  float Nearest(Vector3 p) const {
    float best = Mathf::Infinity;
    for (const Vector3& q : points) best = std::min(best, std::hypot(q.x - p.x, q.z - p.z));
    return best;
  }
};

// The radius of the circle through three points (infinite for points in a line).
inline float CircleRadius(Vector3 a, Vector3 b, Vector3 c) {
  const float ab = Vector3::Distance(a, b), bc = Vector3::Distance(b, c), ca = Vector3::Distance(c, a);
  const float twiceArea = Vector3::Cross(b - a, c - a).magnitude();
  return twiceArea < 1e-6f ? Mathf::Infinity : ab * bc * ca / (2.0f * twiceArea);
}

}  // namespace fp::testing
