/*
 * Slows the game's clock while one component is enabled, and shakes a camera with drifting Perlin
 * noise while the other is. The shake remembers where it last put the camera, to tell its own
 * movement from a rig's.
 */
#include "game/hazards/crash_effects.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/noise.h"
#include "platform/math/random.h"

namespace fp {

Noise::Noise(float speed) : seed{Random::Shared().value(), Random::Shared().value()}, speed(speed) {}

float Noise::Next(float dt) {
  seed = seed + Vector2{1.0f, 1.0f} * (speed * dt);
  // Stretches noise of about 0..1 to about -1..1: 0.25 becomes -0.5.
  return 2.0f * PerlinNoise(seed.x, seed.y) - 1.0f;
}

void BulletTime::OnEnable() { Time::SetTimeScale(kSlowMotion); }
void BulletTime::OnDisable() { Time::SetTimeScale(1.0f); }

void CameraShake::Start() {
  myTransform = transform();
  initialPosition = myTransform->position();
  noiseBigX = Noise(bigSpeed);
  noiseBigY = Noise(bigSpeed);
  noiseSmallX = Noise(smallSpeed);
  noiseSmallY = Noise(smallSpeed);
}

void CameraShake::LateUpdate() {
  if (!myTransform) return;
  // Not shaken yet, or moved since the last shake (a rig placed it anew): it stands there now.
  if (!placed_ || myTransform->position() != shaken_) initialPosition = myTransform->position();
  const float dt = Time::deltaTime();
  const float x = noiseBigX.Next(dt) * bigRadius + noiseSmallX.Next(dt) * smallRadius;
  const float y = noiseBigY.Next(dt) * bigRadius + noiseSmallY.Next(dt) * smallRadius;
  offset_ = {x, y, 0.0f};
  // Built on the unshaken position, so offsets never pile up from frame to frame.
  shaken_ = initialPosition + offset_;
  myTransform->SetPosition(shaken_);
  placed_ = true;
}

void CameraShake::OnDisable() {
  // Restores only a camera still standing where the shake left it; one moved since keeps its new
  // place.
  if (myTransform && placed_ && myTransform->position() == shaken_) myTransform->SetPosition(initialPosition);
  offset_ = {};
  placed_ = false;
}

}  // namespace fp
