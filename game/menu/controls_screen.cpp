#include "game/menu/controls_screen.h"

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
  return kRumble.size() - 1;
}

// The key that went down this frame, if any.
std::optional<KeyCode> KeyDownNow() {
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
    if (Input::GetKeyDown(static_cast<KeyCode>(k))) return static_cast<KeyCode>(k);
  return std::nullopt;
}

}  // namespace

void ControlsScreen::Start() {
  Close();
}

bool ControlsScreen::isOpen() const { return Panel && Panel->activeSelf(); }

void ControlsScreen::Open() {
  if (Panel) Panel->SetActive(true);
  Waiting = -1;
  if (Message) Message->text = "";
  Refresh();
}

void ControlsScreen::Close() {
  if (Panel) Panel->SetActive(false);
  Waiting = -1;
}

void ControlsScreen::Listen(int index) {
  if (index < 0 || index >= static_cast<int>(kActions.size())) return;
  Waiting = index;
  if (Message) Message->text = I18n::Text("Controls.Press") + " " + std::string(kActions[static_cast<size_t>(index)].name);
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

void ControlsScreen::Update() {
  if (Waiting < 0 || !isOpen()) return;
  const bindings::Action& action = kActions[static_cast<size_t>(Waiting)];
  std::string input;
  if (action.device == bindings::Device::Keyboard) {
    if (const std::optional<KeyCode> key = KeyDownNow()) input = KeyName(*key);
  } else {
    for (std::string_view button : bindings::kPadButtons)
      if (Input::GetButtonDown(button)) input = button;
  }
  if (input.empty()) return;
  const std::string refused = bindings::Bind(action, input);
  Waiting = -1;
  if (Message) Message->text = refused.empty() ? std::string(action.name) + ": " + bindings::Describe(action) : refused;
  Refresh();
}

void ControlsScreen::Refresh() {
  if (Text* rumble = RumbleLabel.get()) rumble->text = I18n::Text("Controls.Rumble") + ": " + I18n::Text(kRumble[RumbleIndex()].second);
  for (size_t i = 0; i < Rows.size() && i < kActions.size(); ++i)
    if (Text* row = Rows[i].get()) row->text = std::string(kActions[i].name) + ": " + bindings::Describe(kActions[i]);
}

void InstallControlsScreen() {
  RegisterStateSection("controls", [](World& world) -> nlohmann::json {
    ControlsScreen* screen = world.FindObjectOfType<ControlsScreen>(true);
    if (!screen) return nullptr;
    return {{"open", screen->isOpen()},
            {"Waiting", screen->Waiting >= 0 ? nlohmann::json(kActions[static_cast<size_t>(screen->Waiting)].name) : nlohmann::json()},
            {"message", screen->Message ? screen->Message->text : std::string()},
            {"rumble", screen->RumbleLabel ? screen->RumbleLabel->text : std::string()}};
  });
}

}  // namespace fp
