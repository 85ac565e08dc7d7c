// DriverAids: help for a new driver, drawn over the driving interface.
//
// It reads the line ahead of the player's train and tells the driver three things: how far it
// is to the next station (with a stop board on the platform edge), how far the train would run
// if the brake went on now, and whether a curve ahead would throw the train off at its present
// speed. After a derailment it says why, under the crash message.
//
// The prediction uses the same rule the crash handling uses: a derailment needs the speed
// within 2 of the engine's top speed and an angle between the engine and the vehicle behind it
// of at least the level's threshold. On a curve that angle is the change of the track's heading
// over the distance between the two vehicles, so it can be read off the spline ahead. Braking
// runs in half-unit steps, one per brake wait (0.2 s, 0.1 s for fast-braking engines, each
// rounded up to whole frames, and a frame between steps), so the braking distance is a sum over
// those steps.
//
// Nothing here changes the game's rules or stored data; the setting "DriverAids" ("True" when
// absent) switches the whole layer off.
//
// Sections: tuning · scene references · what the aids see · operations · helpers
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class GUIController;
class Spline;
class TrainController;

class DriverAids : public Component {
 public:
  FP_COMPONENT(DriverAids)

  // --- tuning ---
  static constexpr float kSpeedStep = 0.5f;        // one brake step, speed units
  static constexpr float kBrakeWait = 0.2f;        // seconds between brake steps
  static constexpr float kFastBrakeWait = 0.1f;    // ... for fast-braking engines
  static constexpr float kDerailMargin = 2.0f;     // derailments need the speed this close to the top
  static constexpr float kReactionSeconds = 1.5f;  // warning given this much earlier than braking needs
  static constexpr float kInTimeSeconds = 1.0f;    // a warning this old at a crash came in time
  static constexpr float kSampleStep = 2.0f;       // spline sampling along the line ahead, units
  static constexpr float kHoldFraction = 0.8f;     // a given warning holds down to this share of the threshold
  static constexpr float kDefaultCarGap = 12.0f;   // engine to first vehicle when it cannot be measured

  // --- scene references ---
  Handle<TrainController> Train;    // the player's train, found by the tag "Player" when empty
  Handle<GUIController> Interface;  // whose slider says where the speed is heading (set by the level's builder)
  bool Enabled = true;              // the setting "DriverAids"

  // --- what the aids see (updated every frame) ---
  std::string NextStation;            // name of the next station ahead ("" when none)
  float NextStationDistance = -1.0f;  // along the line to it, units (-1 when none)
  float BrakingDistance = 0.0f;       // the run to a standstill if braking now, units
  bool CurveWarning = false;          // a curve ahead would derail the train at this speed
  float CurveDistance = -1.0f;        // along the line to that curve, units (-1 when none)
  float CurveAngle = 0.0f;            // predicted angle there, degrees
  float AllowedSpeed = 0.0f;          // the highest speed step that curve holds, speed units
  float Threshold = -1.0f;            // the level's threshold (negative: none)
  std::string CrashReason;            // after a derailment: why, in the player's language
  int WarningsGiven = 0;              // curve warnings raised this run (each start counts once)
  int WarnedCrashes = 0;              // derailments the warning came before, in time to brake
  int UnwarnedCrashes = 0;            // derailments with no warning (or one too late to act on)

  void Start() override;
  void Update() override;
  void OnGUI() override;

  // --- helpers (pure; tested directly) ---
  // How long one brake step takes at a frame length: its wait rounded up to whole frames, and
  // the frame in which the next step starts.
  static float StepInterval(float wait, float frame);
  // Distance covered while braking from `speed` to rest in half-unit steps, one per `wait`.
  static float BrakingDistanceFor(float speed, float wait);
  // Distance covered while braking from `speed` until it is below `target`.
  static float DistanceToSlowBelow(float speed, float target, float wait);
  // Text for a speed in km/h or mph, e.g. "96 km/h".
  static std::string SpeedText(float speedUnits, bool metric);
  // The next station as shown ("Next: Ashby, 0.66 km"); "" when none is ahead.
  std::string NextStationText(bool metric) const;
  // Forward distance from `from` to `to` along a spline travelled one way; on an open spline a
  // point behind is not ahead at all (negative).
  static float AheadDistance(const Spline& spline, float from, float to, bool forward);

  // A station as the aids see it: its stop board stands at `along` on `spline`.
  struct StationMark {
    std::string name;
    Handle<GameObject> trigger;
    Handle<Spline> spline;  // the spline the distance is measured on
    float along = 0.0f;     // distance of the station along that spline
  };
  const std::vector<StationMark>& Stations() const { return stations_; }
  // Whether a train running this way would derail on the curve at `along` at full speed (the
  // curve warning's rule); false where nothing derails.
  bool CurveLimits(const Spline& spline, float along, bool forward) const;
  // The highest speed step a limited curve holds, speed units.
  float CurveSpeed() const;
  // Seconds between brake steps for the engine shown, counted in whole frames of `frame`.
  float BrakeStep(float frame) const;

 private:
  void FindStations();
  void UpdateNextStation(const Spline& spline, float position, bool forward);
  void UpdateCurve(const Spline& spline, float position, bool forward, float speed);
  void PlaceStopBoards();
  float CarGap() const;
  float BrakeWait() const;
  bool CanDerail() const;
  float AngleAt(const Spline& spline, float d, bool forward, float gap) const;

  std::vector<StationMark> stations_;
  std::vector<Handle<GameObject>> boards_;
  bool wasCrashed_ = false;
  bool warningActive_ = false;
  float lastSpeed_ = 0.0f;
  float lastAngle_ = 0.0f;
  double warningSince_ = 0.0;  // game time the active warning was given
  std::string scene_;
};

}  // namespace fp
