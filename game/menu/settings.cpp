/*
 * Turns stored preferences into the values scenes obey, and writes them back only where they
 * differ. Readers share one strict string test, and its negated or plain use decides what an
 * absent key means. Quality levels pass through a replaceable function, while the render scale
 * goes to the renderer directly after validation. Language entries are matched by decoding UTF-8
 * and folding case, and small tables and a per-frame tracker serve the explained rows.
 */
#include "game/menu/settings.h"

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_scale.h"
#include "platform/render/render_settings.h"

namespace fp::settings {

namespace {

// True only for a stored string equal to the value. An absent key or an entry of another type
// fails, so !Holds(key, "False") defaults to on and Holds(key, "True") defaults to off.
bool Holds(std::string_view key, std::string_view value) {
  return Prefs::HasKey(key) && Prefs::Current().TypeOf(key) == PrefType::String && Prefs::GetString(key) == value;
}

// The renderer's quality settings have no separate expensive step yet: a level takes effect
// whole on the next frame, which is what both kinds of caller want today.
void RendererApplier(int level, bool /*applyExpensiveChanges*/) { QualitySettings::SetQualityLevel(level); }

QualityApplier& Applier() {
  // Being local, the applier is constructed on first use, so a caller running during static
  // initialisation still finds it ready.
  static QualityApplier applier = RendererApplier;
  return applier;
}

constexpr std::array<LanguageNames, 9> kLanguageNames = {{
    {"en", "English", "English"},
    {"de", "Deutsch", "Deutsch"},
    {"pl", "Polski", "Polski"},
    {"fr", "Fran\u00e7ais", "Fran\u00e7ais"},
    {"es", "Espa\u00f1ol", "Espa\u00f1ol"},
    {"it", "Italiano", "Italiano"},
    {"pt", "Portugu\u00eas", "Portugu\u00eas"},
    {"ru", kRussianEntry, kRussianEntry},
    {"zh", "\u4e2d\u6587", "\u4e2d\u6587"},
}};

const LanguageNames* NamesOf(std::string_view code) {
  for (const LanguageNames& n : kLanguageNames)
    if (n.Code == code) return &n;
  return nullptr;
}

// One code point from UTF-8; a byte that starts no valid sequence stands for itself (offset so
// that it cannot equal a real letter), so odd text compares byte for byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  // The caller must pass i below s.size(), since the first byte is read unchecked; the cast keeps
  // bytes from 0x80 up from turning negative.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0x110000 + b0;
  }
  for (int k = 1; k <= extra; ++k) {
    const size_t at = i + static_cast<size_t>(k);
    if (at >= s.size() || (byte(at) & 0xC0) != 0x80) {
      // A truncated or broken sequence consumes only its first byte, so decoding resumes at the
      // very next one and i still advances on every call.
      ++i;
      return 0x110000 + b0;
    }
    // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and (3 << 6) | 0x29 is
    // 0xE9, "é".
    cp = (cp << 6) | (byte(at) & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// Lower case for Latin (with Latin-1 and Extended-A), Greek and Cyrillic capitals.
char32_t FoldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  // 0xD7 is the multiplication sign, which sits among the capitals and has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  // Capitals and small letters alternate here with the capital on the even code, as 0x100 to
  // 0x101; in the next ranges it is on the odd one, as 0x141 to 0x142.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 0) ? c + 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  // These Cyrillic capitals lie 80 below their small letters, not 32: 0x401 becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

}  // namespace

bool CrashesEnabled() { return !Holds(kCrashesEnabled, "False"); }
bool LeaderboardsEnabled() { return !Holds(kLeaderboards, "False"); }
bool StartStopped() { return Holds(kStartStopped, "True"); }
bool RealSpeed() { return !Holds(kRealSpeed, "False"); }
bool RealSpeedStrict() { return Holds(kRealSpeed, "True"); }
bool OppositeTrain() { return Holds(kOppositeTrain, "True"); }
// Unlike the "unless False" readers, a present key with any other text or type gives false here.
bool Metric() { return !Prefs::HasKey(kMetric) || Holds(kMetric, "True"); }
bool SliderShown() { return !Holds(kSlider, "False"); }
// Differs from SliderShown() for a present value that is neither "True" nor "False": that one says
// shown, this one says not chosen.
bool SliderChosen() { return !Prefs::HasKey(kSlider) || Holds(kSlider, "True"); }
bool NewInterface() { return !Prefs::HasKey(kNewInterface) || Prefs::GetInt(kNewInterface) == 1; }
std::string PerformanceLevel(std::string_view fallback) {
  return Prefs::HasKey(kPerformanceLevel) ? Prefs::GetString(kPerformanceLevel) : std::string(fallback);
}
std::string PerformanceLevelString(std::string_view fallback) {
  return Prefs::HasKey(kPerformanceLevelString) ? Prefs::GetString(kPerformanceLevelString) : std::string(fallback);
}

void WriteString(std::string_view key, std::string_view value) {
  if (Holds(key, value)) return;
  Prefs::SetString(key, value);
}
void WriteBool(std::string_view key, bool value) { WriteString(key, value ? "True" : "False"); }
void WriteInt(std::string_view key, std::int32_t value) {
  // The type is compared too, so an entry of another type is replaced even if it would read as the
  // same number.
  if (Prefs::Current().TypeOf(key) == PrefType::Int && Prefs::GetInt(key) == value) return;
  Prefs::SetInt(key, value);
}

void ApplyQualityLevel(int level, bool applyExpensiveChanges) { Applier()(level, applyExpensiveChanges); }
void SetQualityApplier(QualityApplier applier) { Applier() = applier ? std::move(applier) : RendererApplier; }

std::string RenderScale() {
  const bool known = Prefs::HasKey(kRenderScale) && Prefs::Current().TypeOf(kRenderScale) == PrefType::String &&
                     ParseRenderScale(Prefs::GetString(kRenderScale));
  return known ? Prefs::GetString(kRenderScale) : std::string(kRenderScaleValues[0]);
}

void ApplyRenderScale(bool fullSizeByDefault) {
  if (!Prefs::HasKey(kRenderScale)) {
    RenderScaleSettings::Set(fullSizeByDefault ? RenderScaleSetting{false, kMaxRenderScale, false}
                                               : RenderScaleSetting{});
    return;
  }
  const std::string value = RenderScale();
  // RenderScale() has already replaced an unusable value by "Auto", so a difference from the raw
  // text reveals it; the type test covers entries that are not strings.
  if (value != Prefs::GetString(kRenderScale) || Prefs::Current().TypeOf(kRenderScale) != PrefType::String)
    Log::Warning("the stored RenderScale is not one of Auto, 100, 85, 75, 60, 50; drawing with Auto");
  // Dereferencing relies on RenderScale() returning either text that has parsed or the table's
  // first entry.
  RenderScaleSettings::Set(*ParseRenderScale(value));
}

const std::array<LanguageNames, 9>& LanguageNameTable() { return kLanguageNames; }

std::string ButtonScreenLanguageName(std::string_view code) {
  const LanguageNames* n = NamesOf(code);
  return std::string(n ? n->ButtonScreen : code);
}
std::string DropdownLanguageName(std::string_view code) {
  const LanguageNames* n = NamesOf(code);
  return std::string(n ? n->DropdownScreen : code);
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size())
    if (FoldCase(NextCodePoint(a, i)) != FoldCase(NextCodePoint(b, j))) return false;
  // Both texts must be used up, otherwise a mere prefix such as "Deut" would match "Deutsch".
  return i == a.size() && j == b.size();
}

std::vector<std::string> LanguagesChosenBy(std::string_view entryText, const std::vector<Language>& languages) {
  std::vector<std::string> chosen;
  // Folding keeps Latin P (0x50) and Cyrillic Р (0x420) apart, so the mixed spelling needs its own
  // exact test. Every match is collected, and the result is empty when nothing fits.
  for (const Language& l : languages)
    if (SameTextIgnoringCase(l.NativeName, entryText) || (entryText == kRussianEntry && l.Code == "ru"))
      chosen.push_back(l.Code);
  return chosen;
}

std::string_view RowCaptionKey(Row row) {
  // The row's number is the index, unchecked, so this order must follow the Row enum.
  static constexpr std::array<std::string_view, kRowCount> keys = {
      "Options.GraphicsQuality",  "Options.Units",          "Options.SpeedControl",  "Options.TrainStartOptions",
      "Options.TrainDerailments", "Options.OppositeTrains", "Options.TrainTopSpeed", "Options.GameInterface",
      "Options.Language",         "Options.Leaderboards"};
  return keys[static_cast<size_t>(row)];
}

std::string_view QualityExplanationKey(std::string_view level) {
  struct Level {
    std::string_view name;
    std::string_view key;
  };
  static constexpr std::array<Level, 4> levels = {{
      {"Low", "Options.AboutQualityLow"},
      {"Medium", "Options.AboutQualityMedium"},
      {"High", "Options.AboutQualityHigh"},
      {"Very High", "Options.AboutQualityVeryHigh"},
  }};
  for (const Level& l : levels)
    if (l.name == level) return l.key;
  return "Options.AboutQualityVeryLow";
}

// Only a change moves the line. With the pointer resting on row 2 and the pad moving to 5, row 5
// is explained and stays so in later frames. If both change in one frame, the pad wins because it
// is tested last.
void ExplainedRow::Follow(int hovered, int focused) {
  if (hovered != hovered_ && hovered >= 0 && hovered < kRowCount) row_ = hovered;
  if (focused != focused_ && focused >= 0 && focused < kRowCount) row_ = focused;
  // Stored even when -1, so leaving a row and coming back to it counts as a new arrival.
  hovered_ = hovered;
  focused_ = focused;
}

}  // namespace fp::settings
