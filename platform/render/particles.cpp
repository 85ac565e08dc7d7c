/*
 * Runs a particle emitter on the CPU: each frame Update passes the game time step to Simulate,
 * which ages and moves the live particles, drops the expired ones and then spawns those the
 * emission rate owes. Positions and velocities are in world space, so particles already born don't
 * follow the emitter when it moves. Enabling and disabling keep the emitter in the shared live
 * list.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/live_list.h"
#include "platform/render/render_settings.h"

namespace fp {

namespace {
// The rows below fill these fields by position, so a change of order here must be made in every
// row too.
struct PresetRow {
  ParticlePreset preset;
  float rate, lifetime, speed, spread, startSize, endSize;
  Color startColor, endColor;
  Vector3 acceleration, box;
  bool additive;
};
// Smoke rises and spreads dark; steam is white and short-lived; sparks fall back hot and fast;
// rain and snow fall from a wide box above the emitter.
constexpr PresetRow kPresets[] = {
    {ParticlePreset::Smoke,
     12,
     4.0f,
     2.0f,
     12,
     0.8f,
     4.0f,
     {0.25f, 0.24f, 0.23f, 0.8f},
     {0.5f, 0.5f, 0.5f, 0},
     {0.2f, 0.6f, 0},
     {},
     false},
    {ParticlePreset::Steam, 20, 1.5f, 3.0f, 20, 0.4f, 2.0f, {1, 1, 1, 0.7f}, {1, 1, 1, 0}, {0, 0.8f, 0}, {}, false},
    {ParticlePreset::Sparks,
     30,
     0.6f,
     5.0f,
     35,
     0.08f,
     0.03f,
     {1, 0.85f, 0.4f, 1},
     {1, 0.3f, 0.05f, 0},
     {0, -9.8f, 0},
     {},
     true},
    {ParticlePreset::Rain,
     400,
     1.2f,
     0.0f,
     0,
     0.05f,
     0.05f,
     {0.7f, 0.75f, 0.85f, 0.6f},
     {0.7f, 0.75f, 0.85f, 0.5f},
     {0, -9.8f, 0},
     {40, 1, 40},
     false},
    {ParticlePreset::Snow,
     150,
     6.0f,
     0.0f,
     0,
     0.12f,
     0.12f,
     {1, 1, 1, 0.9f},
     {1, 1, 1, 0.7f},
     {0, -0.6f, 0},
     {40, 1, 40},
     false},
};
}  // namespace

// Live particles keep their velocity, lifetime and birth size, but take the new colours and
// acceleration at once.
void ParticleEmitter::ApplyPreset(ParticlePreset preset) {
  for (const PresetRow& r : kPresets) {
    if (r.preset != preset) continue;
    emissionRate = r.rate;
    startLifetime = r.lifetime;
    startSpeed = r.speed;
    spreadAngle = r.spread;
    startSize = r.startSize;
    endSize = r.endSize;
    startColor = r.startColor;
    endColor = r.endColor;
    acceleration = r.acceleration;
    emitBoxSize = r.box;
    additive = r.additive;
    return;
  }
}

// A negative limit counts as zero. Lowering the limit removes no live particles; it only holds
// back new ones.
int ParticleEmitter::Budget() const {
  return std::max(0, std::min(maxParticles, QualitySettings::current().maxParticles));
}

void ParticleEmitter::Spawn() {
  if (static_cast<int>(particles_.size()) >= Budget()) return;
  const Transform* t = transform();
  Particle p;
  const Vector3 box{emitBoxSize.x * (random_.value() - 0.5f), emitBoxSize.y * (random_.value() - 0.5f),
                    emitBoxSize.z * (random_.value() - 0.5f)};
  p.position = t->position() + t->rotation() * box;
  // A direction inside the cone around forward.
  const float yaw = random_.Range(0.0f, 360.0f);
  // The square root spreads directions evenly over the cone instead of crowding its axis: a draw
  // of 0.25 gives half of spreadAngle, so a quarter of the particles fall in the inner half.
  const float tilt = spreadAngle * std::sqrt(random_.value());
  const Quaternion cone =
      Quaternion::AngleAxis(yaw, Vector3::forward()) * Quaternion::AngleAxis(tilt, Vector3::right());
  p.velocity = t->rotation() * (cone * Vector3::forward()) * startSpeed;
  // With a lifetime of 4 and a variation of 0.2 this gives 3.2 to 4.8 seconds; the floor keeps it
  // above zero.
  p.lifetime = std::max(0.01f, startLifetime * (1.0f + lifetimeVariation * (random_.value() * 2.0f - 1.0f)));
  p.size = startSize;
  particles_.push_back(p);
}

void ParticleEmitter::Emit(int n) {
  for (int i = 0; i < n; ++i) Spawn();
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0.0f) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += acceleration * dt;
    p.position += p.velocity * dt;
  }
  // Done before spawning, so that the dead free their places in the budget.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (emitting_ && emissionRate > 0.0f) {
    // Carries the fraction between frames: 12 a second at 0.016 s owes 0.192 a frame, so the sixth
    // frame spawns one and keeps 0.152. Particles refused by a full budget are not owed again.
    pending_ += emissionRate * dt;
    const int n = static_cast<int>(pending_);
    pending_ -= static_cast<float>(n);
    for (int i = 0; i < n; ++i) Spawn();
  }
}

void ParticleEmitter::Update() { Simulate(Time::deltaTime()); }

void ParticleEmitter::OnEnable() { detail::AddLive(this); }
void ParticleEmitter::OnDisable() { detail::RemoveLive(this); }
// Harmless after OnDisable, since RemoveLive ignores a component not in the list.
void ParticleEmitter::OnDestroy() { detail::RemoveLive(this); }

}  // namespace fp
