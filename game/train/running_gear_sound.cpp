#include "game/train/running_gear_sound.h"

#include <algorithm>
#include <cmath>

#include "game/train/engine_info.h"
#include "game/train/sound_manager.h"
#include "game/train/train_controller.h"

namespace fp {

namespace {

constexpr float kStraight = 1e9f;
// Flange squeal grows as the curve tightens to half the squealing radius; it needs the wheels to
// slide, so a crawl does not squeal.
constexpr float kSquealFromSpeed = 2.0f;
constexpr float kSquealLoudest = 0.5f;
constexpr float kBrakeSquealLoudest = 0.6f;
constexpr float kCompressorVolume = 0.35f;
// A loop fades rather than stops, so that it never clicks off.
constexpr float kFade = 0.15f;

// Moves a looping source's volume toward `target`, starting it when it must sound and stopping it
// once it has faded out.
void Follow(AudioSource* source, const std::shared_ptr<AudioClip>& clip, float target, float dt) {
  if (!source || !clip) return;
  if (target > 0.0f && !source->isPlaying()) {
    source->clip = clip;
    source->loop = true;
    source->volume = 0.0f;
    source->Play();
  }
  if (!source->isPlaying()) return;
  const float step = dt / kFade;
  source->volume = std::clamp(target, source->volume - step, source->volume + step);
  if (target <= 0.0f && source->volume <= 0.0f) source->Stop();
}

}  // namespace

void RunningGearSound::Start() {
  if (!Train) Train = GetComponentInParent<TrainController>();
  // Front bogie's two axles, then the rear bogie's, each second axle a wheelbase on; every one
  // meets a joint when the first axle is its distance past one, folded into one rail length.
  for (int axle = 0; axle < kAxles; ++axle) {
    const float behind = static_cast<float>(axle / 2) * BogieSpacing + static_cast<float>(axle % 2) * Wheelbase;
    jointsAt_[static_cast<size_t>(axle)] = RailLength > 0.0f ? std::fmod(behind, RailLength) : 0.0f;
  }
  std::sort(jointsAt_.begin(), jointsAt_.end());
  // A train stands somewhere along a rail, not with its first wheel on a joint.
  travelled_ = -0.5f * RailLength;
}

void RunningGearSound::Update() {
  TrainController* train = Train.get();
  if (!train || (SoundManager::InterstitialShowing && SoundManager::InterstitialShowing())) return;
  const float dt = Time::deltaTime();
  const float speed = std::abs(train->CurrentSpeed);
  if (!TrainController::Crashed) ClickJoints(speed * dt);
  Squeal(dt, speed);
  Cycle(dt, speed);
}

void RunningGearSound::ClickJoints(float moved) {
  AudioSource* wheels = Wheels.get();
  if (!wheels || !RailJoint || RailLength <= 0.0f || moved <= 0.0f) return;
  travelled_ += moved;
  // A whole rail or more in one frame (a stutter) clicks once for each axle, not a burst.
  travelled_ = std::min(travelled_, RailLength + jointsAt_.back());
  for (int guard = 0; guard < 2 * kAxles; ++guard) {
    if (travelled_ < jointsAt_[static_cast<size_t>(nextAxle_)]) break;
    if (wheels->isActiveAndEnabled() && wheels->isPlaying() && wheels->volume > 0.0f)
      wheels->PlayOneShot(RailJoint, nextAxle_ % 2 == 0 ? 1.0f : 0.8f);
    ++clicks_;
    if (++nextAxle_ == kAxles) {
      nextAxle_ = 0;
      travelled_ -= RailLength;
    }
  }
}

void RunningGearSound::Squeal(float dt, float speed) {
  const Transform* body = Train ? Train->transform() : nullptr;
  if (!body) return;
  const Vector3 forward = body->forward();
  const float moved = speed * dt;
  if (hasForward_ && moved > 1e-4f) {
    const float turn = std::acos(std::clamp(Vector3::Dot(forward, lastForward_), -1.0f, 1.0f));
    radius_ = turn > 1e-6f ? moved / turn : kStraight;
  } else if (moved <= 1e-4f) {
    radius_ = kStraight;
  }
  lastForward_ = forward;
  hasForward_ = true;
  const float tightness = std::clamp((SquealRadius - radius_) / (0.5f * SquealRadius), 0.0f, 1.0f);
  Follow(Flange.get(), FlangeSqueal, speed > kSquealFromSpeed ? kSquealLoudest * tightness : 0.0f, dt);

  const float asked = SoundManager::DemandedSpeed ? std::abs(SoundManager::DemandedSpeed(*Train)) : speed;
  const bool stopping = speed > 0.0f && speed < BrakeSquealBelow && asked < speed - 0.25f;
  Follow(Brakes.get(), BrakeSqueal, stopping ? kBrakeSquealLoudest * (1.0f - speed / BrakeSquealBelow) + 0.15f : 0.0f,
         dt);
}

void RunningGearSound::Cycle(float dt, float speed) {
  const EngineInfo* entry = Train ? Train->SelectedEntry() : nullptr;
  if (!Compressor || !entry || !entry->Electric) {
    Follow(Auxiliaries.get(), Compressor, 0.0f, dt);
    return;
  }
  standing_ = speed == 0.0f ? standing_ + dt : 0.0f;
  // It starts a moment after the train stops (the brakes have used the air), then cycles.
  const float period = CompressorOn + CompressorOff;
  const float inCycle = std::fmod(std::max(standing_ - 1.0f, 0.0f), period);
  const bool running = standing_ > 1.0f && inCycle < CompressorOn;
  Follow(Auxiliaries.get(), Compressor, running ? kCompressorVolume : 0.0f, dt);
}

}  // namespace fp
