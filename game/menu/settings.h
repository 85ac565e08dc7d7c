// The player's settings: their keys and the rules that turn a stored value (or none) into the
// value a scene obeys. Every reader goes through these so that defaults live in one place.
#pragma once

#include <string>
#include <string_view>

namespace fp::settings {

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
// The new interface unless the key holds an int other than 1.
bool NewInterface();
// The stored performance level, or the fallback when absent.
std::string PerformanceLevel(std::string_view fallback);

}  // namespace fp::settings
