/*
 * Keeps a screen of dropdowns and the settings store in step by polling. A listener added by
 * BindDropdowns changes a field or the current language and notes the row for the explanation
 * line; the next Update selects the entries that match and then saves everything. The fields
 * therefore decide what is shown: an on/off entry picked without its field changing is put back.
 * The on/off dropdowns share the table kBoolRows, while quality and language have handlers of
 * their own. Start loads the fields before it draws the texts.
 */
#include "game/menu/options_controller.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "game/menu/helper_utilities.h"
#include "game/menu/settings.h"
#include "platform/i18n/i18n.h"
#include "platform/prefs/prefs.h"

namespace fp {

namespace {

using Handler = void (OptionsController::*)(Dropdown*);

// One on/off dropdown: where it and its caption are, the field it edits, which entry means
// "on", and its texts.
struct BoolRow {
  Handle<Dropdown> OptionsController::*dropdown;
  Handle<Text> OptionsController::*label;
  // Also the key by which RowOf finds the row, so a field may stand in one row only.
  bool OptionsController::*field;
  // Must end in SetFromDropdown with this row's field; otherwise a choice in this dropdown would
  // edit another setting.
  Handler handler;
  // Has to be 0 or 1, because SelectEntries takes 1 - onEntry as the "off" entry.
  int onEntry;
  std::string_view dropdownName;
  std::string_view captionKey;
  std::array<std::string_view, 2> entryKeys;
};
using C = OptionsController;
// The start row alone has "on" at entry 1: its entries read running, then stopped, and its field
// is StartStopped. Swapping the two texts of a row means changing its onEntry as well.
constexpr std::array<BoolRow, 8> kBoolRows = {{
    {&C::UnitsDropDown,
     &C::UnitsLabel,
     &C::Metric,
     &C::UnitsDropdownValueChanged,
     0,
     "UnitsDropDown",
     "Options.Units",
     {"Options.UnitsMetric", "Options.UnitsImperial"}},
    {&C::SpeedDropdown,
     &C::SpeedLabel,
     &C::SliderEnabled,
     &C::SpeedDropdownValueChanged,
     0,
     "SpeedDropdown",
     "Options.SpeedControl",
     {"Options.SliderSpeed", "Options.ButtonSpeed"}},
    {&C::StartDropdown,
     &C::StartLabel,
     &C::StartStopped,
     &C::StartDropdownValueChanged,
     1,
     "StartDropdown",
     "Options.TrainStartOptions",
     {"Options.StartRunning", "Options.StartStopped"}},
    {&C::DerailmentsDropdown,
     &C::DerailmentsLabel,
     &C::CrashesEnabled,
     &C::DerailmentsDropdownValueChanged,
     0,
     "DerailmentsDropdown",
     "Options.TrainDerailments",
     {"Options.Enabled", "Options.Disabled"}},
    {&C::OppositeTrainDropdown,
     &C::OppositeTrainLabel,
     &C::OppositeTrain,
     &C::OppositeDropdownValueChanged,
     0,
     "OppositeTrainDropdown",
     "Options.OppositeTrains",
     {"Options.Enabled", "Options.Disabled"}},
    {&C::TopSpeedDropdown,
     &C::TopSpeedLabel,
     &C::RealSpeed,
     &C::TopSpeedDropdownValueChanged,
     0,
     "TopSpeedDropdown",
     "Options.TrainTopSpeed",
     {"Options.RealSpeed", "Options.FixedSpeed"}},
    {&C::GameInterfaceDropdown,
     &C::GameInterfaceLabel,
     &C::NewInterface,
     &C::GameInterfaceDropdownValueChanged,
     0,
     "GameInterfaceDropdown",
     "Options.GameInterface",
     {"Options.NewInterface", "Options.OldInterface"}},
    {&C::LeaderboardsDropdown,
     &C::LeaderboardsLabel,
     &C::Leaderboards,
     &C::LeaderboardsDropdownValueChanged,
     0,
     "LeaderboardsDropdown",
     "Options.Leaderboards",
     {"Options.Enabled", "Options.Disabled"}},
}};

constexpr std::string_view kQualityCaptionKey = "Options.GraphicsQuality";
// The order matters: the quality handler passes the entry's index, not its text, to
// NormalizePerformanceLevel.
constexpr std::array<std::string_view, 4> kQualityEntryKeys = {"Options.QualityLow", "Options.QualityMedium",
                                                               "Options.QualityHigh", "Options.QualityVeryHigh"};
constexpr std::string_view kLanguageCaptionKey = "Options.Language";

// The dropdowns in the order of the rows they stand in.
constexpr std::array<Handle<Dropdown> OptionsController::*, settings::kRowCount> kRowDropdowns = {
    &C::PeformaceLevelDropDown, &C::UnitsDropDown,         &C::SpeedDropdown,    &C::StartDropdown,
    &C::DerailmentsDropdown,    &C::OppositeTrainDropdown, &C::TopSpeedDropdown, &C::GameInterfaceDropdown,
    &C::LanguageDropDown,       &C::LeaderboardsDropdown};

// Gives nullptr for a field without a row. SetFromDropdown does not test for that, so a field
// handed to it needs a row in kBoolRows.
const BoolRow* RowOf(bool OptionsController::*field) {
  for (const BoolRow& r : kBoolRows)
    if (r.field == field) return &r;
  return nullptr;
}

void Show(const Handle<Text>& label, std::string_view key) {
  if (Text* t = label.get()) t->text = I18n::Text(key);
}

// Puts translated texts into the first entries, adding entries a bare dropdown lacks; entries
// beyond the table are the scene's own and stay.
template <size_t N>
void Relabel(Dropdown* dropdown, const std::array<std::string_view, N>& keys) {
  if (!dropdown) return;
  // Only grows the list: with four keys an empty dropdown gets four entries, and one with five
  // keeps its fifth untouched.
  if (dropdown->options.size() < N) dropdown->options.resize(N);
  for (size_t i = 0; i < N; ++i) dropdown->options[i] = I18n::Text(keys[i]);
}

// The position of the first entry showing exactly this text, or -1.
int EntryShowing(const Dropdown& dropdown, std::string_view text) {
  const auto it = std::find(dropdown.options.begin(), dropdown.options.end(), text);
  return it == dropdown.options.end() ? -1 : static_cast<int>(it - dropdown.options.begin());
}

}  // namespace

void OptionsController::Start() {
  // A missing dropdown is logged and nothing more; the code below skips empty handles, so the
  // remaining rows go on working.
  for (const BoolRow& r : kBoolRows)
    if (!(this->*r.dropdown)) Log::Warning("OptionsController found null " + std::string(r.dropdownName));
  if (!PeformaceLevelDropDown) Log::Warning("OptionsController found null PeformaceLevelDropDown");
  if (!LanguageDropDown) Log::Warning("OptionsController found null LanguageDropDown");

  settings::ReadScreenSettings(*this);
  // The level is kept in two forms: the text shown in the dropdown, used to find its entry again,
  // and the normalized level, which is stored and applied.
  PerformanceLevelString = settings::PerformanceLevelString("Medium");
  PerformanceLevelNormalized = settings::PerformanceLevel("Medium");
  UpdateText();
}

// Because selecting and saving run every frame, the handlers need not save: what they set reaches
// the store with the next Update.
void OptionsController::Update() {
  SelectEntries();
  SaveSettings();
  // A row counts while its dropdown is hovered or pressed; if several qualify, the last in row
  // order wins.
  int hovered = -1;
  for (size_t i = 0; i < kRowDropdowns.size(); ++i)
    if (const Dropdown* d = (this->*kRowDropdowns[i]).get(); d && (d->isHovered() || d->isPressed()))
      hovered = static_cast<int>(i);
  explained_.Follow(hovered, -1);  // the pad does not walk this screen
  ShowExplanation();
}

void OptionsController::ShowExplanation() {
  if (Text* t = ExplanationLabel.get())
    t->text = I18n::Text(settings::ExplanationKey(explained_.row(), *this, PerformanceLevelNormalized));
}

// Uses the setter without notification, since a notifying one would run the listeners and count
// the screen's own selection as a press of that row.
void OptionsController::SelectEntries() {
  if (Dropdown* d = LanguageDropDown.get()) {
    // Matched by name, not by position in the language list, so the scene's entries may stand in
    // any order. A language without an entry leaves the selection as it is.
    const int entry = EntryShowing(*d, settings::DropdownLanguageName(I18n::CurrentLanguage()));
    if (entry >= 0) d->SetValueWithoutNotify(entry);
  }
  if (Dropdown* d = PeformaceLevelDropDown.get()) {
    // The remembered text is in the language it was chosen in; when it matches no entry after a
    // relabelling, the dropdown keeps its current one.
    const int entry = EntryShowing(*d, PerformanceLevelString);
    if (entry >= 0) d->SetValueWithoutNotify(entry);
  }
  for (const BoolRow& r : kBoolRows)
    if (Dropdown* d = (this->*r.dropdown).get()) d->SetValueWithoutNotify(this->*r.field ? r.onEntry : 1 - r.onEntry);
}

// The handler name serves the warning alone; a null dropdown leaves the field unchanged.
void OptionsController::SetFromDropdown(bool OptionsController::*field, Dropdown* change, const char* handler) {
  if (!change) {
    Log::Warning(std::string("OptionsController.") + handler + " found null Dropdown");
    return;
  }
  // For the start row, onEntry is 1, so value 1 makes StartStopped true; for the units row,
  // onEntry is 0, so value 1 makes Metric false.
  this->*field = change->value == RowOf(field)->onEntry;
}

void OptionsController::UnitsDropdownValueChanged(Dropdown* change) {
  SetFromDropdown(&C::Metric, change, "UnitsDropdownValueChanged");
}
void OptionsController::SpeedDropdownValueChanged(Dropdown* change) {
  SetFromDropdown(&C::SliderEnabled, change, "SpeedDropdownValueChanged");
}
void OptionsController::StartDropdownValueChanged(Dropdown* change) {
  SetFromDropdown(&C::StartStopped, change, "StartDropdownValueChanged");
}
void OptionsController::DerailmentsDropdownValueChanged(Dropdown* change) {
  SetFromDropdown(&C::CrashesEnabled, change, "DerailmentsDropdownValueChanged");
}
void OptionsController::OppositeDropdownValueChanged(Dropdown* change) {
  SetFromDropdown(&C::OppositeTrain, change, "OppositeDropdownValueChanged");
}
void OptionsController::TopSpeedDropdownValueChanged(Dropdown* change) {
  SetFromDropdown(&C::RealSpeed, change, "TopSpeedDropdownValueChanged");
}
void OptionsController::GameInterfaceDropdownValueChanged(Dropdown* change) {
  SetFromDropdown(&C::NewInterface, change, "GameInterfaceDropdownValueChanged");
}
void OptionsController::LeaderboardsDropdownValueChanged(Dropdown* change) {
  SetFromDropdown(&C::Leaderboards, change, "LeaderboardsDropdownValueChanged");
}

void OptionsController::PerformaceDropdownValueChanged(Dropdown* change) {
  if (!change) {
    Log::Warning("OptionsController.PerformaceDropdownValueChanged found null Dropdown");
    return;
  }
  // Both forms have to change together: with the old text left in place, the next SelectEntries
  // would move the dropdown back to the earlier entry.
  PerformanceLevelString = change->shownText();
  PerformanceLevelNormalized = HelperUtilities::NormalizePerformanceLevel(change->value);
}

void OptionsController::LanguageDropdownValueChanged(Dropdown* change) {
  if (!change) {
    Log::Warning("OptionsController.LanguageDropdownValueChanged found null Dropdown");
    return;
  }
  // One shown name can stand for several codes, which are set in list order. With no match, the
  // language and the texts stay as they are.
  const std::vector<std::string> chosen = settings::LanguagesChosenBy(change->shownText(), I18n::Languages());
  for (const std::string& code : chosen) I18n::SetLanguage(code);
  if (!chosen.empty()) UpdateText();
}

// Connects each dropdown to its handler and to its row in the explanation line. Dropdowns the
// scene lacks are passed over.
void OptionsController::BindDropdowns() {
  const auto bind = [this](const Handle<Dropdown>& handle, Handler handler) {
    Dropdown* d = handle.get();
    if (!d) return;
    // Finds the row by comparing the handle's address with this object's members, so bind must be
    // given the member itself; a copy of the handle would match no row.
    const auto at = std::find_if(kRowDropdowns.begin(), kRowDropdowns.end(),
                                 [this, &handle](auto member) { return &(this->*member) == &handle; });
    const int row = static_cast<int>(at - kRowDropdowns.begin());
    // The listener keeps a copy of the handle and resolves it at each call, so a dropdown that is
    // gone reaches the handler as null and meets its check. The int argument is ignored: handlers
    // read the dropdown's own value, which must already be the new one.
    d->onValueChanged.Add(
        [this, handle, handler, row](int) {
          (this->*handler)(handle.get());
          explained_.Pressed(row);
        },
        this);
  };
  for (const BoolRow& r : kBoolRows) bind(this->*r.dropdown, r.handler);
  bind(PeformaceLevelDropDown, &C::PerformaceDropdownValueChanged);
  bind(LanguageDropDown, &C::LanguageDropdownValueChanged);
}

void OptionsController::SaveSettings() {
  settings::WriteSettingsBeforeQuality(*this);
  // Written even when the normalized level is an odd one, as this is the shown text and not the
  // level itself.
  settings::WriteString(settings::kPerformanceLevelString, PerformanceLevelString);
  // An odd stored level stays as it was (see Options::ChangeSettings); choosing an entry
  // replaces it. The level reaches the renderer only when it changes: its expensive changes
  // are not something to redo sixty times a second.
  const int quality = HelperUtilities::QualityLevelOf(PerformanceLevelNormalized);
  if (quality >= 0) {
    settings::WriteString(settings::kPerformanceLevel, PerformanceLevelNormalized);
    // Staying on one level for 600 frames writes it 600 times but applies it once at most.
    if (quality != appliedQuality_) {
      settings::ApplyQualityLevel(quality, true);
      appliedQuality_ = quality;
    }
  }
  // Takes the language from I18n rather than from a field, so a choice in the language dropdown is
  // stored here without its handler writing anything.
  settings::WriteSettingsAfterQuality(*this, I18n::CurrentLanguage());
  Prefs::Save();
}

// Changes texts only, not which entry is selected; that is left to SelectEntries.
void OptionsController::UpdateText() {
  thisLanguageManager = I18n::CurrentLanguage();
  for (const BoolRow& r : kBoolRows) {
    Show(this->*r.label, r.captionKey);
    Relabel((this->*r.dropdown).get(), r.entryKeys);
  }
  Show(PeformaceLevelLabel, kQualityCaptionKey);
  Relabel(PeformaceLevelDropDown.get(), kQualityEntryKeys);
  // Only the caption is translated; the language dropdown keeps the scene's entries, which
  // SelectEntries looks up by name.
  Show(LanguageLabel, kLanguageCaptionKey);
  // Has to follow the relabelling: a closed dropdown shows a copy of its entry's text and would
  // otherwise stay in the previous language.
  for (const BoolRow& r : kBoolRows)
    if (Dropdown* d = (this->*r.dropdown).get()) d->RefreshShownValue();
  if (Dropdown* d = PeformaceLevelDropDown.get()) d->RefreshShownValue();
  if (Dropdown* d = LanguageDropDown.get()) d->RefreshShownValue();
}

void OptionsController::BackToMenu() { world().scenes().LoadScene("Menu3d"); }

}  // namespace fp
