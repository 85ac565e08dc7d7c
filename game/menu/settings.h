// The player's settings: their keys and the rules that turn a stored value (or none) into the
// value a scene obeys. Every reader goes through these so that defaults live in one place.
// The settings screens also find here how they write, how they reach the renderer's quality
// level and how they name languages.
//
// Sections: keys · reading · writing · quality · languages · rows and their explanations
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/i18n/i18n.h"

namespace fp::settings {

// ---------------------------------------------------------------------------------------------
// Keys of the preference store.
inline constexpr std::string_view kCrashesEnabled = "CrashesEnabled";
inline constexpr std::string_view kLeaderboards = "Leaderboards";
inline constexpr std::string_view kStartStopped = "StartStopped";
inline constexpr std::string_view kPerformanceLevel = "PerformanceLevel";
inline constexpr std::string_view kPerformanceLevelString = "PerformanceLevelString";
inline constexpr std::string_view kRealSpeed = "RealSpeed";
inline constexpr std::string_view kOppositeTrain = "OppositeTrain";
inline constexpr std::string_view kMetric = "Metric";
inline constexpr std::string_view kSlider = "Slider";
inline constexpr std::string_view kLang = "Lang";
inline constexpr std::string_view kNewInterface = "NewInterface";
inline constexpr std::string_view kNight = "Night";
inline constexpr std::string_view kRain = "Rain";
// "True" lets the advertising card show between scenes; a desktop player sees none unless asked.
inline constexpr std::string_view kShowInterstitials = "ShowInterstitials";
inline constexpr std::string_view kRenderScale = "RenderScale";

// ---------------------------------------------------------------------------------------------
// Reading.

// Derailments are on unless the key holds "False".
bool CrashesEnabled();
// Leaderboards are enabled unless the key holds "False".
bool LeaderboardsEnabled();
// The train starts stopped only when the key holds "True".
bool StartStopped();
// The settings screens show real top speeds unless the key holds "False".
bool RealSpeed();
// The train runs at real top speeds only when the key holds "True" (absent caps them too; the
// menu writes "True" at first start, so a player never meets the capped default by accident).
bool RealSpeedStrict();
// Opposing trains run only when the key holds "True".
bool OppositeTrain();
// Metric units unless the key holds something other than "True" (absent means metric).
bool Metric();
// The speed slider is shown unless the key holds "False".
bool SliderShown();
// The settings screens show the slider when the key holds "True" or is absent (as driving does).
bool SliderChosen();
// The new interface unless the key holds an int other than 1.
bool NewInterface();
// The stored performance level, or the fallback when absent.
std::string PerformanceLevel(std::string_view fallback);
// The stored quality entry text of the dropdown screen, or the fallback when absent.
std::string PerformanceLevelString(std::string_view fallback);

// ---------------------------------------------------------------------------------------------
// Writing. The dropdown screen writes every key every frame; writing only what differs keeps
// those frames from turning into disk writes while the store ends up the same.

// Stores a string unless the key already holds exactly that string.
void WriteString(std::string_view key, std::string_view value);
// Stores "True" or "False" the same way.
void WriteBool(std::string_view key, bool value);
// Stores an int unless the key already holds exactly that int.
void WriteInt(std::string_view key, std::int32_t value);

// ---------------------------------------------------------------------------------------------
// Quality. The screens apply a level through here so that tests can watch it and so that the
// renderer's call can change without touching the screens.

// Receives an engine quality level (0..4) and whether its expensive changes apply at once.
using QualityApplier = std::function<void(int level, bool applyExpensiveChanges)>;
// Hands the level to the current applier (the renderer's quality settings by default).
void ApplyQualityLevel(int level, bool applyExpensiveChanges);
// Replaces the applier; an empty one goes back to the renderer's.
void SetQualityApplier(QualityApplier applier);

// The stored "RenderScale" ("Auto", "100", "85", "75", "60", "50"), "Auto" when absent or not
// one of them.
std::string RenderScale();
// Hands the stored scale to the renderer. Without one a player gets Auto, while runs that make
// pictures or replay a recording (fullSizeByDefault) draw at full size, so that they come out the
// same on every machine. A stored value that is none of the six is said once and read as Auto.
void ApplyRenderScale(bool fullSizeByDefault);

// ---------------------------------------------------------------------------------------------
// Languages.

// How the two settings screens name a language.
struct LanguageNames {
  std::string_view Code;            // the localisation code
  std::string_view ButtonScreen;    // on the button screen
  std::string_view DropdownScreen;  // on the dropdown screen
};
// The languages the screens know by name.
const std::array<LanguageNames, 9>& LanguageNameTable();
// The button screen's name for a code; an unknown code is shown as itself.
std::string ButtonScreenLanguageName(std::string_view code);
// The dropdown screen's name for a code; an unknown code is shown as itself.
std::string DropdownLanguageName(std::string_view code);
// The dropdown screen's spelling of Russian, with a Latin capital P.
inline constexpr std::string_view kRussianEntry = "P\u0443\u0441\u0441\u043a\u0438\u0439";
// UTF-8 texts equal when letters of the scripts our languages use are folded to lower case.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);
// The codes, in the list's order, that a language dropdown entry chooses: every language whose
// native name matches the text ignoring case, and "ru" for the exact Latin-P spelling.
std::vector<std::string> LanguagesChosenBy(std::string_view entryText, const std::vector<Language>& languages);

// Reads the settings both settings screens show into a screen's fields of the same names
// (the quality level differs between the screens and is read by each).
template <class Screen>
void ReadScreenSettings(Screen& screen) {
  screen.Leaderboards = LeaderboardsEnabled();
  screen.StartStopped = StartStopped();
  screen.RealSpeed = RealSpeed();
  if (!CrashesEnabled()) screen.CrashesEnabled = false;  // otherwise the screen's own start value
  screen.OppositeTrain = OppositeTrain();
  screen.Metric = Metric();
  screen.SliderEnabled = SliderChosen();
  screen.NewInterface = NewInterface();
}

// The settings screens write in a fixed order around the quality level: these before it...
template <class Screen>
void WriteSettingsBeforeQuality(const Screen& screen) {
  WriteBool(kCrashesEnabled, screen.CrashesEnabled);
  WriteBool(kLeaderboards, screen.Leaderboards);
  WriteBool(kStartStopped, screen.StartStopped);
}

// ...and these after it, with the language the game is in now.
template <class Screen>
void WriteSettingsAfterQuality(const Screen& screen, const std::string& language) {
  WriteBool(kRealSpeed, screen.RealSpeed);
  WriteBool(kOppositeTrain, screen.OppositeTrain);
  WriteBool(kMetric, screen.Metric);
  WriteBool(kSlider, screen.SliderEnabled);
  WriteString(kLang, language);
  WriteInt(kNewInterface, screen.NewInterface ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Rows. Both settings screens stand their settings in this order; each row has a caption saying
// what it sets and, under the grid, a line saying what its chosen value does in a drive.
enum class Row {
  Quality,
  Units,
  SpeedControl,
  Start,
  Derailments,
  OppositeTrains,
  TopSpeed,
  Interface,
  Language,
  Leaderboards
};
inline constexpr int kRowCount = 10;

// The text key of a row's caption.
std::string_view RowCaptionKey(Row row);
// The text key of the line explaining a quality level; a level not known reads as very low, as
// the button screen shows it.
std::string_view QualityExplanationKey(std::string_view level);

// The text key of the line explaining the value a screen holds for a row, with the quality level
// the screen shows (the screens keep it in fields of different names).
template <class Screen>
std::string_view ExplanationKey(Row row, const Screen& screen, std::string_view level) {
  const auto pick = [](bool on, std::string_view onKey, std::string_view offKey) { return on ? onKey : offKey; };
  switch (row) {
    case Row::Quality:
      return QualityExplanationKey(level);
    case Row::Units:
      return pick(screen.Metric, "Options.AboutMetric", "Options.AboutImperial");
    case Row::SpeedControl:
      return pick(screen.SliderEnabled, "Options.AboutSlider", "Options.AboutButtons");
    case Row::Start:
      return pick(screen.StartStopped, "Options.AboutStartStopped", "Options.AboutStartMoving");
    case Row::Derailments:
      return pick(screen.CrashesEnabled, "Options.AboutDerailmentsOn", "Options.AboutDerailmentsOff");
    case Row::OppositeTrains:
      return pick(screen.OppositeTrain, "Options.AboutOppositeOn", "Options.AboutOppositeOff");
    case Row::TopSpeed:
      return pick(screen.RealSpeed, "Options.AboutRealSpeed", "Options.AboutFixedSpeed");
    case Row::Interface:
      return pick(screen.NewInterface, "Options.AboutNewInterface", "Options.AboutOldInterface");
    case Row::Language:
      return "Options.AboutLanguage";
    case Row::Leaderboards:
      return pick(screen.Leaderboards, "Options.AboutLeaderboardsOn", "Options.AboutLeaderboardsOff");
  }
  return {};
}

// Which row the line under the grid explains: the one last pressed, or the one the pointer or
// the pad's selection has newly come to. A pointer resting on a button does not take the line
// back from the pad, nor the pad from a press.
class ExplainedRow {
 public:
  // A row's control was pressed or its value changed.
  void Pressed(int row) { row_ = row; }
  // Once a frame: the row under the pointer and the row the pad has selected, -1 for none.
  void Follow(int hovered, int focused);
  Row row() const { return static_cast<Row>(row_); }

 private:
  int row_ = 0;  // the first row until the player points at another
  int hovered_ = -1;
  int focused_ = -1;
};

}  // namespace fp::settings
