// ParticleEmitter: smoke, steam, sparks, rain and snow as camera-facing billboards. The
// simulation runs in Update on game time, so the headless twin has the same particles.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/math/random.h"
#include "platform/render/texture.h"

namespace fp {

// Starting points for the effects the game uses; every field can be changed afterwards.
enum class ParticlePreset { Smoke, Steam, Sparks, Rain, Snow };

// One live particle, in world space.
struct Particle {
  Vector3 position{};
  Vector3 velocity{};
  float age = 0.0f;       // seconds alive
  float lifetime = 1.0f;  // seconds it lives
  float size = 1.0f;      // starting size; grows or shrinks towards endSize over its life
};

class ParticleEmitter : public Component {
 public:
  FP_COMPONENT(ParticleEmitter)

  // Particles started per second while emitting.
  float emissionRate = 10.0f;
  // Seconds a particle lives (each one varies by +-lifetimeVariation of this).
  float startLifetime = 3.0f;
  float lifetimeVariation = 0.2f;
  // Speed along the emitter's forward at birth, in units per second.
  float startSpeed = 1.0f;
  // Half-angle in degrees of the cone particles leave in.
  float spreadAngle = 15.0f;
  // Size at birth and at death (billboard width in world units).
  float startSize = 0.5f;
  float endSize = 1.5f;
  // Colour at birth and at death; alpha fades with it.
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};
  // Added to the velocity every second (gravity, buoyancy of smoke).
  Vector3 acceleration{};
  // Particles start anywhere in this box around the emitter (rain and snow cover an area).
  Vector3 emitBoxSize{};
  // Drawn adding light (sparks) rather than blended over (smoke).
  bool additive = false;
  // Most particles alive at once; the quality level may lower it further.
  int maxParticles = 1000;
  // The sprite; none draws a soft round blob.
  std::shared_ptr<Texture2D> texture;

  // Sets the fields for one of the stock effects.
  void ApplyPreset(ParticlePreset preset);
  // Starts (or resumes) emitting.
  void Play() { emitting_ = true; }
  // Stops emitting; live particles finish their lives.
  void Stop() { emitting_ = false; }
  // Removes every live particle.
  void Clear() { particles_.clear(); }
  // Starts n particles at once (a burst of sparks), emitting or not.
  void Emit(int n);
  bool isEmitting() const { return emitting_; }
  // Live particles.
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // How far through its life a particle is, 0..1.
  static float LifeFraction(const Particle& p) { return p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f; }
  // The particle's colour and size now.
  Color ColorOf(const Particle& p) const { return Color::Lerp(startColor, endColor, LifeFraction(p)); }
  float SizeOf(const Particle& p) const {
    return Mathf::Lerp(p.size, p.size * (startSize > 0 ? endSize / startSize : 1.0f), LifeFraction(p));
  }

  // Advances the particles by dt seconds of game time (Update does this every frame).
  void Simulate(float dt);
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Spawn();
  int Budget() const;

  std::vector<Particle> particles_;
  float pending_ = 0.0f;  // fraction of a particle owed by the emission rate
  bool emitting_ = true;
  Random random_{0x5a0c};
};

}  // namespace fp
