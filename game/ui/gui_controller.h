// GUIController: the driving interface of a level. It turns touches, the mouse, keys and the
// game controller into commands for the driven train, keeps the speed slider (or the faster and
// slower buttons) and the brake, and hides the whole interface a few seconds after the last
// input.
//
// Speed. The slider value is the speed the player asks for, signed like the train's. Every frame
// the train is moved one half-unit step toward it, one step at a time (Waiting keeps steps from
// stacking): quick steps while the train is far from the value, slower ones close to it, and the
// brake waits while the brake is on. Values close to zero snap to zero so that a slider let go
// near the middle stops the train.
//
// Visibility. A hide cycle runs whenever the interface is shown: it waits five seconds and hides
// the interface unless some input came in meanwhile, so the interface goes 5 to 10 s after the
// last input. A click, a touch, or the pointer or a stick moving right or up brings it back.
//
// The weather, lights and camera operations it carries call through gui_seams.h.
//
// Sections: scene references and state · interface · braking · commands · timed routines ·
// input · hooks
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/ui/drive_bindings.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/math/color.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace fp {

class TrainController;

class GUIController : public Component {
 public:
  FP_COMPONENT(GUIController)

  // --- scene references and state, in the order the scene lists them ---
  std::function<std::string(std::string_view)> thisLanguageManager;  // text by text key, taken at start
  int GUIOffCount = 0;                                               // hide cycles now running (0 or 1)
  bool IngoreGUIOff = false;          // input came in; the running hide cycle does not hide
  bool Waiting = false;               // a slider speed step is pending
  int StopSpeed = 0;                  // slider value when braking, truncated toward zero
  bool BreakesAdjusted = false;       // busy flag of StopTrain and StartTrain
  bool BreaksOn = false;              // the brake is applied
  Handle<GameObject> SunLight;        // found by the tag "SunLight" at start
  bool SliderEnabled = true;          // the speed slider is in use (else the faster/slower buttons)
  Handle<TrainController> Train;      // the driven train
  bool GUIOn = false;                 // the interface is to be shown
  Handle<GameObject> MyCanvas;        // the old interface
  Handle<GameObject> MyCanvasNew;     // the new interface
  Handle<GameObject> MyCanvasShared;  // controls common to both
  std::shared_ptr<SkyMaterial> dayMaterial, nightMaterial, rainMaterial;  // skies
  Handle<GameObject> Rain;                                                // the rain effect
  std::vector<Handle<GameObject>> DayTimeWater;                           // found by the tag "WaterDay" at start
  std::vector<Handle<GameObject>> NightTimeWater;                         // found by the tag "WaterNight" at start
  std::vector<Handle<GameObject>> RainObjects;                            // shown while it rains
  Color FogDayColor, OriginalFogDayColor, FogNightColor;                  // fog colours; the original is read at start
  float OriginalFogStartDistance = 0.0f;                                  // the scene's fog start, read at start
  float OriginalFogEndDistance = 0.0f;                                    // the scene's fog end, read at start
  bool WasFogOn = false;                                                  // the scene had fog at start
  std::vector<Handle<Light>> SpotLights;                                  // the train's lamps
  Handle<Text> WeatherText, LightsText, CameraText, CarsText, EngineText, MenuText;  // button labels
  Handle<Slider> SpeedSlider;                                                        // the speed slider
  Handle<GameObject> WeatherButton, CarsButton;                                      // hidden in the subway
  Handle<GameObject> ButtonSpeed;                   // faster/slower buttons shown instead of the slider
  std::vector<Handle<ui::Image>> images;            // every image under the slider, collected at start
  bool ControllerWaiting = false;                   // a controller poll is pending
  Color32 SliderPositiveColor{7, 179, 149, 255};    // handle while asking to go forward
  Color32 SliderNegativeColor{236, 104, 115, 255};  // handle while asking to go backward
  Color32 SliderNeutralColor{145, 161, 184, 255};   // handle at zero
  std::vector<Handle<GameObject>> Wipers;           // windscreen wipers
  Handle<Text> CurrentTime;                         // the clock
  Handle<GameObject> LoadingObject;                 // overlay shown when leaving
  Handle<GameObject> AchievementMessageGUI;         // the achievement pop-up
  std::vector<Handle<GameObject>> SnowObjects;      // shown while it snows
  Handle<GameObject> BreakButton;                   // the brake button
  Handle<ui::Button> HornButton;                    // sounds the horn while pressed
  int LastTrainCameraIndex = 0;                     // camera slot kept on entering the tunnel
  std::string performanceLevel;                     // the setting "PerformanceLevel", read at start

  // --- interface ---
  // Shows the old or the new interface by the setting "NewInterface", and the shared controls.
  void ShowInterface();

  // --- braking ---
  // Sets the brake flag.
  void SetBreaks(bool breakOn);
  // The brake button: brakes, or at a standstill takes the brake off again.
  void Breaks();
  // Keyboard stop: brings the train to rest, remembering the slider value; a shown slider goes
  // to zero so that the train stays at rest.
  void StopTrain();
  // Keyboard start: sends a train that stopped past zero back to zero.
  void StartTrain();

  // --- commands (buttons, keys, controller) ---
  // Next engine, with the view that suits it.
  void ChangeEngine();
  // Next car set (not on the hand car).
  void ChangeCars();
  // The train's horn.
  void PlayHorn();
  // Whether the horn's key, button or controller button is held now.
  bool HornHeld() const;
  // The slider value (the speed asked for), 0 without a slider.
  float SliderValue() const;
  // Whether the speed is set with the slider (not the buttons).
  bool SliderShown() const;
  // The train's bell.
  void PlayBell();
  // Leaves for the menu behind the loading overlay.
  void BackToMenu();
  // Next camera.
  void ChangeCamera();
  // Next weather.
  void ToggleWeather();
  // The train's lamps on or off.
  void ToggleLights();
  // Runs one command of the key and controller tables.
  void Run(DriveCommand command);

  // --- timed routines ---
  // One slider speed step up.
  Routine SliderFaster();
  // One slider speed step down.
  Routine SliderSlower();
  // One hide cycle.
  Routine TurnGUIOff();
  // Waits a tenth of a second, then polls the controller.
  Routine SlowCaptureController();

  // --- input ---
  // The keyboard lines; called every frame.
  void CaptureKeyboard();
  // The controller rows.
  void CaptureController();

  // --- hooks ---
  void Start() override;
  // The bindings help (F1): the driving keys and buttons as they are bound now.
  void OnGUI() override;
  bool ShowBindings = false;  // the help is on the screen
  void Update() override;
  // Routines end with the component; their pending flags must not outlive them.
  void OnDisable() override;

 private:
  DriveInputs boundInputs_ = BoundDriveInputs();  // read again at Start, after the settings
  // The train, or nullptr after logging once that it is missing.
  TrainController* TrainOrWarn();
  void SetSliderValue(float value);
  void SetCanvasEnabled(const Handle<GameObject>& object, bool enabled);
  // The two keyboard and controller speed steps that also move the slider to the new speed.
  void StepAndFollow(int steps, bool up);
  void UpdateHandleColour();
  void FollowSlider();
  // True while the keyboard stop is still bringing the train to rest.
  bool KeyboardStopRunning(const TrainController& train);
  void TrackInputActivity();
  void SetLabel(const Handle<Text>& label, std::string_view key);

  bool warnedNoTrain_ = false;
  int keyboardStop_ = 0;  // the keyboard stop is slowing a forward (1) or backward (-1) train
};

// Fills the train's hook into the interface (a speed step up takes the brake off); the first
// GUIController to start calls it too, so a level works without it.
void InstallInterfaceHooks();

}  // namespace fp
