#include "game/ui/driver_aids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/menu/driver_aids_setting.h"
#include "game/menu/settings.h"
#include "game/scenery/small_behaviours.h"
#include "game/train/engine_info.h"
#include "game/train/speed_display.h"
#include "game/train/line_traits.h"
#include "game/train/roster.h"
#include "game/ui/gui_controller.h"
#include "game/train/train_controller.h"
#include "platform/core/core.h"
#include "platform/i18n/i18n.h"
#include "platform/prefs/prefs.h"
#include "platform/render/material.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"
#include "platform/spline/spline.h"
#include "platform/ui/gui.h"

namespace fp {

namespace {

std::shared_ptr<Material> BoardMaterial(Color c) {
  auto m = std::make_shared<Material>(c);
  m->name = "StopBoard";
  return m;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Helpers

float DriverAids::AheadDistance(const Spline& spline, float from, float to, bool forward) {
  float d = forward ? to - from : from - to;
  if (spline.closed() && d < 0.0f) d += spline.length();
  return d;
}

float DriverAids::BrakingDistanceFor(float speed, float wait) {
  return DistanceToSlowBelow(speed, kSpeedStep * 0.5f, wait);
}

float DriverAids::DistanceToSlowBelow(float speed, float target, float wait) {
  // The speed is held for one wait, then drops one step; repeat until it is below the target.
  float distance = 0.0f;
  speed = std::fabs(speed);
  for (int guard = 0; speed >= target && guard < 100000; ++guard) {
    distance += speed * wait;
    speed -= kSpeedStep;
  }
  return distance;
}

std::string DriverAids::NextStationText(bool metric) const {
  if (NextStation.empty()) return {};
  const std::string text = I18n::Fill(I18n::Text("Aids.NextStation"), "station", NextStation);
  return I18n::Fill(text, "distance", DistanceText(NextStationDistance, metric));
}

std::string DriverAids::SpeedText(float speedUnits, bool metric) {
  const float kmh = std::fabs(speedUnits) * kKmhPerSpeedUnit;
  char buffer[32];
  if (metric)
    std::snprintf(buffer, sizeof buffer, "%d km/h", static_cast<int>(std::lround(kmh)));
  else
    std::snprintf(buffer, sizeof buffer, "%d mph", static_cast<int>(std::lround(kmh * kMilesPerKm)));
  return buffer;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void DriverAids::Start() {
  Enabled = settings::DriverAids();
  if (!Train)
    if (GameObject* player = world().FindWithTag("Player")) Train = player->GetComponent<TrainController>();
  scene_ = world().scenes().activeSceneName();
  // The curve warning predicts the crash handling's rule, with the line's own threshold.
  const LineTraits& line = TraitsOfLine(scene_);
  Threshold = line.Derails ? line.DerailThreshold : -1.0f;
  FindStations();
  PlaceStopBoards();
}

float DriverAids::BrakeWait() const { return BrakeStep(Time::deltaTime()); }

float DriverAids::BrakeStep(float frame) const {
  const EngineInfo* entry = Train ? Train->SelectedEntry() : nullptr;
  return StepInterval(entry && entry->FastBreaking ? kFastBrakeWait : kBrakeWait, frame);
}

bool DriverAids::CanDerail() const {
  return Threshold >= 0.0f && settings::CrashesEnabled() && Train && !EngineTraits(Train->SelectedEngine).HandCar;
}

float DriverAids::CurveSpeed() const {
  return Train ? std::max(0.0f, Train->TopSpeedNow() - kDerailMargin - kSpeedStep) : 0.0f;
}

float DriverAids::AngleAt(const Spline& spline, float d, bool forward, float gap) const {
  // The angle between the engine at d and the vehicle `gap` behind it.
  const float behind = d - (forward ? 1.0f : -1.0f) * gap;
  if (!spline.closed() && (behind < 0.0f || behind > spline.length() || d < 0.0f || d > spline.length())) return 0.0f;
  return Vector3::Angle(spline.GetTangentAtDistance(spline.NormalizeDistance(d)),
                        spline.GetTangentAtDistance(spline.NormalizeDistance(behind)));
}

bool DriverAids::CurveLimits(const Spline& spline, float along, bool forward) const {
  return CanDerail() && AngleAt(spline, along, forward, CarGap()) >= Threshold;
}

float DriverAids::StepInterval(float wait, float frame) {
  // The brake's step waits `wait`, wakes in the frame that reaches it, and the next step starts
  // in the frame after.
  if (!(frame > 0.0f)) return wait;
  return (std::ceil(wait / frame - 1e-4f) + 1.0f) * frame;
}

float DriverAids::CarGap() const {
  const TrainController* train = Train.get();
  if (!train) return kDefaultCarGap;
  const SplineFollower* engine = train->SplineWalkerNew.get();
  // The vehicle right behind the engine: the tender when one is shown, else the first car.
  const SplineFollower* behind = nullptr;
  if (train->GetTenderActive() && train->TenderController) behind = train->TenderController.get();
  for (size_t i = 0; !behind && i < train->Carts.size(); ++i)
    if (train->Carts[i] && train->Carts[i]->gameObject()->activeInHierarchy()) behind = train->Carts[i].get();
  if (!engine || !behind || !engine->spline() || !SameSpline(engine->spline(), behind->spline())) return kDefaultCarGap;
  float gap = std::fabs(engine->position() - behind->position());
  if (engine->spline()->closed()) gap = std::min(gap, engine->spline()->length() - gap);
  return gap > 0.5f ? gap : kDefaultCarGap;
}

void DriverAids::FindStations() {
  stations_.clear();
  for (GameObject* trigger : world().FindGameObjectsWithTag("StationSpawnTrigger")) {
    // A station belongs to the spline that passes nearest to it.
    const Vector3 at = trigger->transform()->position();
    Spline* best = nullptr;
    float bestAlong = 0.0f, bestDistance = 0.0f;
    for (Spline* spline : world().FindObjectsOfType<Spline>()) {
      if (!spline->initialized()) continue;
      for (float d = 0.0f; d <= spline->length(); d += kSampleStep) {
        const float dist = Vector3::Distance(spline->GetPointAtDistance(d), at);
        if (!best || dist < bestDistance) {
          best = spline;
          bestAlong = d;
          bestDistance = dist;
        }
      }
    }
    if (best) stations_.push_back({trigger->name, trigger, best, bestAlong});
  }
}

void DriverAids::PlaceStopBoards() {
  // A board on the platform edge where the engine should come to rest: beside the track at the
  // station's middle, on the platform's side.
  static const std::shared_ptr<Mesh> post = Primitives::Box({0.12f, 1.6f, 0.12f});
  static const std::shared_ptr<Mesh> board = Primitives::Box({0.9f, 0.6f, 0.06f});
  static const std::shared_ptr<Material> postColor = BoardMaterial(Color(0.15f, 0.15f, 0.15f, 1));
  static const std::shared_ptr<Material> boardColor = BoardMaterial(Color(1.0f, 0.8f, 0.05f, 1));
  for (const StationMark& s : stations_) {
    if (!s.spline || !s.trigger) continue;
    Vector3 point, tangent;
    s.spline->GetPointAndTangentAtDistance(s.along, point, tangent);
    Vector3 side = s.trigger->transform()->position() - point;
    side.y = 0.0f;
    if (side.magnitude() < 0.01f) continue;
    side = side.normalized();
    GameObject* root = world().CreateGameObject("StopBoard" + s.name);
    root->transform()->SetPosition(point + side * 1.9f + Vector3{0, 0.9f, 0});
    root->transform()->LookAt(root->transform()->position() - tangent);
    auto part = [&](const char* name, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat,
                    Vector3 local) {
      GameObject* go = world().CreateGameObject(name, root->transform());
      go->transform()->SetLocalPosition(local);
      go->AddComponent<MeshFilter>()->mesh = mesh;
      go->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    };
    part("Post", post, postColor, {0, 0.8f, 0});
    part("Board", board, boardColor, {0, 1.75f, 0});
    root->SetActive(Enabled);
    boards_.push_back(root);
  }
}

void DriverAids::Update() {
  for (const Handle<GameObject>& b : boards_)
    if (b && b->activeSelf() != Enabled) b->SetActive(Enabled);
  TrainController* train = Train.get();
  const SplineFollower* engine = train ? train->SplineWalkerNew.get() : nullptr;
  if (!Enabled || !engine || !engine->spline()) {
    NextStation.clear();
    NextStationDistance = CurveDistance = -1.0f;
    CurveWarning = warningActive_ = false;
    return;
  }

  const Spline& spline = *engine->spline();
  const float speed = train->CurrentSpeed;
  // Which way the engine runs along its spline: its follower's direction, turned by a reversing
  // train.
  const bool followerForward = engine->direction() == SplineDirection::Forward;
  const bool forward = speed >= 0.0f ? followerForward : !followerForward;
  BrakingDistance = BrakingDistanceFor(speed, BrakeWait());
  UpdateNextStation(spline, engine->position(), forward);

  // A crash starts: remember why, in the player's words.
  if (TrainController::Crashed && !wasCrashed_) {
    const bool warnedInTime = warningActive_ && Time::time() - warningSince_ >= kInTimeSeconds;
    ++(warnedInTime ? WarnedCrashes : UnwarnedCrashes);
    CrashReason.clear();
    if (Threshold >= 0.0f && lastAngle_ >= Threshold * 0.75f) {
      const bool metric = settings::Metric();
      const float holds = std::max(0.0f, train->TopSpeedNow() - kDerailMargin - kSpeedStep);
      std::string text = I18n::Text("Aids.CurveCrash");
      text = I18n::Fill(text, "speed", SpeedText(lastSpeed_, metric));
      CrashReason = I18n::Fill(text, "limit", SpeedText(holds, metric));
    }
  }
  wasCrashed_ = TrainController::Crashed;
  if (TrainController::Crashed) {
    CurveWarning = warningActive_ = false;
    return;
  }
  lastSpeed_ = speed;
  // A train gathering speed toward the slider's setting is judged at the speed it is heading
  // for, so that the warning comes before it reaches the curve, not with it.
  float heading = std::fabs(speed);
  if (const GUIController* gui = Interface.get())
    if (const Slider* slider = gui->SpeedSlider.get())
      if (slider->value * speed >= 0.0f) heading = std::max(heading, std::fabs(slider->value));
  UpdateCurve(spline, engine->position(), forward, heading);
}

void DriverAids::UpdateNextStation(const Spline& spline, float position, bool forward) {
  NextStation.clear();
  NextStationDistance = -1.0f;
  for (const StationMark& s : stations_) {
    if (!s.spline || !SameSpline(s.spline.get(), &spline)) continue;
    const float d = AheadDistance(spline, position, s.along, forward);
    if (d < 0.0f) continue;
    if (NextStationDistance < 0.0f || d < NextStationDistance) {
      NextStationDistance = d;
      NextStation = s.name;
    }
  }
}

void DriverAids::UpdateCurve(const Spline& spline, float position, bool forward, float speed) {
  CurveWarning = false;
  CurveDistance = -1.0f;
  CurveAngle = 0.0f;
  const float top = Train->TopSpeedNow();
  AllowedSpeed = CurveSpeed();
  // The angle here and now, for the crash line.
  const float gap = CarGap();
  const float sign = forward ? 1.0f : -1.0f;
  auto angleAt = [&](float d) { return AngleAt(spline, d, forward, gap); };
  lastAngle_ = angleAt(position);

  if (!CanDerail() || speed < top - kDerailMargin) {
    warningActive_ = false;
    return;
  }
  // Far enough ahead to get below the derailment speed, and a little more for the driver.
  const float lookahead = DistanceToSlowBelow(speed, top - kDerailMargin, BrakeWait()) + speed * kReactionSeconds + gap;
  // A warning, once given, holds until the curve is behind the train (a little below the
  // threshold too), so that it does not flicker along a curve that hovers around it.
  const float bound = warningActive_ ? Threshold * kHoldFraction : Threshold;
  if (warningActive_ && lastAngle_ >= bound) {
    CurveWarning = true;
    CurveDistance = 0.0f;
    CurveAngle = lastAngle_;
  }
  for (float ahead = 0.0f; !CurveWarning && ahead <= lookahead; ahead += kSampleStep) {
    const float d = position + sign * ahead;
    if (!spline.closed() && (d < 0.0f || d > spline.length())) break;
    const float angle = angleAt(d);
    if (angle >= bound) {
      CurveWarning = true;
      CurveDistance = ahead;
      CurveAngle = angle;
    }
  }
  if (CurveWarning && !warningActive_) {
    ++WarningsGiven;
    warningSince_ = Time::time();
  }
  warningActive_ = CurveWarning;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void DriverAids::OnGUI() {
  if (!Enabled || !Train) return;
  // Only over the driving interface: the editor switches it off while the player edits.
  if (const GUIController* gui = Interface.get(); gui && !gui->gameObject()->activeInHierarchy()) return;
  const float w = static_cast<float>(Screen::width);
  const float h = static_cast<float>(Screen::height);
  const bool metric = settings::Metric();
  GUIStyle style;
  style.fontSize = std::max(14, static_cast<int>(h / 36.0f));
  style.alignment = TextAnchor::MiddleLeft;

  // Top middle: the next station and the braking bar under it.
  const float panelW = std::min(420.0f, w * 0.4f);
  const float x = (w - panelW) * 0.5f;
  const float y = h * 0.11f;  // below the clock
  const float line = style.fontSizePx() * 1.6f;
  if (!NextStation.empty()) {
    GUI::Label(Rect(x, y, panelW, line), NextStationText(metric), style);

    // The bar is the distance left, filled as far as braking now would take the train: green
    // while that is short of the station, all red once it is not.
    const float barY = y + line;
    const float barH = line * 0.45f;
    static const auto track = Picture::Solid("AidsBarTrack", 1, 1, Color32{40, 40, 40, 200});
    static const auto ok = Picture::Solid("AidsBarOk", 1, 1, Color32{60, 200, 90, 230});
    static const auto late = Picture::Solid("AidsBarLate", 1, 1, Color32{230, 70, 50, 230});
    const bool inTime = BrakingDistance <= NextStationDistance;
    const float filled = inTime ? (NextStationDistance > 0.0f ? BrakingDistance / NextStationDistance : 0.0f) : 1.0f;
    MyGUIHelper::DrawHorizontalBar({x, barY, panelW, barH}, filled, track, inTime ? ok : late);
  }
  if (CurveWarning) {
    GUIStyle warn = style;
    warn.alignment = TextAnchor::MiddleCenter;
    warn.textColor = Color(1.0f, 0.35f, 0.2f, 1);
    warn.fontSize = style.fontSize + 4;
    std::string text = I18n::Fill(I18n::Text("Aids.CurveAhead"), "limit", SpeedText(AllowedSpeed, metric));
    GUI::Label(Rect(0, y + line * 2.2f, w, line * 1.3f), text, warn);
  }
  if (TrainController::Crashed && !CrashReason.empty()) {
    // Under the crash message, which sits 50 pixels high in the middle of the screen.
    GUIStyle why = style;
    why.alignment = TextAnchor::MiddleCenter;
    GUI::Label(Rect(std::floor(w / 2) - 260, h * 0.5f + 25, 520, 40), CrashReason, why);
  }
}

}  // namespace fp
