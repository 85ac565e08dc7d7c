// Time: the clocks of the current world, read by game rules.
#pragma once

#include <cstdint>

namespace fp {

// The world's clock state; World advances it, Time reads it.
struct Clock {
  float deltaTime = 0.0f;                // game time of this frame (scaled, capped)
  float unscaledDeltaTime = 0.0f;        // wall time of this frame
  float fixedDeltaTime = 0.02f;          // game time of one fixed step
  float timeScale = 1.0f;                // multiplies frame and fixed time; 0 pauses the game
  float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame counts as this long (no spiral)
  double time = 0.0;                     // game time since the world started
  double fixedTime = 0.0;                // game time of the last fixed step
  double sceneStartTime = 0.0;           // game time when the active scene was loaded
  double realtime = 0.0;                 // unscaled time since the world started
  // A pause the player goes on working in (photo mode), not one that stops everything: while it
  // holds (with timeScale 0), runTime goes on in wall time.
  bool playerPause = false;
  // The run's own time, which input scripts, recordings and screenshots follow: game time, and
  // wall time (capped like a frame) through a player's pause. Equal to `time` in a run without
  // one.
  double runTime = 0.0;
  double fixedAccumulator = 0.0;  // game time not yet consumed by fixed steps
  uint64_t frameCount = 0;        // frames begun so far
  bool inFixedStep = false;       // true while FixedUpdate and the physics step run
};

// Time: static views of the current world's clock.
class Time {
 public:
  // Seconds of game time of the current frame; inside a fixed step, the fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float timeScale();
  static void SetTimeScale(float scale);
  // Game time since start (during a fixed step: the time of that step).
  static float time();
  // Game time since the active scene was loaded.
  static float timeSinceLevelLoad();
  static float realtimeSinceStartup();
  static uint64_t frameCount();
};

}  // namespace fp
