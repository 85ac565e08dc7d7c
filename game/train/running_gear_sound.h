// RunningGearSound: what the train's wheels, brakes and auxiliaries say. Every wheel clicks over
// each rail joint, so the clicks come in the pattern of the car's axles (two close together, a
// bogie's length apart) at a rate set by the speed; the flanges squeal in tight curves; the
// brake blocks squeal as the train comes to a stand; and a standing electric unit's compressor
// and fans cycle on and off.
//
// One per train, on the train's object; it plays on sources of its own and sets their loudness
// under the rolling noise's (SoundManager).
#pragma once

#include <array>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector.h"

namespace fp {

class TrainController;

class RunningGearSound : public Component {
 public:
  FP_COMPONENT(RunningGearSound)

  // --- scene references ---
  Handle<TrainController> Train;         // found above when not set
  Handle<AudioSource> Wheels;            // plays the joint clicks (the rolling-noise source)
  std::shared_ptr<AudioClip> RailJoint;  // one wheel over one joint
  Handle<AudioSource> Flange;            // loops FlangeSqueal
  std::shared_ptr<AudioClip> FlangeSqueal;
  Handle<AudioSource> Brakes;  // loops BrakeSqueal
  std::shared_ptr<AudioClip> BrakeSqueal;
  Handle<AudioSource> Auxiliaries;        // loops Compressor at stands
  std::shared_ptr<AudioClip> Compressor;  // none for engines without one

  // --- tuning (world units) ---
  float RailLength = 11.0f;                          // between joints: 18.3 m rails
  float Wheelbase = 1.6f;                            // a bogie's two axles
  float BogieSpacing = 8.4f;                         // between the bogies' centres
  float SquealRadius = 90.0f;                        // curves tighter than this squeal
  float BrakeSquealBelow = 4.0f;                     // speed under which the blocks squeal while stopping
  float CompressorOn = 9.0f, CompressorOff = 21.0f;  // seconds of its cycle at a stand

  // --- state ---
  // Joint clicks made so far.
  int Clicks() const { return clicks_; }
  // Curve radius now (world units); large on the straight.
  float CurveRadius() const { return radius_; }
  bool Squealing() const { return Flange && Flange->isPlaying(); }
  bool BrakesSquealing() const { return Brakes && Brakes->isPlaying(); }
  bool CompressorRunning() const { return Auxiliaries && Auxiliaries->isPlaying(); }

  // The axles' distances behind the first one, in the order they meet a joint.
  static constexpr int kAxles = 4;

  void Start() override;
  void Update() override;

 private:
  void ClickJoints(float moved);
  void Squeal(float dt, float speed);
  void Cycle(float dt, float speed);
  std::array<float, kAxles> jointsAt_{};  // where the first axle is when each axle meets a joint

  float travelled_ = 0.0f;  // along the rails since the last joint under the first axle (less: not yet there)
  int nextAxle_ = 0;
  int clicks_ = 0;
  Vector3 lastForward_{};
  bool hasForward_ = false;
  float radius_ = 1e9f;
  float standing_ = 0.0f;  // seconds stood still
};

}  // namespace fp
