#include "game/ui/driving_interface.h"

#include <string>

#include "game/train/train_controller.h"
#include "game/train/train_info.h"
#include "game/ui/button_pictures.h"
#include "game/ui/interface_parts.h"
#include "platform/i18n/i18n.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_system.h"

namespace fp {

namespace {

// The top of the driving interface's canvases; its panels and the game's pop-ups lie above.
constexpr int kSharedCanvasOrder = 10;

using namespace interface_parts;

constexpr Color kBrakeColour{0.78f, 0.16f, 0.16f, 0.9f};
constexpr Color kLoadingColour{0.05f, 0.05f, 0.07f, 1.0f};

// Sizes in canvas units; 80 units is about a fingertip on a phone held sideways.
constexpr Vector2 kCommandSize{180.0f, 80.0f};
constexpr float kCommandGap = 12.0f;
constexpr float kMargin = 24.0f;

// The six labelled command buttons down the right edge, top first.
struct CommandSlot {
  // Names of the created objects, not the words on screen; the visible text starts empty.
  const char* button;
  const char* label;
};
constexpr CommandSlot kCommandSlots[] = {
    {"EngineButton", "EngineText"},   {"CarsButton", "CarsText"},     {"CameraButton", "CameraText"},
    {"WeatherButton", "WeatherText"}, {"LightsButton", "LightsText"}, {"MenuButton", "MenuText"},
};

// Runs an operation of the interface on a click, never after the interface is gone.
template <class Fn>
void OnClick(Button* button, GUIController* gui, Fn fn) {
  // The lambda holds a plain pointer, so the guarantee rests on passing gui as the second
  // argument, the listener's owner.
  button->onClick.Add([gui, fn] { fn(*gui); }, gui);
}

}  // namespace

DrivingInterface BuildDrivingInterface(World& world, TrainController& train, const DrivingInterfaceOptions& options) {
  DrivingInterface out;
  world.BeginBatch();

  GameObject* root = world.CreateGameObject("GUIController");
  auto* gui = root->AddComponent<GUIController>();
  gui->Train = &train;
  out.gui = gui;

  // --- the controls both interfaces share ---
  GameObject* shared = MakeCanvas(world, "MyCanvasShared", root, kSharedCanvasOrder);
  gui->MyCanvasShared = shared;
  // The GUI pass's readouts (the driver aids, the crash message) are part of the driving
  // interface: under the data sheet, the pop-ups and the cards, as its canvases are.
  if (UiSystem* ui = UiSystem::Of(world)) ui->guiSortingOrder = kSharedCanvasOrder;

  GameObject* sliderObject =
      Element(world, "SpeedSlider", shared, {0.0f, 0.5f}, {0.0f, 0.5f}, {kMargin, 40.0f}, {96.0f, 440.0f});
  auto* slider = sliderObject->AddComponent<Slider>();
  slider->direction = SliderDirection::BottomToTop;
  slider->minValue = -40.0f;
  slider->maxValue = 40.0f;
  slider->SetValueWithoutNotify(options.initialSliderValue);
  gui->SpeedSlider = slider;

  // The faster and slower buttons stand where the slider would.
  GameObject* buttonSpeed =
      Element(world, "ButtonSpeed", shared, {0.0f, 0.5f}, {0.0f, 0.5f}, {kMargin, 40.0f}, {130.0f, 300.0f});
  gui->ButtonSpeed = buttonSpeed;
  Handle<TrainController> driven(&train);
  Button* faster = MakeButton(world, "FasterButton", buttonSpeed, {0.5f, 1.0f}, {0.5f, 1.0f}, {}, {130.0f, 140.0f});
  Label(world, "FasterLabel", faster->gameObject(), "+", 56.0f);
  faster->onClick.Add(
      [driven] {
        if (driven) driven->GoFaster();
      },
      &train);
  Button* slower = MakeButton(world, "SlowerButton", buttonSpeed, {0.5f, 0.0f}, {0.5f, 0.0f}, {}, {130.0f, 140.0f});
  Label(world, "SlowerLabel", slower->gameObject(), "-", 56.0f);
  slower->onClick.Add(
      [driven] {
        if (driven) driven->GoSlower();
      },
      &train);

  Button* brake = MakeButton(world, "BreakButton", shared, {0.0f, 0.0f}, {0.0f, 0.0f}, {kMargin + 140.0f, kMargin},
                             {160.0f, 110.0f}, kBrakeColour);
  Label(world, "BreakLabel", brake->gameObject(), I18n::Text("MobileGUI.Brake"), 26.0f);
  gui->BreakButton = brake->gameObject();
  OnClick(brake, gui, [](GUIController& g) { g.Breaks(); });

  GameObject* clock =
      Element(world, "CurrentTime", shared, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -12.0f}, {320.0f, 48.0f});
  auto* clockText = clock->AddComponent<Text>();
  clockText->fontSize = 32.0f;
  clockText->alignment = TextAnchor::MiddleCenter;
  clockText->color = kLabelColour;
  gui->CurrentTime = clockText;

  Handle<Text>* labels[] = {&gui->EngineText,  &gui->CarsText,   &gui->CameraText,
                            &gui->WeatherText, &gui->LightsText, &gui->MenuText};
  void (GUIController::*actions[])() = {&GUIController::ChangeEngine, &GUIController::ChangeCars,
                                        &GUIController::ChangeCamera, &GUIController::ToggleWeather,
                                        &GUIController::ToggleLights, &GUIController::BackToMenu};
  for (size_t i = 0; i < std::size(kCommandSlots); ++i) {
    const float y = -kMargin - static_cast<float>(i) * (kCommandSize.y + kCommandGap);
    Button* button =
        MakeButton(world, kCommandSlots[i].button, shared, {1.0f, 1.0f}, {1.0f, 1.0f}, {-kMargin, y}, kCommandSize);
    *labels[i] = Label(world, kCommandSlots[i].label, button->gameObject(), "", 28.0f);
    OnClick(button, gui, [action = actions[i]](GUIController& g) { (g.*action)(); });
    if (i == 1) gui->CarsButton = button->gameObject();
    if (i == 3) gui->WeatherButton = button->gameObject();
  }

  // The bottom row stands left of the command column, never under it: on a wide phone the
  // column, kept finger-sized, runs the screen's whole height.
  constexpr float kRowRight = -kMargin - kCommandSize.x - kCommandGap;
  Button* horn =
      MakeButton(world, "HornButton", shared, {1.0f, 0.0f}, {1.0f, 0.0f}, {kRowRight, kMargin}, {130.0f, 110.0f});
  gui->HornButton = horn;
  Label(world, "HornLabel", horn->gameObject(), I18n::Text("MobileGUI.Horn"), 26.0f);
  Button* bell = MakeButton(world, "BellButton", shared, {1.0f, 0.0f}, {1.0f, 0.0f}, {kRowRight - 150.0f, kMargin},
                            {130.0f, 110.0f});
  OnClick(bell, gui, [](GUIController& g) { g.PlayBell(); });
  Label(world, "BellLabel", bell->gameObject(), I18n::Text("MobileGUI.Bell"), 26.0f);

  // --- the two interfaces: the same commands, the door button where each layout puts it ---
  GameObject* oldCanvas = MakeCanvas(world, "MyCanvas", root, 5);
  gui->MyCanvas = oldCanvas;
  Button* doorOld =
      MakeButton(world, "DoorOpenButtonOld", oldCanvas, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kMargin}, {130.0f, 110.0f});
  train.DoorOpenButtonOld = doorOld;

  GameObject* newCanvas = MakeCanvas(world, "MyCanvasNew", root, 5);
  gui->MyCanvasNew = newCanvas;
  Button* doorNew = MakeButton(world, "DoorOpenButton", newCanvas, {1.0f, 0.0f}, {1.0f, 0.0f},
                               {kRowRight - 300.0f, kMargin}, {130.0f, 110.0f});
  train.DoorOpenButton = doorNew;
  // The face offers what a press does: open while the doors are shut, close while they are open.
  train.DoorOpenSprite = ButtonPicture("DoorOpenSprite");
  train.DoorCloseSprite = ButtonPicture("DoorCloseSprite");
  for (Button* door : {doorOld, doorNew}) {
    door->onClick.Add(
        [driven] {
          if (driven) driven->ToggleDoorOpen();
        },
        &train);
    auto* face = door->GetComponent<ui::Image>();
    face->sprite = train.DoorOpen ? train.DoorCloseSprite : train.DoorOpenSprite;
    face->color = Color::white();
    GameObject* label =
        Element(world, door->gameObject()->name + "Label", door->gameObject(), {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 4.0f},
                {door->GetComponent<RectTransform>()->sizeDelta.x - 8.0f, 30.0f});
    MakeReadout(label, 22.0f, TextAnchor::MiddleCenter)->text = I18n::Text("MobileGUI.Doors");
  }

  // --- the speed and the engine's name, one readout per interface ---
  if (TrainInfo* info = train.TrainInformation.get()) {
    // Old interface: one line of speed and the name under it, top left beside the slider.
    GameObject* oldSpeed =
        Element(world, "SpeedText", oldCanvas, {0.0f, 1.0f}, {0.0f, 1.0f}, {kMargin + 120.0f, -12.0f}, {420.0f, 48.0f});
    info->SpeedText = MakeReadout(oldSpeed, 34.0f, TextAnchor::MiddleLeft);
    GameObject* oldName =
        Element(world, "NameText", oldCanvas, {0.0f, 1.0f}, {0.0f, 1.0f}, {kMargin + 120.0f, -60.0f}, {520.0f, 40.0f});
    info->NameText = MakeReadout(oldName, 26.0f, TextAnchor::MiddleLeft);
    // New interface: a large number with its unit, and the name.
    GameObject* number = Element(world, "NewSpeedText", newCanvas, {0.0f, 1.0f}, {0.0f, 1.0f},
                                 {kMargin + 120.0f, -8.0f}, {170.0f, 80.0f});
    info->NewSpeedText = MakeReadout(number, 64.0f, TextAnchor::MiddleRight);
    GameObject* unit = Element(world, "NewSpeedMeasure", newCanvas, {0.0f, 1.0f}, {0.0f, 1.0f},
                               {kMargin + 300.0f, -30.0f}, {110.0f, 44.0f});
    info->NewSpeedMeasure = MakeReadout(unit, 30.0f, TextAnchor::MiddleLeft);
    GameObject* name = Element(world, "NewNameText", newCanvas, {0.0f, 1.0f}, {0.0f, 1.0f}, {kMargin + 120.0f, -90.0f},
                               {520.0f, 40.0f});
    info->NewNameText = MakeReadout(name, 26.0f, TextAnchor::MiddleLeft);
  }

  // --- the overlay shown while the menu loads ---
  GameObject* loading = MakeCanvas(world, "LoadingObject", root, 100);
  loading->AddComponent<ui::Image>()->color = kLoadingColour;
  loading->SetActive(false);
  gui->LoadingObject = loading;

  out.canvasOld = oldCanvas;
  out.canvasNew = newCanvas;
  out.canvasShared = shared;
  out.loading = loading;
  world.EndBatch();
  return out;
}

}  // namespace fp
