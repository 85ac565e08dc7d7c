// The driving-interface fixture: the small train level with the interface built into it (and,
// for the camera work, the train's views), an input state and the interface toolkit in the
// world, a sound manager with named clips on every engine and a counter of what they play, and
// recorders on the hooks the interface reaches through (leaving, weather).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/train/engine_info.h"
#include "game/train/sound_manager.h"
#include "game/train/train_views.h"
#include "game/ui/driving_interface.h"
#include "game/ui/gui_seams.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input_state.h"
#include "platform/render/render_settings.h"
#include "platform/services/device.h"
#include "platform/ui/ui_system.h"
#include "tests/game/train/train_fixture.h"
#include "tests/game/train/views_fixture.h"

namespace fp::testing {

// Counts what the engines' sound managers play into the calls of the test: each one-shot under
// its clip's name ("bell", "brake", "horn") and each press of the held horn as "horn".
class SoundCounter : public Component {
 public:
  FP_COMPONENT(SoundCounter)
  std::map<std::string, int>* Calls = nullptr;
  std::vector<Handle<SoundManager>> Voices;

  void LateUpdate() override {
    for (size_t i = 0; i < Voices.size(); ++i) {
      const SoundManager* voice = Voices[i].get();
      if (!voice) continue;
      Seen& seen = seen_[i];
      // Nothing mixes in these tests, so one-shots end only when their source stops.
      const std::vector<const AudioClip*> playing = voice->HornSoundSource->playingOneShots();
      if (playing.size() < seen.oneShots) seen.oneShots = 0;
      for (size_t n = seen.oneShots; n < playing.size(); ++n) ++(*Calls)[playing[n]->name];
      seen.oneShots = playing.size();
      const bool held = voice->HornHeld();
      if (held && !seen.hornHeld) ++(*Calls)["horn"];
      seen.hornHeld = held;
    }
  }

 private:
  struct Seen {
    size_t oneShots = 0;
    bool hornHeld = false;
  };
  std::map<size_t, Seen> seen_;
};

class GuiTest : public TrainTest {
 protected:
  GuiTest() {
    input_ = world.AddSubsystem<InputSubsystem>();
    input_->state().MakeCurrent();
    ui = world.AddSubsystem<UiSystem>(world);
    ui->SetScreenSize({1280.0f, 720.0f});
    GuiSeams::Reset();
    InstallInterfaceHooks();
    RenderSettings::Reset();
    I18n::Reset();
    I18n::SetTableDir(std::string(FOOTPLATE_SOURCE_DATA_DIR) + "/i18n");
    Record();
  }
  ~GuiTest() override {
    GuiSeams::Reset();
    RenderSettings::Reset();
    Device::ResetOverrides();
    I18n::Reset();
  }

  // Builds the level with its interface and runs the first frame. `extra` runs inside the
  // scene build, after the interface, for tests that add to the scene.
  void LoadLevel(TrainSceneOptions options = {}, DrivingInterfaceOptions ui = {},
                 std::function<void(World&)> extra = {}) {
    const std::string level = options.level;
    world.scenes().Register(level, [this, options, ui, extra](World& w) {
      scene = BuildTrainScene(w, options);
      iface = BuildDrivingInterface(w, *scene.train, ui);
      AddEngineSounds(w, *scene.train);
      if (extra) extra(w);
    });
    world.scenes().LoadSceneNow(level);
    Frames(1);
    calls.clear();
  }

  // The level as LoadLevel builds it, with the train's views, so that the camera button shows
  // them.
  void LoadLevelWithViews(TrainSceneOptions options = {}, DrivingInterfaceOptions ui = {}) {
    LoadLevel(options, ui, [this](World& w) { views = AddViewObjects(w, *scene.train); });
  }
  // What the camera button changes: the shown view's label and the number of the next view.
  std::pair<std::string, int> CameraState() { return {Gui().CameraText->text, Train().TrainCameraIndex}; }

  InputState& input() { return input_->state(); }
  GUIController& Gui() { return *iface.gui; }
  Slider& SpeedSlider() { return *iface.gui->SpeedSlider; }
  GameObject* Object(const std::string& name) { return world.Find(name); }
  bool CanvasOn(const Handle<GameObject>& object) { return object->GetComponent<Canvas>()->enabled(); }

  // A key pressed for one frame and let go.
  void Press(KeyCode key) {
    input().KeyDown(key);
    Frames(1);
    input().KeyUp(key);
    Frames(1);
  }
  // Moves the pointer onto a control from its left, presses and releases it. The move alone
  // wakes a hidden interface, as a finger or mouse coming in would.
  void Tap(const std::string& name) {
    GameObject* control = Object(name);
    ASSERT_NE(control, nullptr) << name;
    const Vector2 at = ScreenRectOf(control).center();
    input().PointerMove(at - Vector2{30.0f, 0.0f});
    Frames(1);
    input().PointerMove(at);
    Frames(1);
    input().PointerDown(0);
    Frames(1);
    input().PointerUp(0);
    Frames(1);
  }
  // Nudges the pointer right, which brings a hidden interface back.
  void Wake() {
    input().PointerMove(input().mousePosition() + Vector2{5.0f, 0.0f});
    Frames(1);
  }
  // Sets the slider as an input script would (exact values); the slider must be shown.
  void SetSlider(float value) {
    Wake();
    std::string error;
    ASSERT_TRUE(ui->Set("SpeedSlider", std::to_string(value), error)) << error;
  }
  // Runs frames until the train's speed equals the value, at most `seconds`; true if reached.
  bool RunUntilSpeed(float speed, double seconds) {
    const double end = world.clock().time + seconds;
    while (world.clock().time < end) {
      if (Train().CurrentSpeed == speed) return true;
      Frames(1);
    }
    return Train().CurrentSpeed == speed;
  }
  // Every change of the train's speed over some seconds: (time, new speed).
  std::vector<std::pair<double, float>> SpeedChanges(double seconds) {
    std::vector<std::pair<double, float>> out;
    float last = Train().CurrentSpeed;
    const double end = world.clock().time + seconds;
    while (world.clock().time < end) {
      Frames(1);
      if (Train().CurrentSpeed != last) out.emplace_back(world.clock().time, last = Train().CurrentSpeed);
    }
    return out;
  }

  // How often each hook was called, by name.
  std::map<std::string, int> calls;
  int Calls(const std::string& name) { return calls[name]; }

  UiSystem* ui = nullptr;
  DrivingInterface iface;
  TrainViews* views = nullptr;  // with LoadLevelWithViews

 private:
  void Record() {
    auto count = [this](std::string name) { return [this, name](auto&&...) { ++calls[name]; }; };
    TrainSeams::Get().sceneLoading.ShowInterstitialAndLeave = [this](TrainController&) {
      ++calls["leave"];
      return true;
    };
    auto& weather = GuiSeams::Get().weather;
    weather.ToggleWeather = count("weather");
    weather.ToggleLights = count("lights");
    weather.TurnOnLights = count("lampsOn");
    weather.ToggleDayNight = count("dayNight");
    weather.SnowOn = count("snow");
    TrainController::OnChangedEngine.Add(count("engine"));
    TrainController::OnChangedCars.Add(count("cars"));
  }

  // A sound manager on every engine, with a clip named for each sound, and the counter of what
  // they play.
  void AddEngineSounds(World& w, TrainController& train) {
    auto clip = [this](const char* name) {
      auto& made = clips_[name];
      if (!made) made = AudioClip::FromFunction(name, 1.0, 100, [](double) { return 0.0f; });
      return made;
    };
    auto* counter = w.CreateGameObject("SoundCounter")->AddComponent<SoundCounter>();
    counter->Calls = &calls;
    for (const Handle<GameObject>& engine : train.Engines) {
      auto source = [&](const char* name) {
        auto* s = w.CreateGameObject(name, engine->transform())->AddComponent<AudioSource>();
        s->playOnAwake = false;
        return s;
      };
      auto* voice = engine->AddComponent<SoundManager>();
      voice->HornSoundSource = source("OneShots");
      voice->HornHoldSource = source("HeldHorn");
      voice->HornSound = clip("horn");
      voice->HornLoop = clip("hornLoop");
      voice->BellSound = clip("bell");
      voice->BreaksSound = clip("brake");
      counter->Voices.emplace_back(voice);
    }
  }

  InputSubsystem* input_ = nullptr;
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

}  // namespace fp::testing
