// TimetableRun: a run against the clock, booked from the line itself.
//
// The menu's "Timetable" choice stores "Timetable" = "True"; the next line to start reads it,
// clears it and runs to a timetable: a departure at the start and a booked arrival at every
// station ahead on the engine's line, once round. The booking drives the line as a careful
// driver would (the engine's top speed, the curve limits the driver aids warn of, the slider's
// acceleration and the brake's steps), then adds a tenth and a half-minute stop per station, so
// that a driver who keeps to the aids' advice arrives on time.
//
// Each stop is scored in stars, for time and for how close to the stop board the engine came
// to rest; the last stop ends the run with a results card, and the best result per line and
// engine is kept in the store.
//
// Nothing runs when the line was not started as a timetable run.
//
// Sections: tuning · the booking · what the run holds · operations
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

namespace fp {

class DriverAids;
class GUIController;
class Spline;
class TrainController;

class TimetableRun : public Component {
 public:
  FP_COMPONENT(TimetableRun)

  // --- tuning ---
  static constexpr float kPadding = 1.1f;             // the booking's margin over the careful run
  static constexpr float kDwellSeconds = 30.0f;       // booked stop at each station
  static constexpr float kStopWindowMetres = 100.0f;  // a standstill this close to the board is a stop
  static constexpr float kStandingSpeed = 0.1f;       // below this the train stands (as at the doors)
  // Stars for time: arriving no later than booked, then within these seconds late.
  static constexpr float kOnTimeSeconds = 0.0f, kTwoStarLateSeconds = 30.0f, kOneStarLateSeconds = 90.0f;
  // Stars for the place: within these metres of the stop board.
  static constexpr float kThreeStarMetres = 5.0f, kTwoStarMetres = 15.0f, kOneStarMetres = 40.0f;
  static constexpr int kStarsPerStop = 6;  // three for time, three for the place

  // --- scene references (set by the level's builder) ---
  Handle<DriverAids> Aids;          // whose stations and curve limits it books from
  Handle<GUIController> Interface;  // the driving interface; the card waits while it is hidden
  // The picture of one star on the card (the content's star icon; a plain mark when empty).
  std::shared_ptr<const ui::Picture> StarPicture;

  // --- the booking (pure; tested directly) ---
  // How the booked driver handles the train.
  struct Driving {
    float TopSpeed = 40.0f;      // the engine's top speed, speed units
    float CurveSpeed = 37.5f;    // the highest speed a limited curve holds
    float BrakeWait = 0.2f;      // seconds between brake steps (the engine's)
    float Frame = 1.0f / 60.0f;  // the frame the steps are counted in
  };
  // One leg from a standstill to the next standstill.
  struct Leg {
    float Speed = 0.0f;       // the slider's setting for the leg, speed units
    float Seconds = 0.0f;     // moving time, unpadded
    float BrakeAfter = 0.0f;  // seconds after setting off at which the brake goes on
    float Distance = 0.0f;    // where the train comes to rest, units from the start
    // (distance, seconds) along the way, unpadded, for the lateness on the move.
    std::vector<std::pair<float, float>> Trace;
  };
  // Drives `length` units from a standstill to a standstill at the highest slider setting the
  // train settles at before braking; limited(d) says whether the curve at d from the start holds
  // only CurveSpeed.
  static Leg BookLeg(float length, const Driving& driving, const std::function<bool(float)>& limited);
  // Stars for lateness (seconds, negative early) and for the distance from the board (metres).
  static int TimeStars(float lateSeconds);
  static int PlaceStars(float metres);
  // "3:05" for seconds; "-" before a negative time.
  static std::string ClockText(float seconds);

  // --- what the run holds ---
  struct Stop {
    std::string Station;
    float Along = 0.0f;         // the stop board on the line, units along its spline
    float RunDistance = 0.0f;   // from the departure to the board, units
    float Booked = 0.0f;        // booked arrival, seconds after the departure
    float PlanArrival = 0.0f;   // the booked driver's arrival, unpadded
    float PlanBrakeAt = 0.0f;   // ... when it puts the brake on
    float PlanSpeed = 0.0f;     // ... and the slider's setting on the way, speed units
    float Arrived = -1.0f;      // actual arrival (-1: not yet)
    float Departed = -1.0f;     // actual departure (-1: not yet)
    float OffsetMetres = 0.0f;  // where the engine stood, metres past the board (negative: short)
    bool Missed = false;        // ran through without stopping
    int TimeStars = 0, PlaceStars = 0;
    float Lateness() const { return Arrived < 0.0f ? 0.0f : Arrived - Booked; }
  };
  bool Active = false;      // this line runs to a timetable
  bool Finished = false;    // the last stop is made: the card is up
  bool CardShown = false;   // the results card is on the screen
  std::string Route;        // the line's scene name
  int Engine = -1;          // the roster index of the engine the run was booked for
  std::vector<Stop> Stops;  // in running order
  size_t NextStop = 0;      // index of the stop ahead
  float Lateness = 0.0f;    // how late the train runs now, seconds (negative: early)
  int Stars = 0;            // earned so far
  int Best = -1;            // the stored best for this line and engine (-1: none)
  bool NewBest = false;     // this run beat it

  // The stored key of the best result for a line and engine.
  static std::string BestKey(const std::string& route, int engine);
  // Every stored best result, by line and engine (keys in the store's order).
  struct BestResult {
    std::string Route;
    int Engine = 0;
    int Stars = 0;
  };
  static std::vector<BestResult> StoredBests();
  // Seconds since the departure.
  float Now() const;

  void Start() override;
  void Update() override;
  void OnGUI() override;
  // Closes the results card (its OK button).
  void CloseCard();

 private:
  void Book(const Spline& spline, float from, bool forward, DriverAids& aids);
  void Follow(const Spline& spline, float position, bool forward);
  void Finish();
  void MakeCloseButton();
  float BookedAt(float runDistance) const;

  Handle<TrainController> train_;
  Handle<Spline> spline_;
  Handle<Button> closeButton_;  // the card's OK, made with the card
  bool forward_ = true;
  float departure_ = 0.0f;  // level time of the departure
  bool standing_ = false;
  // (run distance, booked seconds) over the whole run, padded, stops included.
  std::vector<std::pair<float, float>> booked_;
};

}  // namespace fp
