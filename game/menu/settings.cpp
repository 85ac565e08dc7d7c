#include "game/menu/settings.h"

#include "platform/prefs/prefs.h"

namespace fp::settings {

namespace {
bool Holds(std::string_view key, std::string_view value) { return Prefs::HasKey(key) && Prefs::GetString(key) == value; }
}  // namespace

bool CrashesEnabled() { return !Holds(kCrashesEnabled, "False"); }
bool LeaderboardsEnabled() { return !Holds(kLeaderboards, "False"); }
bool StartStopped() { return Holds(kStartStopped, "True"); }
bool RealSpeed() { return !Holds(kRealSpeed, "False"); }
bool RealSpeedStrict() { return Holds(kRealSpeed, "True"); }
bool OppositeTrain() { return Holds(kOppositeTrain, "True"); }
bool Metric() { return !Prefs::HasKey(kMetric) || Prefs::GetString(kMetric) == "True"; }
bool SliderShown() { return !Holds(kSlider, "False"); }
bool NewInterface() { return !Prefs::HasKey(kNewInterface) || Prefs::GetInt(kNewInterface) == 1; }
std::string PerformanceLevel(std::string_view fallback) {
  return Prefs::HasKey(kPerformanceLevel) ? Prefs::GetString(kPerformanceLevel) : std::string(fallback);
}

}  // namespace fp::settings
