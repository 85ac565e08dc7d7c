#include "game/ui/gui_controller.h"

#include <algorithm>
#include <array>
#include <vector>

#include "game/menu/key_bindings.h"
#include "game/menu/scene_loading.h"
#include "game/menu/settings.h"
#include "game/progress/achievement_status.h"
#include "game/train/engine_info.h"
#include "game/train/line_traits.h"
#include "game/train/roster.h"
#include "game/train/seams.h"
#include "game/train/train_controller.h"
#include "game/ui/camera_selection.h"
#include "game/ui/gui_seams.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_settings.h"
#include "platform/ui/gui.h"
#include "platform/services/device.h"
#include "platform/ui/ui_system.h"

namespace fp {

namespace {

// The rocket and the hand car have no brake button and no dead band: their slider stops
// exactly where it is let go.
bool HasNoBrake(int rosterIndex) { return EngineTraits(rosterIndex).NoBrake; }

// Slider values this close to zero count as "stop".
constexpr float kDeadBand = 2.0f;
// Seconds between hide checks.
constexpr float kHideAfter = 5.0f;
// Seconds between controller polls.
constexpr float kControllerPoll = 0.1f;
// Axis readings above this count as the player doing something.
constexpr float kActivityThreshold = 0.1f;
// Step waits of the slider, seconds.
constexpr float kRatioCap = 0.6f;
// Shortest waits, which apply when the speed ratio is small or negative.
constexpr float kShortestFasterWait = 0.2f;
constexpr float kShortestSlowerWait = 0.25f;
constexpr float kBrakeWait = 0.2f;
constexpr float kFastBrakeWait = 0.1f;
// Fog reaches this far on every level, whatever the performance level.
constexpr float kFogEnd = 1200.0f;
// Fog begins at 1200 * 6 / 7, about 1029, and is full at 1200.
constexpr float kFogStart = kFogEnd * 6.0f / 7.0f;

// How near the train is to the slider's speed, as a wait: the ratio of the two, but any ratio
// past the cap (the train much faster than asked, or going the other way) waits the longest.
float StepRatio(float currentSpeed, float sliderValue) {
  // Zero asked for: the quotient would be infinite, which the cap turns into its own value.
  if (sliderValue == 0.0f) return kRatioCap;
  // Speed 10 with 40 asked gives 0.25, and 35 with 40 gives 0.875, cut to 0.6. A small negative
  // ratio such as -0.3 passes through, and the callers raise it to their shortest wait.
  float r = currentSpeed / sliderValue;
  if (r < -kRatioCap || r > kRatioCap) r = kRatioCap;
  return r;
}

void SetActive(const Handle<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

template <class Hook>
void Call(const Hook& hook, GUIController& gui) {
  if (hook) hook(gui);
}

}  // namespace

// The hook is shared by all trains, so it picks out the controllers that belong to the train it
// was given.
void InstallInterfaceHooks() {
  TrainSeams::Get().interface.ClearBrakeFlag = [](TrainController& train) {
    for (GUIController* gui : train.world().FindObjectsOfType<GUIController>(true))
      if (gui->Train.get() == &train) gui->BreaksOn = false;
  };
}

// ---------------------------------------------------------------------------------------------
// Helpers

TrainController* GUIController::TrainOrWarn() {
  TrainController* train = Train.get();
  if (!train && !warnedNoTrain_) Log::Warning("GUIController found null Train");
  // Logged when the train goes missing, not every frame while it stays missing.
  warnedNoTrain_ = train == nullptr;
  return train;
}

// A missing slider reads as zero, the same as a slider asking for a stop.
float GUIController::SliderValue() const { return SpeedSlider ? SpeedSlider->value : 0.0f; }

void GUIController::SetSliderValue(float value) {
  if (SpeedSlider) SpeedSlider->SetValue(value);
}

// This asks about the object and its parents, not the canvas component. An interface hidden for
// lack of input therefore still counts as shown, and the train keeps following the slider.
bool GUIController::SliderShown() const { return SpeedSlider && SpeedSlider->gameObject()->activeInHierarchy(); }

// Only the Canvas component is switched, so the objects stay active and their state survives while
// hidden.
void GUIController::SetCanvasEnabled(const Handle<GameObject>& object, bool enabled) {
  if (!object) return;
  if (Canvas* canvas = object->GetComponent<Canvas>()) canvas->SetEnabled(enabled);
}

// Without a language function the key itself becomes the label.
void GUIController::SetLabel(const Handle<Text>& label, std::string_view key) {
  if (label) label->text = thisLanguageManager ? thisLanguageManager(key) : std::string(key);
}

// ---------------------------------------------------------------------------------------------
// Interface

void GUIController::ShowInterface() {
  // The setting is read on every call, so a switch between old and new interface shows at the next
  // call.
  const bool useNew = settings::NewInterface();
  SetCanvasEnabled(MyCanvas, !useNew);
  SetCanvasEnabled(MyCanvasNew, useNew);
  SetCanvasEnabled(MyCanvasShared, true);
}

// ---------------------------------------------------------------------------------------------
// Braking

void GUIController::SetBreaks(bool breakOn) { BreaksOn = breakOn; }

void GUIController::Breaks() {
  TrainController* train = TrainOrWarn();
  if (!train) return;
  if (SliderShown()) {
    if (train->CurrentSpeed == 0.0f) {
      SetSliderValue(static_cast<float>(StopSpeed));
      BreaksOn = false;
    } else {
      StopSpeed = static_cast<int>(SliderValue());
      BreaksOn = true;
      SetSliderValue(0.0f);
      train->PlayBrake();
    }
    return;
  }
  if (train->CurrentSpeed == 0.0f) {
    train->StartTrain();
    BreaksOn = false;
  } else {
    train->PlayBrake();
    train->StopTrain();
    BreaksOn = true;
  }
}

// The train's routines run on the train, not here: they read the train's state between frames,
// so they must end when the train does.
void GUIController::StopTrain() {
  // The flag is held only while this call runs, so it turns away a start or stop made from inside
  // it, not a later one.
  if (BreakesAdjusted) return;
  TrainController* train = TrainOrWarn();
  if (!train) return;
  BreakesAdjusted = true;
  // The value must be remembered before the slider is set to zero below, because StartTrain takes
  // its direction from it.
  StopSpeed = static_cast<int>(SliderValue());
  // A stop stays a stop: with the slider left where it was, the slider would pull the train
  // straight back up once it came to rest. Like the brake button, the stop asks for zero.
  if (SliderShown()) SetSliderValue(0.0f);
  // A train in reverse has a negative speed and comes to rest by stepping up. The sign kept in
  // keyboardStop_ tells KeyboardStopRunning from which side zero is approached.
  if (train->CurrentSpeed > 0.0f) {
    train->StartCoroutine(train->SlowerWait());
    keyboardStop_ = 1;
  } else if (train->CurrentSpeed < 0.0f) {
    train->StartCoroutine(train->FasterWait());
    keyboardStop_ = -1;
  }
  BreakesAdjusted = false;
}

bool GUIController::KeyboardStopRunning(const TrainController& train) {
  // Passing zero counts as rest too: after a stop from forward motion, both 0 and -1 end it. It
  // also ends when the train has no routine running, so a stop that was cut short cannot block the
  // slider for good.
  const bool atRest = keyboardStop_ > 0 ? train.CurrentSpeed <= 0.0f : train.CurrentSpeed >= 0.0f;
  if (keyboardStop_ == 0 || atRest || train.runningRoutines() == 0) keyboardStop_ = 0;
  return keyboardStop_ != 0;
}

void GUIController::StartTrain() {
  if (BreakesAdjusted) return;
  TrainController* train = TrainOrWarn();
  if (!train) return;
  BreakesAdjusted = true;
  // The sign of the remembered value picks the direction: 12 steps up, -8 steps down. A slider
  // value between -1 and 1 was stored as 0 and starts nothing.
  if (StopSpeed >= 1)
    train->StartCoroutine(train->FasterWait());
  else if (StopSpeed <= -1)
    train->StartCoroutine(train->SlowerWait());
  BreakesAdjusted = false;
}

// ---------------------------------------------------------------------------------------------
// Commands

void GUIController::ChangeEngine() {
  TrainController* train = TrainOrWarn();
  if (!train) return;
  if (train->Subway) {
    train->HideCabs();
    SetActive(train->StationCamera1, false);
    SetActive(train->FrontCamera, false);
    if (TraitsOfLine(world().scenes().activeSceneName()).Subway)
      train->ChangeEnginesSubway();
    else
      train->ChangeEngines();
    train->TrainCameraIndex = 0;
  } else {
    train->ChangeEngines();
    train->TrainCameraIndex = 6;
  }
  ChangeCamera();
  if (nightMaterial && RenderSettings::skybox == nightMaterial) Call(GuiSeams::Get().weather.TurnOnLights, *this);
}

void GUIController::ChangeCars() {
  TrainController* train = TrainOrWarn();
  if (train && !EngineTraits(train->SelectedEngine).HandCar) train->ChangeCars();
}

void GUIController::PlayHorn() {
  if (TrainController* train = TrainOrWarn()) train->PlayHorn();
}

bool GUIController::HornHeld() const {
  return bindings::KeyHeld(bindings::Named("Horn")) || bindings::PadValue(bindings::Named("PadHorn")) > 0.5f ||
         (HornButton && HornButton->isPressed());
}

void GUIController::PlayBell() {
  if (TrainController* train = TrainOrWarn()) train->PlayBell();
}

void GUIController::BackToMenu() {
  // The loading overlay is up before the train leaves. The two canvases are deactivated as
  // objects, because ShowInterface may enable their Canvas components again in a later frame.
  SetActive(LoadingObject, true);
  SetActive(MyCanvas, false);
  SetActive(MyCanvasNew, false);
  if (TrainController* train = TrainOrWarn()) train->BackToMenu();
}

void GUIController::ChangeCamera() { fp::ChangeCamera(*this); }
void GUIController::ToggleWeather() { Call(GuiSeams::Get().weather.ToggleWeather, *this); }
void GUIController::ToggleLights() { Call(GuiSeams::Get().weather.ToggleLights, *this); }

void GUIController::StepAndFollow(int steps, bool up) {
  TrainController* train = TrainOrWarn();
  if (!train) return;
  for (int i = 0; i < steps; ++i) up ? train->GoFaster() : train->GoSlower();
  // The slider is moved to the speed just reached; left at its old value, it would make
  // FollowSlider undo the steps.
  SetSliderValue(train->CurrentSpeed);
}

void GUIController::Run(DriveCommand command) {
  switch (command) {
    case DriveCommand::None:
      return;
    case DriveCommand::BackToMenu:
      BackToMenu();
      return;
    case DriveCommand::StopOrStart:
      if (TrainController* train = TrainOrWarn()) train->CurrentSpeed == 0.0f ? StartTrain() : StopTrain();
      return;
    case DriveCommand::PlayHorn:
      // The horn sounds for as long as its key or button is held: Update tells the train so.
      return;
    case DriveCommand::PlayBell:
      PlayBell();
      return;
    case DriveCommand::StepDownTwice:
      StepAndFollow(2, false);
      return;
    case DriveCommand::StepUpTwice:
      StepAndFollow(2, true);
      return;
    case DriveCommand::StepDown:
      StepAndFollow(1, false);
      return;
    case DriveCommand::StepUp:
      StepAndFollow(1, true);
      return;
    case DriveCommand::ChangeEngine:
      ChangeEngine();
      return;
    case DriveCommand::ChangeCars:
      ChangeCars();
      return;
    case DriveCommand::Breaks:
      Breaks();
      return;
    case DriveCommand::ChangeCamera:
      ChangeCamera();
      return;
    case DriveCommand::ToggleWeather:
      ToggleWeather();
      return;
    case DriveCommand::ToggleLights:
      ToggleLights();
      return;
  }
}

// ---------------------------------------------------------------------------------------------
// Timed routines

Routine GUIController::SliderFaster() {
  // Waiting keeps FollowSlider from starting another routine, so the train takes one step per
  // wait.
  Waiting = true;
  const float currentSpeed = Train ? Train->CurrentSpeed : 0.0f;
  // With 40 asked, speed 2 gives 0.05, raised to 0.2 seconds; speed 10 waits 0.25 and speed 24 or
  // more 0.6. The steps thus slow down as the train nears the asked speed.
  const float wait = std::max(StepRatio(currentSpeed, SliderValue()), kShortestFasterWait);
  co_await WaitForSeconds(wait);
  // The train is looked up again because it may have gone during the wait. The flag is cleared
  // either way, or the slider would stay dead.
  if (TrainController* train = Train.get()) train->GoFaster();
  Waiting = false;
}

Routine GUIController::SliderSlower() {
  Waiting = true;
  const TrainController* train = Train.get();
  const float currentSpeed = train ? train->CurrentSpeed : 0.0f;
  float wait = 0.0f;
  if (BreaksOn) {
    const EngineInfo* entry = train ? train->SelectedEntry() : nullptr;
    // Braking ignores the ratio and steps every 0.2 seconds, or 0.1 for an engine with
    // FastBreaking. Easing to zero without the brake waits 0.6 a step, so the brake is three or
    // six times as quick.
    wait = entry && entry->FastBreaking ? kFastBrakeWait : kBrakeWait;
  } else {
    wait = std::max(StepRatio(currentSpeed, SliderValue()), kShortestSlowerWait);
  }
  co_await WaitForSeconds(wait);
  if (TrainController* now = Train.get()) now->GoSlower();
  Waiting = false;
}

Routine GUIController::TurnGUIOff() {
  if (!GUIOn) co_return;
  // Activity during the wait sets this flag and the interface stays. Update then starts a new
  // round once the count is back to zero, so hiding comes five to ten seconds after the last
  // activity: input at second 1 of a round hides at about second 10.
  IngoreGUIOff = false;
  ++GUIOffCount;
  co_await WaitForSeconds(kHideAfter);
  if (!IngoreGUIOff) GUIOn = false;
  --GUIOffCount;
}

Routine GUIController::SlowCaptureController() {
  ControllerWaiting = true;
  co_await WaitForSeconds(kControllerPoll);
  // The flag is cleared before the commands run, and a later Update starts the next wait, so polls
  // are at least 0.1 seconds apart.
  ControllerWaiting = false;
  CaptureController();
}

// ---------------------------------------------------------------------------------------------
// Input

void GUIController::CaptureKeyboard() {
  std::size_t line = 0;
  for (;;) {
    const KeyLine& hit = KeyLineDown(boundInputs_, line, line);
    if (hit.command == DriveCommand::None) return;
    Run(hit.command);
    if (hit.endsCheck) return;
    ++line;
  }
}

void GUIController::CaptureController() {
  for (std::size_t i = 0; i < kControllerRows.size(); ++i) {
    const ControllerRow& row = kControllerRows[i];
    if (row.command != DriveCommand::None && Input::GetButton(boundInputs_.inputs[i])) Run(row.command);
  }
}

void GUIController::TrackInputActivity() {
  const bool active = Input::GetMouseButtonDown(0) || Input::GetAxis("Mouse X") > kActivityThreshold ||
                      Input::GetAxis("Mouse Y") > kActivityThreshold ||
                      Input::GetAxis("Horizontal") > kActivityThreshold ||
                      Input::GetAxis("Vertical") > kActivityThreshold;
  if (active) {
    // Activity shows the interface at once and marks the running hide round as void. While it is
    // shown, ShowInterface runs each frame and so picks up a changed interface setting.
    GUIOn = true;
    IngoreGUIOff = true;
    ShowInterface();
  } else if (GUIOn) {
    ShowInterface();
  } else {
    SetCanvasEnabled(MyCanvas, false);
    SetCanvasEnabled(MyCanvasNew, false);
    SetCanvasEnabled(MyCanvasShared, false);
  }
}

// ---------------------------------------------------------------------------------------------
// Hooks

void GUIController::OnGUI() {
  if (!ShowBindings) return;
  // The keys of the ride (the editor's and photo mode's are their own): keyboard on the left,
  // controller on the right, below the driver aids' line.
  constexpr float kColumn = 380.0f, kLine = 24.0f, kTop = 130.0f;
  std::array<std::vector<const bindings::Action*>, 2> columns;
  for (const bindings::Action& action : bindings::kActions)
    if (action.scope == bindings::Scope::Driving || action.scope == bindings::Scope::Program)
      columns[action.device == bindings::Device::Controller ? 1 : 0].push_back(&action);
  const float rows = static_cast<float>(std::max(columns[0].size(), columns[1].size()));
  const Rect box{(static_cast<float>(Screen::width) - 2 * kColumn) / 2, kTop, 2 * kColumn, kLine * (rows + 1.5f)};
  // Twice, for a backing dark enough to read over snow.
  GUI::Box(box, "");
  GUI::Box(box, I18n::Text("Controls.Title"));
  GUIStyle style;
  style.fontSize = 17;
  for (size_t c = 0; c < columns.size(); ++c)
    for (size_t i = 0; i < columns[c].size(); ++i) {
      const bindings::Action& action = *columns[c][i];
      const float x = box.x + 16 + kColumn * static_cast<float>(c);
      const float y = box.y + kLine * (static_cast<float>(i) + 1.0f);
      GUI::Label({x, y, kColumn - 32, kLine}, std::string(action.name) + ":  " + bindings::Describe(action), style);
    }
}

void GUIController::Start() {
  boundInputs_ = BoundDriveInputs();
  // The way out is this scene's own key, as the player bound it, not the loader's Escape.
  if (AdControllerScene* loader = AdControllerScene::Instance()) loader->SceneLeavesByItsOwnKeys = true;
  // The arrows, Space and the pad drive the train; the buttons are reached with Tab and Return.
  if (UiSystem* ui = UiSystem::Of(world())) ui->sceneTakesKeys = true;
  TrainController* train = TrainOrWarn();

  thisLanguageManager = [](std::string_view key) { return I18n::Text(key); };
  GUIOn = true;
  ShowInterface();

  OriginalFogDayColor = RenderSettings::fogColor;
  OriginalFogStartDistance = RenderSettings::fogStartDistance;
  OriginalFogEndDistance = RenderSettings::fogEndDistance;
  WasFogOn = RenderSettings::fog;

  SunLight = GameObject::FindWithTag("SunLight");
  DayTimeWater.clear();
  for (GameObject* water : GameObject::FindGameObjectsWithTag("WaterDay")) DayTimeWater.emplace_back(water);
  NightTimeWater.clear();
  for (GameObject* water : GameObject::FindGameObjectsWithTag("WaterNight")) NightTimeWater.emplace_back(water);

  SetLabel(WeatherText, "MobileGUI.Day");
  SetLabel(CameraText, "MobileGUI.Outside");
  SetLabel(CarsText, "MobileGUI.Cars");
  SetLabel(EngineText, "MobileGUI.Engine");
  SetLabel(MenuText, "MobileGUI.Menu");
  SetLabel(LightsText, "MobileGUI.Lights");

  if (train && train->Subway) {
    train->TrainCameraIndex = 0;
    ChangeCamera();
  }

  images.clear();
  if (SpeedSlider)
    for (ui::Image* image : SpeedSlider->GetComponentsInChildren<ui::Image>(true)) images.emplace_back(image);

  SliderEnabled = settings::SliderShown();
  if (SliderEnabled && Prefs::HasKey(settings::kStartStopped)) {
    if (Prefs::GetString(settings::kStartStopped) == "True")
      SetSliderValue(0.0f);
    else if (train && std::abs(train->CurrentSpeed) < 0.1f)
      SetSliderValue(0.0f);
  }

  SliderPositiveColor = Color32(7, 179, 149, 255);
  SliderNegativeColor = Color32(236, 104, 115, 255);
  SliderNeutralColor = Color32(145, 161, 184, 255);

  for (auto& object : RainObjects) SetActive(object, false);
  for (auto& wiper : Wipers) SetActive(wiper, false);
  AchievementStatus::Day = false;
  AchievementStatus::DayRain = false;
  AchievementStatus::Night = false;
  AchievementStatus::NightRain = false;

  if (TraitsOfLine(world().scenes().activeSceneName()).SnowAtStart) Call(GuiSeams::Get().weather.SnowOn, *this);

  performanceLevel = Prefs::GetString(settings::kPerformanceLevel);

  RenderSettings::fogStartDistance = kFogStart;
  RenderSettings::fogEndDistance = kFogEnd;
}

void GUIController::UpdateHandleColour() {
  const float value = SliderValue();
  const Color32 colour = value == 0.0f ? SliderNeutralColor : value > 0.0f ? SliderPositiveColor : SliderNegativeColor;
  // Only the image named "Handle" takes the colour; the others in the list keep theirs.
  for (auto& image : images)
    if (image && image->gameObject()->name == "Handle") image->color = colour;
  // The toolkit's slider draws its own handle too; it wears the same colour.
  if (SpeedSlider) SpeedSlider->handleColor = colour;
}

void GUIController::FollowSlider() {
  // One step at a time: while a routine waits nothing new starts, and the speeds are compared
  // afresh afterwards, so moving the slider takes effect after the current wait. Equal speeds
  // start nothing.
  if (!SliderShown() || Waiting) return;
  const TrainController* train = Train.get();
  if (!train) return;
  // The keyboard stop keeps the slider's value for later; following it now would hold the train
  // at the speed where the stop's steps and the slider's steps cancel out, never at rest.
  if (KeyboardStopRunning(*train)) return;
  const float value = SliderValue();
  if (train->CurrentSpeed < value)
    StartCoroutine(SliderFaster());
  else if (train->CurrentSpeed > value)
    StartCoroutine(SliderSlower());
}

void GUIController::Update() {
  // With the interface put away (a photo being taken) the keys and the pointer are not the
  // driving interface's; the ride goes on from here afterwards.
  if (const UiSystem* ui = UiSystem::Of(world()); ui && ui->hidden) return;
  TrainController* train = TrainOrWarn();
  const int engine = train ? train->SelectedEngine : -1;

  SetActive(BreakButton, !HasNoBrake(engine));
  Call(GuiSeams::Get().weather.WeatherAchievements, *this);
  if (AchievementMessageGUI && AchievementMessageGUI->activeInHierarchy()) GUIOn = true;
  if (CurrentTime) CurrentTime->text = LongTime(Device::Now(), Device::CurrentCulture());
  if (BreaksOn && train) train->StopWheelAnimations();
  Call(GuiSeams::Get().weather.FollowSubway, *this);

  if (SliderEnabled) {
    if (SpeedSlider) SpeedSlider->gameObject()->SetActive(true);
    SetActive(ButtonSpeed, false);
    if (SliderValue() != 0.0f) BreaksOn = false;
  } else {
    SetActive(ButtonSpeed, true);
    if (SpeedSlider) SpeedSlider->gameObject()->SetActive(false);
  }

  if (GUIOn && GUIOffCount < 1) StartCoroutine(TurnGUIOff());

  if (SpeedSlider && train)
    if (const EngineInfo* entry = train->SelectedEntry()) {
      SpeedSlider->minValue = -entry->BendyTopSpeed;
      SpeedSlider->maxValue = entry->BendyTopSpeed;
      // A lower top speed than the last engine's pulls the value in with it.
      SpeedSlider->SetValue(SpeedSlider->value);
    }

  if (!HasNoBrake(engine)) {
    const float value = SliderValue();
    if ((value > 0.0f && value <= kDeadBand) || (value >= -kDeadBand && value < 0.0f)) SetSliderValue(0.0f);
  }

  UpdateHandleColour();
  FollowSlider();
  if (train) train->HoldHorn(HornHeld());
  TrackSubwayTunnel(*this);
  TrackInputActivity();
  if (bindings::KeyDown(bindings::Named("DayNight"))) Call(GuiSeams::Get().weather.ToggleDayNight, *this);
  if (bindings::KeyDown(bindings::Named("Help"))) ShowBindings = !ShowBindings;

  const bool subway = train && train->Subway;
  SetActive(WeatherButton, !subway);
  SetActive(CarsButton, !subway);

  CaptureKeyboard();
  if (!ControllerWaiting) StartCoroutine(SlowCaptureController());
}

void GUIController::OnDisable() {
  // Deactivating the object ends the routines without letting them clear their flags; a plain
  // disable leaves them running, and then the flags still hold.
  if (runningRoutines() == 0) {
    // Left set, these would keep the slider from being followed, the controller from being polled
    // and the interface from hiding after the object is enabled again.
    Waiting = false;
    ControllerWaiting = false;
    GUIOffCount = 0;
  }
}

}  // namespace fp
