/*
 * Runs a settings screen on which a change takes one path: a Change method alters a field or the
 * language, then ChangeSettings writes the settings, saves the store and redraws the labels
 * through UpdateText. Start fills the fields from the store before the first relabelling. Update
 * handles Escape, the selection colours and the explanation line each frame, and keeps one
 * controller poll pending at a time. The poll either calls the Change method of the selected
 * control or moves controlIndex, which the next Update turns into colours.
 */
#include "game/menu/options.h"

#include <array>
#include <string_view>

#include "game/menu/controls_screen.h"
#include "game/menu/helper_utilities.h"
#include "game/menu/settings.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

namespace fp {

namespace {

// The order the quality button steps through; a level not listed starts again at "Low".
constexpr std::array<std::string_view, 5> kQualityCycle = {"Low", "Medium", "High", "Very High", "Very Low"};

// Value texts of the quality button; any level not listed reads as very low.
struct QualityText {
  std::string_view level;
  std::string_view key;
};
constexpr std::array<QualityText, 4> kQualityTexts = {{
    {"Low", "Options.QualityLow"},
    {"Medium", "Options.QualityMedium"},
    {"High", "Options.QualityHigh"},
    {"Very High", "Options.QualityVeryHigh"},
}};
constexpr std::string_view kQualityOtherText = "Options.QualityVeryLow";

// Value texts of the on/off buttons.
struct BoolText {
  // Pointers to members rather than to values, so one constexpr table serves whichever Options
  // object is applied with this->*.
  Handle<Text> Options::*label;
  bool Options::*field;
  std::string_view onKey;
  std::string_view offKey;
};
constexpr std::array<BoolText, 8> kBoolTexts = {{
    {&Options::TextDerailments, &Options::CrashesEnabled, "Options.DerailmentOn", "Options.DerailmentOff"},
    {&Options::TextUnits, &Options::Metric, "Options.UnitsMetric", "Options.UnitsImperial"},
    {&Options::TextSpeed, &Options::SliderEnabled, "Options.SliderSpeed", "Options.ButtonSpeed"},
    {&Options::TextStart, &Options::StartStopped, "Options.StartStopped", "Options.StartRunning"},
    {&Options::TextOppositeTrain, &Options::OppositeTrain, "Options.OppositeEnabled", "Options.OppositeNotEnabled"},
    {&Options::TextRealSpeed, &Options::RealSpeed, "Options.RealSpeed", "Options.FixedSpeed"},
    {&Options::TextLeaderboards, &Options::Leaderboards, "Options.LeaderboardsEnabled", "Options.LeaderboardsDisabled"},
    {&Options::TextInterface, &Options::NewInterface, "Options.NewInterface", "Options.OldInterface"},
}};

// Every value label, for the warning about ones the scene left out.
struct LabelName {
  Handle<Text> Options::*label;
  std::string_view name;
};
// UpdateText does not read this table, so a label without a row here is still drawn but gives no
// warning when the scene lacks it.
constexpr std::array<LabelName, 10> kLabels = {{
    {&Options::TextQulity, "TextQulity"},
    {&Options::TextUnits, "TextUnits"},
    {&Options::TextSpeed, "TextSpeed"},
    {&Options::TextStart, "TextStart"},
    {&Options::TextDerailments, "TextDerailments"},
    {&Options::TextOppositeTrain, "TextOppositeTrain"},
    {&Options::TextRealSpeed, "TextRealSpeed"},
    {&Options::TextInterface, "TextInterface"},
    {&Options::TextLeaderboards, "TextLeaderboards"},
    {&Options::TextLanguage, "TextLanguage"},
}};

// An empty handle is skipped, so one label missing from the scene does not stop the others from
// getting their texts.
void Show(const Handle<Text>& label, const std::string& text) {
  if (Text* t = label.get()) t->text = text;
}

// Compares whole strings, capitals included: "Very High" finds its row, while "Very Low" matches
// none and falls through to kQualityOtherText.
std::string_view QualityTextKey(std::string_view level) {
  for (const QualityText& q : kQualityTexts)
    if (q.level == level) return q.key;
  return kQualityOtherText;
}

}  // namespace

void Options::Start() {
  for (const LabelName& l : kLabels)
    if (!(this->*l.label)) Log::Warning("Options found null " + std::string(l.name));

  // The fields have to be loaded before UpdateText, which picks its texts by their values.
  settings::ReadScreenSettings(*this);
  PerformanceLevel = settings::PerformanceLevel("Low");
  UpdateText();
}

void Options::Update() {
  // The controls panel over the screen takes every key while it is open.
  if (ControlsScreen* controls = Controls.get(); controls && controls->TakesKeys()) return;
  // Reached only while the controls panel is not taking keys, so an Escape meant for the panel
  // does not also leave this screen.
  if (Input::GetKeyDown(KeyCode::Escape)) BackToMenu();

  // The flag goes up before the coroutine starts and comes down when the poll is done; without it
  // every frame would start another poll and the selection would race.
  if (!ControllerWaiting) {
    ControllerWaiting = true;
    StartCoroutine(ControllerPollWait());
  }

  if (GameObject* target = CameraTarget.get()) transform()->LookAt(*target->transform());

  // Button i answers to controlIndex i + 1, so OptionsButtons must follow the Control enum:
  // kQuality, 1, is button 0. Colours are set anew each frame, which gives a button its normal
  // colour back once the selection moves on.
  for (size_t i = 0; i < OptionsButtons.size(); ++i)
    if (Button* button = OptionsButtons[i].get()) {
      button->walkedByScreen = true;
      button->focused = static_cast<int>(i) + 1 == controlIndex;
      if (Graphic* g = button->target())
        g->color = button->focused                              ? Color::grey()
                   : button->gameObject()->name == "ButtonExit" ? Color::white()
                                                                : DefaultColor;
    }

  // -1 means no row is hovered. Buttons past the setting rows are left out because they have no
  // value to explain.
  int hovered = -1;
  for (size_t i = 0; i < OptionsButtons.size() && i < settings::kRowCount; ++i)
    if (const Button* button = OptionsButtons[i].get(); button && button->isHovered()) hovered = static_cast<int>(i);
  // Controls count from 1 and rows from 0: kLanguage, 9, becomes row 8, and an empty selection, 0,
  // becomes -1.
  explained_.Follow(hovered, controlIndex - 1);
  ShowExplanation();
}

// The text depends on the row, the current values and the language, so it is looked up again each
// frame and after each relabelling.
void Options::ShowExplanation() {
  Show(TextExplanation, I18n::Text(settings::ExplanationKey(explained_.row(), *this, PerformanceLevel)));
}

Routine Options::ControllerPollWait() {
  // Waiting first limits a stick that stays tilted to about ten steps a second at most, instead of
  // one per frame.
  co_await WaitForSeconds(0.1f);
  ReadController();
  ControllerWaiting = false;
}

// Handles the press before the movement, so "Fire1" acts on the button that was highlighted during
// the wait even if the stick is tilted in the same poll.
void Options::ReadController() {
  if (Input::GetButton("Fire1")) {
    switch (controlIndex) {
      case kQuality:
        ChangePerformanceLevel();
        break;
      case kUnits:
        ChangeUnits();
        break;
      case kSpeedControl:
        ChangeSlider();
        break;
      case kStart:
        ChangeStart();
        break;
      case kDerailments:
        ChangeCrashes();
        break;
      case kOppositeTrains:
        ChangeOppositeTrain();
        break;
      case kTopSpeed:
        ChangeRealSpeed();
        break;
      case kInterface:
        ChangeInterface();
        break;
      case kLanguage:
        ChangeLanguage();
        break;
      case kLeaderboards:
        ChangeLeaderboards();
        break;
      case kBackToMenu:
        BackToMenu();
        break;
      case kControls:
        if (ControlsScreen* controls = Controls.get()) controls->Open();
        break;
      default:
        break;
    }
  }
  if (Input::GetButton("Fire7")) BackToMenu();

  // The two axes count in opposite directions: a positive "Vertical3" steps forward through the
  // controls, a positive "Vertical" steps back. Values from -0.5 to 0.5 move nothing.
  const float pad = Input::GetAxis("Vertical3");
  if (pad > 0.5f) ++controlIndex;
  if (pad < -0.5f) --controlIndex;
  const float stick = Input::GetAxis("Vertical");
  if (stick > 0.5f) --controlIndex;
  if (stick < -0.5f) ++controlIndex;
  // The selection is a ring from 0 to 12: a step forward from 12 gives 13 and so 0, a step back
  // from 0 gives -1 and so 12.
  if (controlIndex > kControlCount) controlIndex = kNothing;
  if (controlIndex < 0) controlIndex = kControlCount;
}

// The reference must be to one of this object's own fields, since ChangeSettings saves what *this
// holds.
void Options::Invert(bool& field) {
  field = !field;
  ChangeSettings();
}

void Options::ChangePerformanceLevel() {
  // Starting from the front makes an unlisted level become "Low". The remainder wraps the end:
  // "High" at 2 goes to 3, "Very High"; "Very Low" at 4 goes to 5 % 5 = 0, "Low".
  std::string_view next = kQualityCycle.front();
  for (size_t i = 0; i < kQualityCycle.size(); ++i)
    if (kQualityCycle[i] == PerformanceLevel) next = kQualityCycle[(i + 1) % kQualityCycle.size()];
  PerformanceLevel = std::string(next);
  ChangeSettings();
}

void Options::ChangeCrashes() { Invert(CrashesEnabled); }
void Options::ChangeUnits() { Invert(Metric); }
void Options::ChangeOppositeTrain() { Invert(OppositeTrain); }
void Options::ChangeSlider() { Invert(SliderEnabled); }
void Options::ChangeRealSpeed() { Invert(RealSpeed); }
void Options::ChangeStart() { Invert(StartStopped); }
void Options::ChangeLeaderboards() { Invert(Leaderboards); }
void Options::ChangeInterface() { Invert(NewInterface); }

void Options::ChangeLanguage() {
  ChangeSelectedLanguage();
  // Still saves and relabels when the language list is empty and the step above returned early.
  ChangeSettings();
}

void Options::ChangeSelectedLanguage() {
  const auto& languages = I18n::Languages();
  if (languages.empty()) return;
  ++LanguageIndex;
  // A scene value out of range starts the list again rather than reading past it.
  if (LanguageIndex >= static_cast<int>(languages.size()) || LanguageIndex < 0) LanguageIndex = 0;
  // The language must be current before ChangeSettings, which stores and relabels with
  // I18n::CurrentLanguage(). With four languages, an index of 3 became 4 above, out of range, and
  // so 0.
  I18n::SetLanguage(languages[static_cast<size_t>(LanguageIndex)].Code);
  ChangeSettings();
}

void Options::ChangeSettings() {
  settings::WriteSettingsBeforeQuality(*this);
  // An odd stored level is left as it was: writing it back would store a value no reader knows,
  // and there is no engine level to apply for it. Stepping the level replaces it.
  const int quality = HelperUtilities::QualityLevelOf(PerformanceLevel);
  if (quality >= 0) {
    settings::WriteString(settings::kPerformanceLevel, PerformanceLevel);
    settings::ApplyQualityLevel(quality, true);
  }
  settings::WriteSettingsAfterQuality(*this, I18n::CurrentLanguage());
  // Comes after all the writes so that one save covers them.
  Prefs::Save();
  UpdateText();
}

void Options::UpdateText() {
  // Refreshed first because the language button's label below is made from it.
  thisLanguageManager = I18n::CurrentLanguage();
  Show(TextQulity, I18n::Text(QualityTextKey(PerformanceLevel)));
  // The field's value picks the key, so a label names the state in force, not the one a press
  // would bring.
  for (const BoolText& b : kBoolTexts) Show(this->*b.label, I18n::Text(this->*b.field ? b.onKey : b.offKey));
  Show(TextLanguage, settings::ButtonScreenLanguageName(thisLanguageManager));
  for (size_t i = 0; i < RowCaptions.size() && i < settings::kRowCount; ++i)
    Show(RowCaptions[i], I18n::Text(settings::RowCaptionKey(static_cast<settings::Row>(i))));
  ShowExplanation();
}

void Options::BackToMenu() { world().scenes().LoadScene("Menu3d"); }

}  // namespace fp
