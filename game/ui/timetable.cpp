#include "game/ui/timetable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/menu/settings.h"
#include "game/train/speed_display.h"
#include "game/train/train_controller.h"
#include "game/ui/driver_aids.h"
#include "game/ui/gui_controller.h"
#include "game/ui/interface_parts.h"
#include "platform/core/core.h"
#include "platform/i18n/i18n.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_settings.h"
#include "platform/spline/spline.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_system.h"

namespace fp {

namespace {

constexpr float kMetresPerUnit = kKmPerUnit * 1000.0f;
constexpr float kFeetPerMetre = 3.28084f;
constexpr float kTraceStep = 5.0f;  // units between the samples of the booked run

// A distance in metres as shown: "4 m", or "13 ft".
std::string MetresText(float metres, bool metric) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, metric ? "%d m" : "%d ft",
                static_cast<int>(std::lround(std::fabs(metres) * (metric ? 1.0f : kFeetPerMetre))));
  return buffer;
}

// "0:12 late", "0:05 early" or "on time".
std::string LatenessText(float seconds) {
  const int whole = static_cast<int>(std::lround(seconds));
  if (whole == 0) return I18n::Text("Timetable.OnTime");
  return I18n::Fill(I18n::Text(whole > 0 ? "Timetable.Late" : "Timetable.Early"), "time",
                    TimetableRun::ClockText(std::fabs(seconds)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The booking

namespace {

// One drive of the booked driver with the slider at `cap` (or less where a curve asks); `steady`
// tells whether the train held its speed, no step under way, for a while before the brake went
// on. A step that lands after the brake goes on lets the brake off again, so the booked driver
// never brakes out of a step.
TimetableRun::Leg Drive(float length, const TimetableRun::Driving& driving, const std::vector<float>& limitedAt,
                        float cap, bool& steady) {
  // Frame by frame, as the slider and the brake step the train: a step of half a unit after
  // each wait, the wait counted in whole frames and a frame to start the next.
  constexpr float kSteadyBeforeBrake = 0.8f;  // longer than the slider's longest step
  TimetableRun::Leg leg;
  leg.Speed = cap;
  const float frame = driving.Frame > 0.0f ? driving.Frame : 1.0f / 60.0f;
  const float brakeStep = driving.BrakeWait;
  auto nextLimit = [&](float d) {
    const auto it = std::lower_bound(limitedAt.begin(), limitedAt.end(), d - DriverAids::kSampleStep);
    return it == limitedAt.end() ? -1.0f : *it;
  };
  float v = 0.0f, d = 0.0f, t = 0.0f;
  float stepLeft = 0.0f;  // time until the step that is under way lands
  int stepping = 0;       // +1 faster, -1 slower, 0 none under way
  float lastStep = 0.0f;  // when the last step landed
  bool braking = false;
  float nextTrace = 0.0f;
  steady = false;
  const float slowStep = DriverAids::StepInterval(0.6f, frame);  // the slider's slowest step
  for (int guard = 0; guard < 10'000'000; ++guard) {
    if (d >= nextTrace) {
      leg.Trace.emplace_back(d, t);
      nextTrace += kTraceStep;
    }
    if (!braking && v > 0.0f && DriverAids::BrakingDistanceFor(v, brakeStep) >= length - d) {
      braking = true;
      leg.BrakeAfter = t;
      steady = stepping == 0 && t - lastStep >= kSteadyBeforeBrake;
      stepping = 0;
    }
    if (braking && v <= 0.0f) break;
    // What the slider asks for: the cap, or the curve's speed where one is near.
    float target = cap;
    if (const float curve = nextLimit(d); curve >= 0.0f && target > driving.CurveSpeed) {
      // A step up under way still lands before the slowing can start.
      const float pending = stepping > 0 ? stepLeft : 0.0f;
      const float from = stepping > 0 ? v + DriverAids::kSpeedStep : v;
      const float slowing = v * pending + DriverAids::DistanceToSlowBelow(from, driving.CurveSpeed + 0.01f, slowStep);
      if (curve - d <= slowing + v * frame + DriverAids::kSampleStep) target = driving.CurveSpeed;
    }
    if (stepping == 0) {
      if (braking) {
        stepping = -1;
        stepLeft = brakeStep;
      } else if (v < target) {
        stepping = 1;
        const float r = std::min(v / target, 0.6f);
        stepLeft = DriverAids::StepInterval(std::max(r, 0.2f), frame);
      } else if (v > target) {
        stepping = -1;
        stepLeft = slowStep;
      }
    }
    d += v * frame;
    t += frame;
    if (stepping != 0 && (stepLeft -= frame) <= frame * 0.5f) {
      v = std::max(0.0f, v + static_cast<float>(stepping) * DriverAids::kSpeedStep);
      stepping = 0;
      lastStep = t;
    }
  }
  leg.Seconds = t;
  leg.Distance = d;
  leg.Trace.emplace_back(length, t);
  return leg;
}

}  // namespace

TimetableRun::Leg TimetableRun::BookLeg(float length, const Driving& driving,
                                        const std::function<bool(float)>& limited) {
  std::vector<float> limitedAt;  // where the limited curves are, in order
  for (float d = 0.0f; d <= length; d += DriverAids::kSampleStep)
    if (limited && limited(d)) limitedAt.push_back(d);
  // The fastest slider setting the train settles at before it has to brake; on a short leg that
  // is below the top speed.
  bool steady = false;
  Leg leg;
  for (float cap = driving.TopSpeed; cap >= 1.0f; cap -= DriverAids::kSpeedStep) {
    leg = Drive(length, driving, limitedAt, cap, steady);
    if (steady) return leg;
  }
  return Drive(length, driving, limitedAt, std::min(driving.TopSpeed, 1.0f), steady);
}

int TimetableRun::TimeStars(float lateSeconds) {
  if (lateSeconds <= kOnTimeSeconds + 0.5f) return 3;  // within the half second the clock rounds to
  if (lateSeconds <= kTwoStarLateSeconds) return 2;
  if (lateSeconds <= kOneStarLateSeconds) return 1;
  return 0;
}

int TimetableRun::PlaceStars(float metres) {
  metres = std::fabs(metres);
  if (metres <= kThreeStarMetres) return 3;
  if (metres <= kTwoStarMetres) return 2;
  if (metres <= kOneStarMetres) return 1;
  return 0;
}

std::string TimetableRun::ClockText(float seconds) {
  const bool negative = seconds < 0.0f;
  const long whole = std::lround(std::fabs(seconds));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%ld:%02ld", negative ? "-" : "", whole / 60, whole % 60);
  return buffer;
}

std::string TimetableRun::BestKey(const std::string& route, int engine) {
  return "TimetableBest" + route + "-" + std::to_string(engine);
}

std::vector<TimetableRun::BestResult> TimetableRun::StoredBests() {
  // "TimetableBest" + line + "-" + engine; a line's name has no "-", the engine is the number
  // after the last one.
  constexpr std::string_view kPrefix = "TimetableBest";
  std::vector<BestResult> bests;
  for (const PrefEntry& e : Prefs::Current().Entries()) {
    if (e.Type != PrefType::Int || e.Key.rfind(kPrefix, 0) != 0) continue;
    const size_t dash = e.Key.rfind('-');
    if (dash == std::string::npos || dash <= kPrefix.size()) continue;
    const std::optional<int32_t> engine = ParsePrefInt(std::string_view(e.Key).substr(dash + 1));
    const std::optional<int32_t> stars = ParsePrefInt(e.Value);
    if (!engine || !stars) continue;
    bests.push_back({e.Key.substr(kPrefix.size(), dash - kPrefix.size()), *engine, *stars});
  }
  return bests;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

float TimetableRun::Now() const { return Time::timeSinceLevelLoad() - departure_; }

void TimetableRun::Start() {
  if (!Prefs::GetBool("Timetable")) return;
  // One run per choice: the next line starts as an ordinary one again.
  Prefs::DeleteKey("Timetable");
  Prefs::Save();
  GameObject* player = world().FindWithTag("Player");
  TrainController* train = player ? player->GetComponent<TrainController>() : nullptr;
  DriverAids* aids = Aids.get();
  const SplineFollower* engine = train ? train->SplineWalkerNew.get() : nullptr;
  if (!train || !aids || !engine || !engine->spline()) {
    Log::Warning("TimetableRun found no train on a line to book; this run has no timetable");
    return;
  }
  train_ = train;
  spline_ = engine->spline();
  forward_ = engine->direction() == SplineDirection::Forward;
  Route = world().scenes().activeSceneName();
  Engine = train->SelectedEngine;
  departure_ = Time::timeSinceLevelLoad();
  Book(*engine->spline(), engine->position(), forward_, *aids);
  if (Stops.empty()) {
    Log::Warning("TimetableRun found no station ahead on " + Route + "; this run has no timetable");
    return;
  }
  Active = true;
  Best = Prefs::HasKey(BestKey(Route, Engine)) ? Prefs::GetInt(BestKey(Route, Engine)) : -1;
}

void TimetableRun::Book(const Spline& spline, float from, bool forward, DriverAids& aids) {
  const float window = kStopWindowMetres / kMetresPerUnit;
  // The stations ahead on this line, once round, nearest first; one the train stands at is
  // where it departs from.
  for (const DriverAids::StationMark& s : aids.Stations()) {
    if (!s.spline || !SameSpline(s.spline.get(), &spline)) continue;
    const float ahead = DriverAids::AheadDistance(spline, from, s.along, forward);
    const float behind = DriverAids::AheadDistance(spline, s.along, from, forward);
    if (ahead < window || (behind >= 0.0f && behind < window)) continue;
    Stop stop;
    stop.Station = s.name;
    stop.Along = s.along;
    stop.RunDistance = ahead;
    Stops.push_back(stop);
  }
  std::sort(Stops.begin(), Stops.end(), [](const Stop& a, const Stop& b) { return a.RunDistance < b.RunDistance; });
  // Two platforms of one station side by side ("Brookfield" and "Brookfield Up") are one stop.
  Stops.erase(
      std::unique(Stops.begin(), Stops.end(),
                  [window](const Stop& a, const Stop& b) { return b.RunDistance - a.RunDistance < window * 2.0f; }),
      Stops.end());

  Driving driving;
  driving.TopSpeed = train_->TopSpeedNow();
  driving.CurveSpeed = aids.CurveSpeed();
  driving.Frame = Time::deltaTime() > 0.0f ? Time::deltaTime() : 1.0f / 60.0f;
  driving.BrakeWait = aids.BrakeStep(driving.Frame);
  float start = 0.0f, plan = 0.0f;
  booked_.clear();
  for (size_t i = 0; i < Stops.size(); ++i) {
    Stop& stop = Stops[i];
    const float legStart = start;
    const Leg leg = BookLeg(stop.RunDistance - legStart, driving, [&](float d) {
      return aids.CurveLimits(spline, spline.NormalizeDistance(from + (forward ? 1.0f : -1.0f) * (legStart + d)),
                              forward);
    });
    const float dwell = kDwellSeconds * static_cast<float>(i);
    for (const auto& [d, t] : leg.Trace) booked_.emplace_back(legStart + d, (plan + t) * kPadding + dwell);
    stop.PlanBrakeAt = plan + dwell + leg.BrakeAfter;
    stop.PlanSpeed = leg.Speed;
    plan += leg.Seconds;
    stop.PlanArrival = plan + dwell;
    stop.Booked = plan * kPadding + dwell;
    start = stop.RunDistance;
  }
}

float TimetableRun::BookedAt(float runDistance) const {
  const auto it = std::lower_bound(booked_.begin(), booked_.end(), std::make_pair(runDistance, -1.0f));
  if (it == booked_.end()) return booked_.empty() ? 0.0f : booked_.back().second;
  if (it == booked_.begin()) return it->second;
  const auto& [d1, t1] = *it;
  const auto& [d0, t0] = *(it - 1);
  return d1 > d0 ? t0 + (t1 - t0) * (runDistance - d0) / (d1 - d0) : t1;
}

void TimetableRun::Update() {
  if (!Active || Finished) return;
  const TrainController* train = train_.get();
  const SplineFollower* engine = train ? train->SplineWalkerNew.get() : nullptr;
  if (!engine || !engine->spline() || !SameSpline(engine->spline(), spline_.get())) return;
  Follow(*engine->spline(), engine->position(), forward_);
}

void TimetableRun::Follow(const Spline& spline, float position, bool forward) {
  Stop& stop = Stops[NextStop];
  const float window = kStopWindowMetres / kMetresPerUnit;
  const float now = Now();
  // How far past the board the engine is (negative: short of it).
  float remaining = DriverAids::AheadDistance(spline, position, stop.Along, forward);
  float past = -remaining;
  if (spline.closed() && remaining > spline.length() * 0.5f) past = spline.length() - remaining;
  const bool standing = std::fabs(train_->CurrentSpeed) < kStandingSpeed;
  const bool last = NextStop + 1 == Stops.size();

  if (std::fabs(past) <= window) {
    if (standing) {
      if (stop.Arrived < 0.0f) stop.Arrived = now;
      // Creeping up to the board counts: the place is where it stood last.
      stop.OffsetMetres = past * kMetresPerUnit;
      stop.TimeStars = TimeStars(stop.Lateness());
      stop.PlaceStars = PlaceStars(stop.OffsetMetres);
    } else if (standing_ && stop.Arrived >= 0.0f) {
      stop.Departed = now;
    }
  }
  standing_ = standing;
  // The present lateness: at a stop, against its booked arrival and then its departure; on the
  // way, against where the booked run was at this point of the line.
  if (stop.Arrived >= 0.0f && stop.Departed < 0.0f)
    Lateness = std::max(stop.Lateness(), now - (stop.Booked + kDwellSeconds));
  else
    Lateness = now - BookedAt(stop.RunDistance - std::max(0.0f, -past));

  const bool done = (last && stop.Arrived >= 0.0f) || past > window;
  if (!done) return;
  stop.Missed = stop.Arrived < 0.0f;
  if (stop.Missed) stop.TimeStars = stop.PlaceStars = 0;
  Stars += stop.TimeStars + stop.PlaceStars;
  if (last)
    Finish();
  else
    ++NextStop;
}

void TimetableRun::Finish() {
  Finished = true;
  CardShown = true;
  MakeCloseButton();
  NewBest = Stars > Best;
  if (NewBest) {
    Prefs::SetInt(BestKey(Route, Engine), Stars);
    Prefs::Save();
  }
}

void TimetableRun::MakeCloseButton() {
  // A button of the interface rather than of the card's drawing pass, so that it takes presses
  // the way every other button does (and a script can press it by name). It stands just over
  // the card, under the panels that stand over the driving interface.
  const UiSystem* ui = UiSystem::Of(world());
  const int order = ui && ui->guiSortingOrder < UiSystem::kGuiOverEverything ? ui->guiSortingOrder + 1 : 1000;
  GameObject* canvas = world().CreateGameObject("TimetableCard", transform());
  canvas->AddComponent<Canvas>()->sortingOrder = order;
  Button* ok = interface_parts::MakeButton(world(), "TimetableOKButton", canvas, {0.0f, 0.0f}, {0.5f, 0.5f}, {}, {});
  interface_parts::Label(world(), "TimetableOKButtonText", ok->gameObject(), I18n::Text("Timetable.Close"), 24.0f);
  ok->onClick.Add([this] { CloseCard(); }, this);
  closeButton_ = ok;
}

void TimetableRun::CloseCard() {
  CardShown = false;
  if (Button* ok = closeButton_.get()) ok->transform()->parent()->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TimetableRun::OnGUI() {
  if (!Active) return;
  // Only over the driving interface: the editor switches it off while the player edits.
  if (const GUIController* gui = Interface.get(); gui && !gui->gameObject()->activeInHierarchy()) return;
  const float w = static_cast<float>(Screen::width);
  const float h = static_cast<float>(Screen::height);
  GUIStyle style;
  style.fontSize = std::max(14, static_cast<int>(h / 36.0f));
  style.alignment = TextAnchor::MiddleCenter;
  const float line = style.fontSizePx() * 1.6f;

  if (!Finished) {
    // Top middle, over the driver aids' line: the next station's booked time and the lateness.
    const Stop& stop = Stops[NextStop];
    std::string text = I18n::Fill(I18n::Text("Timetable.Next"), "station", stop.Station);
    text = I18n::Fill(text, "time", ClockText(stop.Booked)) + " \xC2\xB7 " + LatenessText(Lateness);
    GUIStyle next = style;
    next.textColor = Lateness > kTwoStarLateSeconds ? Color(1.0f, 0.45f, 0.3f, 1) : Color(0.95f, 0.95f, 0.95f, 1);
    GUI::Label(Rect(0, h * 0.11f - line, w, line), text, next);
    return;
  }
  if (!CardShown) return;
  // The results card: a line per stop with its times and stars, the total and the best.
  const bool metric = settings::Metric();
  const float cardW = std::min(w * 0.9f, style.fontSizePx() * 34.0f);
  const float cardH = line * (static_cast<float>(Stops.size()) + 4.5f);
  const float x = (w - cardW) * 0.5f, y = (h - cardH) * 0.5f;
  GUI::Box(Rect(x, y, cardW, cardH), "");
  GUIStyle title = style;
  title.fontSize = style.fontSize + 6;
  GUI::Label(Rect(x, y + line * 0.2f, cardW, line * 1.2f), I18n::Text("Timetable.Results"), title);
  GUIStyle row = style;
  row.alignment = TextAnchor::MiddleLeft;
  const float star = line * 0.7f;
  for (size_t i = 0; i < Stops.size(); ++i) {
    const Stop& s = Stops[i];
    const float ry = y + line * (1.6f + static_cast<float>(i));
    std::string text = s.Station + "  " + ClockText(s.Booked) + "  ";
    text += s.Missed
                ? I18n::Text("Timetable.Missed")
                : ClockText(s.Arrived) + "  " + LatenessText(s.Lateness()) + "  " + MetresText(s.OffsetMetres, metric);
    GUI::Label(Rect(x + line * 0.5f, ry, cardW * 0.72f, line), text, row);
    for (int k = 0; k < s.TimeStars + s.PlaceStars; ++k) {
      const Rect at(x + cardW * 0.74f + static_cast<float>(k) * star, ry + (line - star) * 0.5f, star * 0.9f,
                    star * 0.9f);
      if (StarPicture)
        GUI::DrawTexture(at, StarPicture);
      else
        GUI::Label(at, "*", style);
    }
  }
  const float ty = y + line * (1.8f + static_cast<float>(Stops.size()));
  std::string total = I18n::Fill(I18n::Text("Timetable.Total"), "stars", std::to_string(Stars));
  total = I18n::Fill(total, "most", std::to_string(kStarsPerStop * static_cast<int>(Stops.size())));
  if (NewBest)
    total += "  " + I18n::Text("Timetable.NewBest");
  else if (Best >= 0)
    total += "  " + I18n::Fill(I18n::Text("Timetable.Best"), "stars", std::to_string(Best));
  GUI::Label(Rect(x, ty, cardW, line), total, style);
  // The OK button is placed over its place on the card, in its canvas's units.
  if (Button* ok = closeButton_.get()) {
    const float scale = ok->GetComponentInParent<Canvas>()->scaleFactor();
    auto* rect = ok->GetComponent<RectTransform>();
    const float bw = line * 4.0f, bh = line * 1.1f;
    rect->anchoredPosition = Vector2{w * 0.5f, h - (ty + line * 1.2f + bh * 0.5f)} / scale;
    rect->sizeDelta = Vector2{bw, bh} / scale;
    if (Text* label = ok->GetComponentInChildren<Text>()) label->fontSize = style.fontSizePx() / scale;
  }
}

}  // namespace fp
