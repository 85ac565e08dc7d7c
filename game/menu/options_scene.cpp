#include "game/menu/options_scene.h"

#include <array>
#include <string>
#include <string_view>

#include "game/menu/controls_screen.h"
#include "game/menu/driver_aids_setting.h"
#include "game/menu/key_bindings.h"
#include "game/menu/options.h"
#include "game/menu/options_controller.h"
#include "game/menu/render_scale_setting.h"
#include "game/menu/settings.h"
#include "game/menu/volume_settings.h"
#include "platform/i18n/i18n.h"
#include "platform/render/camera.h"
#include "platform/ui/style.h"
#include "platform/ui/ui.h"

namespace fp {

namespace {

// Layout in canvas units. The canvas is 720 units tall at 16:9, about 645 on a 20:9 phone and
// 830 at 4:3, and about 1110 units wide at 4:3. Two columns of five rows hold the settings below a
// top bar, and a narrow third column the picture's resolution and the two volumes, each under its
// caption; a row stays about a tenth of the screen's height, a fingertip on a phone.
constexpr float kColumnWidth = 420.0f;
constexpr float kSideWidth = 210.0f;
constexpr float kColumnGap = 20.0f;
constexpr float kRowHeight = 84.0f;
constexpr float kRowGap = 8.0f;
constexpr int kRows = 5;
constexpr float kSideCaptionHeight = 28.0f;
// The side column's slots, top to bottom.
constexpr int kResolutionSlot = 0;
constexpr int kMusicVolumeSlot = 1;
constexpr int kEffectsVolumeSlot = 2;
// The grid sits a little below the middle to leave the top bar (back button and title) clear.
constexpr float kGridDrop = 40.0f;
constexpr float kFontSize = 26.0f;
// Inside a button of the button screen its row's caption stands small above the value.
constexpr float kCaptionFontSize = 18.0f;
constexpr float kButtonCaptionHeight = 30.0f;
// The line explaining a value runs under the grid, in the band a 20:9 phone leaves below it.
constexpr float kExplanationHeight = 48.0f;
constexpr float kExplanationFontSize = 20.0f;
const Color kBackground = ui::style::kGround;
const Color kLabelColor = ui::style::kLight;
const Color kButtonTextColor = ui::style::kInk;

// Places an element of size `size` with its centre at `offset` from the centre of its parent.
RectTransform* PlaceCentred(GameObject* object, Vector2 anchor, Vector2 offset, Vector2 size) {
  auto* rt = object->AddComponent<RectTransform>();
  rt->SetAnchor(anchor);
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = offset;
  rt->sizeDelta = size;
  return rt;
}

// The left edge of the whole grid, the side column included, so that it stands centred.
constexpr float kGridLeft = -(2.0f * kColumnWidth + kSideWidth + 2.0f * kColumnGap) * 0.5f;
constexpr float kGridTop = (kRows - 1) * (kRowHeight + kRowGap) * 0.5f + kRowHeight * 0.5f;

// The centre of grid cell `index` (column-major, so the pad's up and down follow a column).
Vector2 CellCentre(int index) {
  const int column = index / kRows;
  const int row = index % kRows;
  const float x = kGridLeft + static_cast<float>(column) * (kColumnWidth + kColumnGap) + kColumnWidth * 0.5f;
  const float top = (kRows - 1) * (kRowHeight + kRowGap) * 0.5f;
  return {x, top - static_cast<float>(row) * (kRowHeight + kRowGap) - kGridDrop};
}

// The centre of a control in the side column's slot; its caption stands just above it.
Vector2 SideCentre(int slot) {
  const float x = kGridLeft + 2.0f * (kColumnWidth + kColumnGap) + kSideWidth * 0.5f;
  const float pitch = kSideCaptionHeight + kRowHeight + 2.0f * kRowGap;
  return {x, kGridTop - kGridDrop - kSideCaptionHeight - kRowHeight * 0.5f - static_cast<float>(slot) * pitch};
}
Vector2 SideCaptionCentre(int slot) {
  return SideCentre(slot) + Vector2{0.0f, (kRowHeight + kSideCaptionHeight) * 0.5f};
}

Text* MakeLabel(World& world, const std::string& name, Transform* parent, TextAnchor alignment, Color color) {
  GameObject* o = world.CreateGameObject(name, parent);
  o->AddComponent<RectTransform>()->Stretch();
  Text* t = o->AddComponent<Text>();
  t->fontSize = kFontSize;
  t->minFontSize = kFontSize * ui::style::kFitFloor;
  t->alignment = alignment;
  t->color = color;
  return t;
}

Button* MakeButton(World& world, const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset,
                   Vector2 size, Text** label) {
  GameObject* o = world.CreateGameObject(name, parent);
  PlaceCentred(o, anchor, offset, size);
  auto* image = o->AddComponent<ui::Image>();
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = image;
  *label = MakeLabel(world, name + "Text", o->transform(), TextAnchor::MiddleCenter, kButtonTextColor);
  return button;
}

// Splits a button of the button screen into its caption band at the top and its value below.
void MakeCaptionedButton(World& world, Text* value, const std::string& name, Transform* button, Options& options) {
  auto* valueRect = value->gameObject()->GetComponent<RectTransform>();
  valueRect->sizeDelta = {0.0f, -kButtonCaptionHeight};
  valueRect->anchoredPosition = {0.0f, -kButtonCaptionHeight * 0.5f};
  Text* caption = MakeLabel(world, name + "Caption", button, TextAnchor::MiddleCenter, kButtonTextColor);
  auto* rect = caption->gameObject()->GetComponent<RectTransform>();
  rect->anchorMin = {0.0f, 1.0f};
  rect->sizeDelta = {0.0f, kButtonCaptionHeight};
  rect->anchoredPosition = {0.0f, -kButtonCaptionHeight * 0.5f};
  caption->fontSize = kCaptionFontSize;
  caption->minFontSize = kCaptionFontSize * ui::style::kFitFloor;
  caption->color.a = 0.7f;
  options.RowCaptions.push_back(caption);
}

// The line under the grid that says what the value of the row last pointed at does.
Text* MakeExplanation(World& world, Canvas* canvas) {
  GameObject* line = world.CreateGameObject("OptionsExplanation", canvas->transform());
  const float width = 2.0f * kColumnWidth + kSideWidth + 2.0f * kColumnGap;
  const float y = CellCentre(kRows - 1).y - kRowHeight * 0.5f - kRowGap - kExplanationHeight * 0.5f;
  PlaceCentred(line, {0.5f, 0.5f}, {0.0f, y}, {width, kExplanationHeight});
  Text* text = line->AddComponent<Text>();
  text->fontSize = kExplanationFontSize;
  text->alignment = TextAnchor::MiddleCenter;
  text->color = kLabelColor;
  return text;
}

// The camera that clears behind the interface.
void MakeCamera(World& world) {
  GameObject* camera = world.CreateGameObject("Main Camera");
  camera->SetTag("MainCamera");
  auto* c = camera->AddComponent<Camera>();
  c->clearFlags = CameraClearFlags::SolidColor;
  c->backgroundColor = kBackground;
  ui::style::AddScreenFade(world);
}

Canvas* MakeCanvas(World& world, const std::string& name) {
  Canvas* canvas = world.CreateGameObject(name)->AddComponent<Canvas>();
  GameObject* title = world.CreateGameObject("Title", canvas->transform());
  PlaceCentred(title, {0.5f, 1.0f}, {0.0f, -56.0f}, {640.0f, 60.0f});
  Text* t = title->AddComponent<Text>();
  t->text = I18n::Text("Menu.Options");
  t->fontSize = ui::style::kTitleSize;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = kLabelColor;
  return canvas;
}

// The back button at the top left, where a phone's back arrow usually is.
Button* MakeExit(World& world, Canvas* canvas) {
  Text* label = nullptr;
  Button* exit = MakeButton(world, "ButtonExit", canvas->transform(), {0.0f, 1.0f},
                            {24.0f + 80.0f, -16.0f - kRowHeight * 0.5f}, {160.0f, kRowHeight}, &label);
  if (auto symbol = Pictures::Find(ui::style::kBackSymbolPicture)) {
    GameObject* icon = world.CreateGameObject("ButtonExitIcon", exit->transform());
    icon->AddComponent<RectTransform>()->sizeDelta = {kRowHeight * 0.62f, kRowHeight * 0.62f};
    auto* image = icon->AddComponent<ui::Image>();
    image->sprite = symbol;
    image->color = kButtonTextColor;
    image->raycastTarget = false;
  } else {
    label->text = "<";  // without the game's pictures (a bare settings screen in a test)
    label->fontSize = 44.0f;
  }
  return exit;
}

// The driver aids toggle at the top right, opposite the back button.
void MakeDriverAidsToggle(World& world, Canvas* canvas) {
  Text* label = nullptr;
  Button* button = MakeButton(world, "ButtonDriverAids", canvas->transform(), {1.0f, 1.0f},
                              {-24.0f - 170.0f, -16.0f - kRowHeight * 0.5f}, {340.0f, kRowHeight}, &label);
  label->fontSize = 26.0f;
  auto* toggle = button->gameObject()->AddComponent<DriverAidsToggle>();
  toggle->Label = label;
  const Handle<DriverAidsToggle> handle(toggle);
  button->onClick.Add([handle] { handle->Toggle(); }, toggle);
}

// A caption over a side-column control.
Text* MakeSideCaption(World& world, Canvas* canvas, const std::string& name, int slot, const std::string& text) {
  GameObject* caption = world.CreateGameObject(name, canvas->transform());
  PlaceCentred(caption, {0.5f, 0.5f}, SideCaptionCentre(slot), {kSideWidth, kSideCaptionHeight});
  Text* label = caption->AddComponent<Text>();
  label->text = text;
  label->fontSize = 22.0f;
  label->alignment = TextAnchor::MiddleLeft;
  label->color = kLabelColor;
  return label;
}

// The volume sliders in the side column.
struct VolumeRow {
  std::string_view slider;
  std::string_view caption;
  std::string_view key;
  int slot;
};
constexpr std::array<VolumeRow, 2> kVolumes = {{
    {"MusicVolumeSlider", "Options.MusicVolume", settings::kMusicVolume, kMusicVolumeSlot},
    {"EffectsVolumeSlider", "Options.EffectsVolume", settings::kEffectsVolume, kEffectsVolumeSlot},
}};

void MakeVolumeSliders(World& world, Canvas* canvas) {
  for (const VolumeRow& row : kVolumes) {
    MakeSideCaption(world, canvas, std::string(row.slider) + "Label", row.slot, I18n::Text(row.caption));
    GameObject* object = world.CreateGameObject(std::string(row.slider), canvas->transform());
    PlaceCentred(object, {0.5f, 0.5f}, SideCentre(row.slot), {kSideWidth, kRowHeight});
    auto* slider = object->AddComponent<Slider>();
    slider->minValue = 0.0f;
    slider->maxValue = 1.0f;
    auto* volume = object->AddComponent<VolumeSlider>();
    volume->Key = row.key;
    volume->Control = slider;
    const Handle<VolumeSlider> handle(volume);
    slider->onValueChanged.Add([handle](float v) { handle->Change(v); }, volume);
  }
}

// The "Resolution" control in the side column's first slot, under its caption. The button
// screen's button steps the scale; the dropdown screen lists the scales.
void MakeResolutionButton(World& world, Canvas* canvas) {
  MakeSideCaption(world, canvas, "ResolutionLabel", kResolutionSlot, I18n::Text("Options.Resolution"));
  Text* label = nullptr;
  Button* button = MakeButton(world, "ButtonResolution", canvas->transform(), {0.5f, 0.5f}, SideCentre(kResolutionSlot),
                              {kSideWidth, kRowHeight}, &label);
  label->fontSize = 22.0f;
  auto* chooser = button->gameObject()->AddComponent<RenderScaleChooser>();
  chooser->Label = label;
  const Handle<RenderScaleChooser> handle(chooser);
  button->onClick.Add([handle] { handle->Step(); }, chooser);
}

void MakeResolutionDropdown(World& world, Canvas* canvas) {
  MakeSideCaption(world, canvas, "ResolutionLabel", kResolutionSlot, I18n::Text("Options.Resolution"));
  GameObject* box = world.CreateGameObject("ResolutionDropdown", canvas->transform());
  PlaceCentred(box, {0.5f, 0.5f}, SideCentre(kResolutionSlot), {kSideWidth, kRowHeight});
  Dropdown* dropdown = box->AddComponent<Dropdown>();
  dropdown->fontSize = 22.0f;
  auto* chooser = box->AddComponent<RenderScaleChooser>();
  chooser->Choices = dropdown;
  const Handle<RenderScaleChooser> handle(chooser);
  dropdown->onValueChanged.Add([handle](int index) { handle->Choose(index); }, chooser);
}

// The button screen's buttons in navigation order, with the label each one shows and what a
// press does.
struct ButtonRow {
  std::string_view name;
  Handle<Text> Options::*label;
  void (Options::*press)();
};
constexpr std::array<ButtonRow, 10> kButtons = {{
    {"ButtonQuality", &Options::TextQulity, &Options::ChangePerformanceLevel},
    {"ButtonUnits", &Options::TextUnits, &Options::ChangeUnits},
    {"ButtonSpeed", &Options::TextSpeed, &Options::ChangeSlider},
    {"ButtonStart", &Options::TextStart, &Options::ChangeStart},
    {"ButtonDerailments", &Options::TextDerailments, &Options::ChangeCrashes},
    {"ButtonOppositeTrain", &Options::TextOppositeTrain, &Options::ChangeOppositeTrain},
    {"ButtonTopSpeed", &Options::TextRealSpeed, &Options::ChangeRealSpeed},
    {"ButtonInterface", &Options::TextInterface, &Options::ChangeInterface},
    {"ButtonLanguage", &Options::TextLanguage, &Options::ChangeLanguage},
    {"ButtonLeaderboards", &Options::TextLeaderboards, &Options::ChangeLeaderboards},
}};

// The dropdown screen's rows: object names and the dropdown and caption each one fills.
struct DropdownRow {
  std::string_view name;
  Handle<Dropdown> OptionsController::*dropdown;
  Handle<Text> OptionsController::*label;
};
constexpr std::array<DropdownRow, 10> kDropdowns = {{
    {"PeformaceLevelDropDown", &OptionsController::PeformaceLevelDropDown, &OptionsController::PeformaceLevelLabel},
    {"UnitsDropDown", &OptionsController::UnitsDropDown, &OptionsController::UnitsLabel},
    {"SpeedDropdown", &OptionsController::SpeedDropdown, &OptionsController::SpeedLabel},
    {"StartDropdown", &OptionsController::StartDropdown, &OptionsController::StartLabel},
    {"DerailmentsDropdown", &OptionsController::DerailmentsDropdown, &OptionsController::DerailmentsLabel},
    {"OppositeTrainDropdown", &OptionsController::OppositeTrainDropdown, &OptionsController::OppositeTrainLabel},
    {"TopSpeedDropdown", &OptionsController::TopSpeedDropdown, &OptionsController::TopSpeedLabel},
    {"GameInterfaceDropdown", &OptionsController::GameInterfaceDropdown, &OptionsController::GameInterfaceLabel},
    {"LanguageDropDown", &OptionsController::LanguageDropDown, &OptionsController::LanguageLabel},
    {"LeaderboardsDropdown", &OptionsController::LeaderboardsDropdown, &OptionsController::LeaderboardsLabel},
}};

// The "Controls" button at the foot of the side column, level with the grid's last row, and the
// panel it opens over the
// screen: a page of actions at a time in two columns (the keyboard's driving or editor keys on
// the left, the controller's or the program's on the right) under the button that turns the
// page, a line for what the last press did, Reset, the rumble and Done. Returns the panel's
// screen; `open` receives the button that opens it.
ControlsScreen* MakeControlsPanel(World& world, Canvas* canvas, Button** open) {
  constexpr float kPanelRow = 62.0f, kPanelWidth = 460.0f, kFirstRow = 250.0f;
  constexpr int kPanelRowsPerColumn = 8;  // above the panel's message line
  Text* label = nullptr;
  *open = MakeButton(world, "ButtonControls", canvas->transform(), {0.5f, 0.5f},
                     {SideCentre(0).x, CellCentre(kRows - 1).y}, {kSideWidth, kRowHeight}, &label);
  label->text = I18n::Text("Controls.Title");
  label->fontSize = 26.0f;

  Canvas* panelCanvas = world.CreateGameObject("ControlsPanel")->AddComponent<Canvas>();
  panelCanvas->sortingOrder = 30;
  GameObject* panel = panelCanvas->gameObject();
  GameObject* back = world.CreateGameObject("ControlsBackground", panel->transform());
  back->AddComponent<RectTransform>()->Stretch();
  back->AddComponent<ui::Image>()->color = kBackground;
  auto* screen = panel->AddComponent<ControlsScreen>();
  screen->Panel = panel;
  const Handle<ControlsScreen> handle(screen);
  (*open)->onClick.Add([handle] { handle->Open(); }, screen);
  std::array<std::array<int, 2>, bindings::kPages.size()> filled{};  // rows used per page and column
  for (size_t i = 0; i < bindings::kActions.size(); ++i) {
    const bindings::Action& action = bindings::kActions[i];
    // Keys on the left, controls and the program's keys on the right; a page with more keys than
    // the left column holds goes on in the right one.
    auto& used = filled[static_cast<size_t>(action.page)];
    const bool right = action.device == bindings::Device::Controller || action.scope == bindings::Scope::Program ||
                       used[0] >= kPanelRowsPerColumn;
    const int row = used[right ? 1 : 0]++;
    const Vector2 at{(right ? 1.0f : -1.0f) * (kPanelWidth + kColumnGap) * 0.5f,
                     kFirstRow - kPanelRow * static_cast<float>(row)};
    Text* text = nullptr;
    Button* bind = MakeButton(world, "Bind" + std::string(action.name), panel->transform(), {0.5f, 0.5f}, at,
                              {kPanelWidth, kPanelRow - 8.0f}, &text);
    text->fontSize = 22.0f;
    screen->Rows.push_back(text);
    screen->Buttons.push_back(bind);
    bind->onClick.Add([handle, i] { handle->Listen(static_cast<int>(i)); }, screen);
  }
  Button* page = MakeButton(world, "ControlsPageButton", panel->transform(), {0.5f, 0.5f},
                            {0.0f, kFirstRow + kPanelRow + 8.0f}, {kPanelWidth, kPanelRow - 8.0f}, &label);
  label->fontSize = 24.0f;
  screen->PageLabel = label;
  page->onClick.Add([handle] { handle->NextPage(); }, screen);
  screen->Buttons.push_back(page);
  GameObject* message = world.CreateGameObject("ControlsMessage", panel->transform());
  PlaceCentred(message, {0.5f, 0.5f}, {0.0f, kFirstRow - kPanelRow * 7.0f - 50.0f}, {kPanelWidth * 2, 30.0f});
  Text* said = message->AddComponent<Text>();
  said->fontSize = 24.0f;
  said->alignment = TextAnchor::MiddleCenter;
  said->color = kLabelColor;
  screen->Message = said;
  Button* reset = MakeButton(world, "ControlsResetButton", panel->transform(), {0.0f, 0.0f},
                             {24.0f + 120.0f, 16.0f + kRowHeight * 0.5f}, {240.0f, kRowHeight}, &label);
  label->text = I18n::Text("Controls.ResetButton");
  reset->onClick.Add([handle] { handle->ResetAll(); }, screen);
  Button* rumble = MakeButton(world, "ControlsRumbleButton", panel->transform(), {0.5f, 0.0f},
                              {0.0f, 16.0f + kRowHeight * 0.5f}, {320.0f, kRowHeight}, &label);
  label->fontSize = 26.0f;
  screen->RumbleLabel = label;
  rumble->onClick.Add([handle] { handle->ChangeRumble(); }, screen);
  Button* done = MakeButton(world, "ControlsDoneButton", panel->transform(), {1.0f, 0.0f},
                            {-24.0f - 120.0f, 16.0f + kRowHeight * 0.5f}, {240.0f, kRowHeight}, &label);
  label->text = I18n::Text("Controls.Done");
  done->onClick.Add([handle] { handle->Close(); }, screen);
  for (Button* b : {reset, rumble, done}) screen->Buttons.push_back(b);
  return screen;
}

}  // namespace

void BuildOptionsScene(World& world) {
  world.BeginBatch();
  MakeCamera(world);
  Canvas* canvas = MakeCanvas(world, "Options");
  Options* options = canvas->gameObject()->AddComponent<Options>();
  const Handle<Options> screen(options);
  for (size_t i = 0; i < kButtons.size(); ++i) {
    const ButtonRow& row = kButtons[i];
    Text* label = nullptr;
    Button* button = MakeButton(world, std::string(row.name), canvas->transform(), {0.5f, 0.5f},
                                CellCentre(static_cast<int>(i)), {kColumnWidth, kRowHeight}, &label);
    options->*row.label = label;
    MakeCaptionedButton(world, label, std::string(row.name), button->transform(), *options);
    const int index = static_cast<int>(i);
    button->onClick.Add(
        [screen, press = row.press, index] {
          screen->Explain(index);
          (screen.get()->*press)();
        },
        options);
    options->OptionsButtons.push_back(button);
  }
  Button* exit = MakeExit(world, canvas);
  exit->onClick.Add([screen] { screen->BackToMenu(); }, options);
  options->OptionsButtons.push_back(exit);
  MakeDriverAidsToggle(world, canvas);
  MakeVolumeSliders(world, canvas);
  MakeResolutionButton(world, canvas);
  Button* controls = nullptr;
  options->Controls = MakeControlsPanel(world, canvas, &controls);
  options->OptionsButtons.push_back(controls);  // the pad's last stop, after the back button
  options->TextExplanation = MakeExplanation(world, canvas);
  world.EndBatch();
}

void BuildOptionsDropdownScene(World& world) {
  world.BeginBatch();
  MakeCamera(world);
  Canvas* canvas = MakeCanvas(world, "Options");
  OptionsController* controller = canvas->gameObject()->AddComponent<OptionsController>();
  constexpr float kCaptionWidth = 190.0f;
  for (size_t i = 0; i < kDropdowns.size(); ++i) {
    const DropdownRow& row = kDropdowns[i];
    const Vector2 centre = CellCentre(static_cast<int>(i));
    GameObject* caption = world.CreateGameObject(std::string(row.name) + "Label", canvas->transform());
    PlaceCentred(caption, {0.5f, 0.5f}, {centre.x - (kColumnWidth - kCaptionWidth) * 0.5f, centre.y},
                 {kCaptionWidth, kRowHeight});
    Text* label = caption->AddComponent<Text>();
    label->fontSize = 22.0f;
    label->minFontSize = label->fontSize * ui::style::kFitFloor;
    label->alignment = TextAnchor::MiddleLeft;
    label->color = kLabelColor;
    controller->*row.label = label;

    GameObject* box = world.CreateGameObject(std::string(row.name), canvas->transform());
    PlaceCentred(box, {0.5f, 0.5f}, {centre.x + kCaptionWidth * 0.5f, centre.y},
                 {kColumnWidth - kCaptionWidth, kRowHeight});
    Dropdown* dropdown = box->AddComponent<Dropdown>();
    dropdown->fontSize = 22.0f;
    controller->*row.dropdown = dropdown;
  }
  // The language entries are the screen's own spellings, Russian with its Latin P.
  if (Dropdown* languages = controller->LanguageDropDown.get())
    for (const auto& names : settings::LanguageNameTable()) languages->options.emplace_back(names.DropdownScreen);
  controller->BindDropdowns();
  Button* exit = MakeExit(world, canvas);
  const Handle<OptionsController> screen(controller);
  exit->onClick.Add([screen] { screen->BackToMenu(); }, controller);
  MakeDriverAidsToggle(world, canvas);
  MakeVolumeSliders(world, canvas);
  MakeResolutionDropdown(world, canvas);
  Button* controls = nullptr;
  MakeControlsPanel(world, canvas, &controls);
  controller->ExplanationLabel = MakeExplanation(world, canvas);
  world.EndBatch();
}

}  // namespace fp
