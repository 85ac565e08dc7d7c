// Scene-wide rendering settings: fog, sky and ambient light (RenderSettings), the quality
// level (QualitySettings) and the screen (Screen). All are process-wide, like the game expects.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/color.h"
#include "platform/render/material.h"

namespace fp {

// Only linear fog is drawn; the other modes are kept so that data naming them still loads.
enum class FogMode { Linear };

// Ground that hides whatever lies beneath it from a camera above it: a height field over a
// rectangle of the map (world X and Z), nowhere lower than minHeight, drawn on `layer`, with no
// holes. The sky is not drawn where such ground surely covers the view.
struct GroundCover {
  const void* owner = nullptr;  // who set it, so that only its owner takes it away
  float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
  float minHeight = 0.0f;
  int layer = 0;
  std::function<float(float x, float z)> heightAt;  // the ground's height under a point of the map
};

// RenderSettings: what the whole scene is drawn with.
class RenderSettings {
 public:
  // Fog on or off.
  static inline bool fog = false;
  // The colour distant surfaces fade to.
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
  // Fog falls off linearly between these distances from the camera.
  static inline FogMode fogMode = FogMode::Linear;
  static inline float fogStartDistance = 0.0f;  // fog begins
  static inline float fogEndDistance = 300.0f;  // fully fogged
  // Light that reaches every surface from all sides.
  static inline Color ambientLight{0.35f, 0.37f, 0.42f, 1};
  // Of that light, the share that comes up from the ground: surfaces facing down get this much of
  // it, walls half way between, what faces up all of it (the sky's light).
  static constexpr float kGroundAmbientShare = 0.55f;
  // The background of cameras clearing to the sky; none falls back to the camera's colour.
  static inline std::shared_ptr<SkyMaterial> skybox;
  // The scene's ground, where one is known.
  static inline std::optional<GroundCover> groundCover;

  // Back to the defaults (scene switches and tests).
  static void Reset();
  // How much fog covers a surface at this distance, 0 (none) to 1 (all fog colour).
  static float FogFactor(float distance);
};

// How directional-light shadows are drawn.
enum class ShadowQuality { Disable, Hard, Soft };

// One row of the quality table.
struct QualityLevel {
  const char* name;             // the level's name in settings screens and logs
  ShadowQuality shadows;        // shadows of the main directional light
  int shadowMapSize;            // texels along each side of the shadow map
  float shadowDistance;         // shadows are drawn this far from the camera
  float drawDistanceScale;      // multiplies every camera's far clip for culling
  int antiAliasing;             // multisample count of the frame (0: off)
  int maxParticles;             // per emitter, so that low levels spend less on smoke
  bool vertexLighting = false;  // sun, ambient and fog worked out per vertex, not per pixel
  float frameBudgetMs = 16.7f;  // the frame time an automatic render scale holds
  bool groundDetail = false;    // the ground shows its grain (a picture read twice for every ground pixel)
};

// QualitySettings: levels 0 (fastest) to 4 (best looking).
//   0 Very Low   no shadows, 60 % draw distance, no anti-aliasing, 250 particles an emitter,
//                lit per vertex
//   1 Low        no shadows, 75 % draw distance, no anti-aliasing, 500 particles, lit per vertex
//   2 Medium     hard shadows 512, full draw distance, no anti-aliasing, 1000 particles, lit per
//                vertex (the shadow lookup and the fog stay per pixel)
//   3 High       soft shadows 2048, full draw distance, 2x anti-aliasing, 2000 particles, lit per
//                vertex (the soft shadow lookup and the fog stay per pixel)
//   4 Very High  soft shadows 2048 over a longer range, full draw distance, 4x, 4000 particles,
//                lit per pixel
// High and Very High show the ground's grain; below them the ground keeps its plain colours (on a
// software rasteriser the grain's reads cost the Medium frame a third more).
// An automatic render scale holds 8.3 ms a frame at Very Low (120 fps), 16.7 ms at Low and Medium,
// 25 ms at High and 40 ms at Very High.
class QualitySettings {
 public:
  static constexpr int kLevelCount = 5;
  // The table above.
  static const std::array<QualityLevel, kLevelCount>& Levels();
  // The current level, 0..4.
  static int GetQualityLevel() { return level_; }
  // Sets the level; values outside 0..4 are clamped and logged.
  static void SetQualityLevel(int level);
  // The current row of the table.
  static const QualityLevel& current() { return Levels()[static_cast<size_t>(level_)]; }
  // The names of the levels in order.
  static std::array<std::string, kLevelCount> names();

 private:
  static inline int level_ = 3;
};

// Whether a GL renderer's name is a software rasteriser's (llvmpipe, softpipe, swrast): its speed
// follows the processor, not any graphics memory.
bool IsSoftwareRasteriser(std::string_view rendererName);

// Screen sleep time-outs (Screen::sleepTimeout).
namespace SleepTimeout {
inline constexpr int NeverSleep = -1;     // keep the display on while the game runs
inline constexpr int SystemSetting = -2;  // let the system decide
}  // namespace SleepTimeout

// Screen: the size of what is drawn, in pixels; the window backend keeps it current.
class Screen {
 public:
  static inline int width = 1280;  // pixels
  static inline int height = 720;  // pixels
  // SleepTimeout::NeverSleep or SystemSetting (seconds are not supported on the desktop).
  static inline int sleepTimeout = SleepTimeout::SystemSetting;
};

}  // namespace fp
