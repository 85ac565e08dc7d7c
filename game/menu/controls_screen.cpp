/*
 * The panel runs in two modes, told apart by Waiting. At -1, Update lets the pad walk and press
 * the shown buttons and Escape close the panel; otherwise Waiting indexes kActions and the next
 * matching input goes to bindings::Bind. Changes to a binding, the page or the rumble end in
 * Refresh, which rebuilds the labels from the stored settings and shows only the current page's
 * rows. Frames in which the panel used an input are stamped in keyFrame_, which TakesKeys reads.
 */
#include "game/menu/controls_screen.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/menu/key_bindings.h"
#include "platform/core/state_sections.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input.h"
#include "platform/input/keys.h"
#include "platform/prefs/prefs.h"

namespace fp {

namespace {

using bindings::kActions;

// The rumble setting's values in the order the button steps them, and their texts.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kRumble{
    {{"Off", "Controls.RumbleOff"}, {"Low", "Controls.RumbleLow"}, {"Full", "Controls.RumbleFull"}}};
constexpr std::string_view kRumbleSetting = "Rumble";  // read by the train's rumble (game/train/rumble.h)

// The stored value's place in kRumble; Full when never set or unknown.
size_t RumbleIndex() {
  const std::string stored = Prefs::GetString(kRumbleSetting);
  for (size_t i = 0; i < kRumble.size(); ++i)
    if (kRumble[i].first == stored) return i;
  // Full is the last entry, so with nothing stored the first press of the rumble button steps from
  // 2 to (2 + 1) % 3 = 0, which is Off.
  return kRumble.size() - 1;
}

// The key that went down this frame, if any.
std::optional<KeyCode> KeyDownNow() {
  // Counting starts past key value 0, and when two keys go down in one frame the lower value wins.
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
    if (Input::GetKeyDown(static_cast<KeyCode>(k))) return static_cast<KeyCode>(k);
  return std::nullopt;
}

}  // namespace

void ControlsScreen::Start() { Close(); }

bool ControlsScreen::isOpen() const { return Panel && Panel->activeSelf(); }

// The frame stamp matters when Escape closes the panel: isOpen is already false, yet the same key
// press must not reach the screen below in that frame.
bool ControlsScreen::TakesKeys() const { return isOpen() || keyFrame_ == Time::frameCount(); }

bool ControlsScreen::TakesKeys(World& world) {
  const ControlsScreen* screen = world.FindObjectOfType<ControlsScreen>(true);
  return screen && screen->TakesKeys();
}

void ControlsScreen::Open() {
  if (Panel) Panel->SetActive(true);
  Waiting = -1;
  // With nothing selected, the first push forward reaches button 1 and the first push back the
  // last one.
  Focus = 0;
  if (Message) Message->text = "";
  Refresh();
}

void ControlsScreen::Close() {
  if (Panel) Panel->SetActive(false);
  Waiting = -1;
}

void ControlsScreen::Listen(int index) {
  // Update indexes kActions with Waiting unchecked, so a bad index has to be turned away here.
  if (index < 0 || index >= static_cast<int>(kActions.size())) return;
  Waiting = index;
  if (Message)
    Message->text = I18n::Text("Controls.Press") + " " + std::string(kActions[static_cast<size_t>(index)].name);
}

void ControlsScreen::ResetAll() {
  bindings::Reset();
  Waiting = -1;
  if (Message) Message->text = I18n::Text("Controls.Reset");
  Refresh();
}

void ControlsScreen::ChangeRumble() {
  Prefs::SetString(kRumbleSetting, kRumble[(RumbleIndex() + 1) % kRumble.size()].first);
  Prefs::Save();
  Refresh();
}

void ControlsScreen::NextPage() {
  Page = (Page + 1) % static_cast<int>(bindings::kPages.size());
  // The waiting row is about to be hidden, so its wait is dropped with the page.
  Waiting = -1;
  Refresh();
}

std::vector<Button*> ControlsScreen::Walkable() const {
  std::vector<Button*> out;
  for (const Handle<Button>& handle : Buttons)
    if (Button* button = handle.get(); button && button->gameObject()->activeInHierarchy()) out.push_back(button);
  return out;
}

int ControlsScreen::PadStep() {
  // One step a push, on the frame the D-pad or a stick goes past half way: the walk through a
  // long panel should not skip a row that a poll happened to miss, nor take two for one push.
  int now = 0;
  for (std::string_view axis : {"Vertical3", "Horizontal3", "Horizontal"}) {
    const float v = Input::GetAxis(axis);
    now += v > 0.5f ? 1 : v < -0.5f ? -1 : 0;
  }
  // This axis counts with the opposite sign: pushing it up is positive but steps back through the
  // list.
  const float vertical = Input::GetAxis("Vertical");
  now += vertical > 0.5f ? -1 : vertical < -0.5f ? 1 : 0;
  // Two axes pushed the same way still make one step, and opposite ones cancel out.
  now = std::clamp(now, -1, 1);
  // An axis held at 0.8 for three frames gives 1, 0, 0. Letting go changes the direction to 0 and
  // so returns 0, while a flip straight to the other side steps at once.
  const int step = now != lastPad_ ? now : 0;
  lastPad_ = now;
  return step;
}

void ControlsScreen::ShowFocus() {
  const std::vector<Button*> shown = Walkable();
  for (size_t i = 0; i < shown.size(); ++i) {
    shown[i]->walkedByScreen = true;
    // Focus is 1-based, so at 0 no button matches and all of them turn white.
    shown[i]->focused = static_cast<int>(i) + 1 == Focus;
    if (Graphic* g = shown[i]->target()) g->color = shown[i]->focused ? Color::grey() : Color::white();
  }
}

void ControlsScreen::Update() {
  if (!isOpen()) return;
  if (Waiting < 0) {
    if (Input::GetKeyDown(KeyCode::Escape)) {
      keyFrame_ = Time::frameCount();
      Close();
      return;
    }
    // The pad walks the panel as it walks the screen under it (past either end: nothing, and
    // up from nothing the last button); its first button presses.
    const std::vector<Button*> shown = Walkable();
    const int count = static_cast<int>(shown.size());
    Focus += PadStep();
    // This also drops a selection left beyond the end when fewer buttons are shown than before.
    // After both checks Focus lies in 0..count, which keeps the index below valid.
    if (Focus > count) Focus = 0;
    if (Focus < 0) Focus = count;
    if (Input::GetButtonDown("Fire1") && Focus >= 1) {
      keyFrame_ = Time::frameCount();
      shown[static_cast<size_t>(Focus - 1)]->onClick.Invoke();
    }
    // The shown buttons are collected afresh here, because the press may have turned the page.
    ShowFocus();
    // Returning here keeps the Fire1 press that chose a row from being taken as that row's new
    // binding in the same frame.
    return;
  }
  const bindings::Action& action = kActions[static_cast<size_t>(Waiting)];
  std::string input;
  if (action.device == bindings::Device::Keyboard) {
    if (const std::optional<KeyCode> key = KeyDownNow()) input = KeyName(*key);
  } else {
    // There is no break, so of several buttons pressed in one frame the last in kPadButtons is
    // taken.
    for (std::string_view button : bindings::kPadButtons)
      if (Input::GetButtonDown(button)) input = button;
  }
  if (input.empty()) return;
  keyFrame_ = Time::frameCount();
  // An empty result means the input was bound; otherwise it is the text to show. Waiting ends
  // either way, so after a refusal the row must be pressed again.
  const std::string refused = bindings::Bind(action, input);
  Waiting = -1;
  if (Message) Message->text = refused.empty() ? std::string(action.name) + ": " + bindings::Describe(action) : refused;
  Refresh();
}

void ControlsScreen::Refresh() {
  if (Text* rumble = RumbleLabel.get())
    rumble->text = I18n::Text("Controls.Rumble") + ": " + I18n::Text(kRumble[RumbleIndex()].second);
  if (Text* page = PageLabel.get()) page->text = I18n::Text(bindings::kPages[static_cast<size_t>(Page)]);
  for (size_t i = 0; i < Rows.size() && i < kActions.size(); ++i)
    if (Text* row = Rows[i].get()) {
      row->text = std::string(kActions[i].name) + ": " + bindings::Describe(kActions[i]);
      // The label's parent is the row's button, and hiding that takes the row out of Walkable as
      // well.
      if (Transform* button = row->transform()->parent()) button->gameObject()->SetActive(kActions[i].page == Page);
    }
}

void InstallControlsScreen() {
  RegisterStateSection("controls", [](World& world) -> nlohmann::json {
    ControlsScreen* screen = world.FindObjectOfType<ControlsScreen>(true);
    // A world without the panel reports null for the section, and Waiting is null while no action
    // waits.
    if (!screen) return nullptr;
    return {{"open", screen->isOpen()},
            {"Waiting", screen->Waiting >= 0 ? nlohmann::json(kActions[static_cast<size_t>(screen->Waiting)].name)
                                             : nlohmann::json()},
            {"message", screen->Message ? screen->Message->text : std::string()},
            {"rumble", screen->RumbleLabel ? screen->RumbleLabel->text : std::string()},
            {"Page", screen->Page},
            {"Focus", screen->Focus}};
  });
}

}  // namespace fp
