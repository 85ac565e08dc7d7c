// Two small effects of the crash toolkit, switched on by a scene rather than by the game's rules:
// BulletTime (slow motion while enabled) and CameraShake (a camera wobbling about where it
// stood), with the smooth Noise the shake is made of.
#pragma once

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace fp {

// A smooth random value in about -1..1 that drifts at a speed.
class Noise {
 public:
  // Starts at a random place of the noise plane.
  explicit Noise(float speed);
  // Starts at a given place (tests).
  Noise(Vector2 seed, float speed) : seed(seed), speed(speed) {}
  Vector2 seed;  // where in the noise plane it reads
  float speed;   // how fast it drifts
  // Moves on by one frame of dt seconds and gives the value there.
  float Next(float dt);
};

// Slow motion: the game runs at a fifth of its speed while this is enabled.
class BulletTime : public Component {
 public:
  FP_COMPONENT(BulletTime)
  // The time scale while enabled.
  static constexpr float kSlowMotion = 0.2f;
  void OnEnable() override;
  void OnDisable() override;
};

// A camera that wobbles about the place it stands: a big slow sway and a small quick one. It
// shakes after the cameras' own rigs have placed it for the frame, so a camera that follows the
// train shakes about where it follows to; one that nothing moves shakes about where it stood at
// start.
class CameraShake : public Component {
 public:
  FP_COMPONENT(CameraShake)
  // After the orbit and its memory (210, 220) have placed the camera.
  static constexpr int kExecutionOrder = 300;
  Transform* myTransform = nullptr;  // the shaken transform (its own)
  Vector3 initialPosition{};         // where it stands before the shake: at start, then where a rig puts it
  float bigRadius = 3.0f;            // size of the slow sway
  float bigSpeed = 0.5f;             // its drift speed
  float smallRadius = 0.5f;          // size of the quick shake
  float smallSpeed = 2.0f;           // its drift speed
  // How far the shake moves the camera this frame.
  Vector3 offset() const { return offset_; }
  void Start() override;
  void LateUpdate() override;
  // Puts the camera back where it stood unshaken.
  void OnDisable() override;

 private:
  Vector3 offset_{};
  Vector3 shaken_{};     // where the shake put the camera last frame
  bool placed_ = false;  // it has put it there
  Noise noiseBigX{0.5f}, noiseBigY{0.5f}, noiseSmallX{2.0f}, noiseSmallY{2.0f};
};

}  // namespace fp
