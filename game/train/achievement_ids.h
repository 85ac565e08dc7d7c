// The achievements' stable ids and the titles they are shown and stored under. Code names an
// achievement by its id; the title is a stored key, so it never changes. Kept under the train
// because its rules are the lowest that earn one.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace fp {

// In the order the achievement list shows them.
enum class AchievementId {
  FirstPassengers,
  PassengerRodeo,
  FirstLap,
  SubwayStations,
  EveryDiesel,
  EveryElectric,
  EverySteam,
  Placer,
  AllTracksPlaced,
  CustomDriver,
  AllTracksDriven,
  Forest,
  Stations,
  Uncouple,
  BackCouple,
  Weather,
  WeatherMaster,
  TwentyCabs,
  EveryCab,
  FireLit,
  Fireman,
  KidsMode,
  ToyDriver,
  FirstCrash,
  SteamCrashes,
  DieselCrashes,
  ElectricCrashes,
  PassengerCrashes,
  FreightCrashes,
  AllCrashed,
  BackCoupleMaster,
  DesertLap,
  EnglishCountryLap,
  FarmLandLap,
  MetroLap,
  CityLap,
  MountainTrailLap,
  IndianSceneLap,
  SubwayLap,
  AirportRunLap,
  KidsSceneLap,
  AllLines,
  FiveDays,
  TenDays,
  ThirtyDays,
  MoreGames,
  JapanLap,
  Graffiti,
};

inline constexpr std::size_t kAchievementCount = 48;

// An id, its name in data files, and its title. Titles keep their trailing blanks.
struct AchievementKey {
  AchievementId id;
  std::string_view name;
  std::string_view title;
};

inline constexpr std::array<AchievementKey, kAchievementCount> kAchievementKeys{{
    {AchievementId::FirstPassengers, "FirstPassengers", "初学者 "},
    {AchievementId::PassengerRodeo, "PassengerRodeo", "乘客竞技   "},
    {AchievementId::FirstLap, "FirstLap", "完成      "},
    {AchievementId::SubwayStations, "SubwayStations", "地铁       "},
    {AchievementId::EveryDiesel, "EveryDiesel", "柴油机     "},
    {AchievementId::EveryElectric, "EveryElectric", "电机          "},
    {AchievementId::EverySteam, "EverySteam", "蒸汽爱好者  "},
    {AchievementId::Placer, "Placer", "定制器 "},
    {AchievementId::AllTracksPlaced, "AllTracksPlaced", "自定义 "},
    {AchievementId::CustomDriver, "CustomDriver", "定制司机 "},
    {AchievementId::AllTracksDriven, "AllTracksDriven", "定制达人 "},
    {AchievementId::Forest, "Forest", "森林看守    "},
    {AchievementId::Stations, "Stations", "车站     "},
    {AchievementId::Uncouple, "Uncouple", "耦合   "},
    {AchievementId::BackCouple, "BackCouple", "耦合器  "},
    {AchievementId::Weather, "Weather", "天气     "},
    {AchievementId::WeatherMaster, "WeatherMaster", "天气达人  "},
    {AchievementId::TwentyCabs, "TwentyCabs", "老乘客  "},
    {AchievementId::EveryCab, "EveryCab", "老司机   "},
    {AchievementId::FireLit, "FireLit", "火种  "},
    {AchievementId::Fireman, "Fireman", "蒸汽     "},
    {AchievementId::KidsMode, "KidsMode", "成就达人       "},
    {AchievementId::ToyDriver, "ToyDriver", "玩具达人    "},
    {AchievementId::FirstCrash, "FirstCrash", "撞击 "},
    {AchievementId::SteamCrashes, "SteamCrashes", "蒸汽大师 "},
    {AchievementId::DieselCrashes, "DieselCrashes", "柴油大师  "},
    {AchievementId::ElectricCrashes, "ElectricCrashes", "电动破碎机 "},
    {AchievementId::PassengerCrashes, "PassengerCrashes", "乘客破碎机  "},
    {AchievementId::FreightCrashes, "FreightCrashes", "货运破碎机"},
    // A title of our own: titles are keys, so it must differ from every other one.
    {AchievementId::AllCrashed, "AllCrashed", "毁灭者 "},
    {AchievementId::BackCoupleMaster, "BackCoupleMaster", "耦合大师      "},
    {AchievementId::DesertLap, "DesertLap", "沙漠   "},
    {AchievementId::EnglishCountryLap, "EnglishCountryLap", "茶叶  "},
    {AchievementId::FarmLandLap, "FarmLandLap", "农场    "},
    {AchievementId::MetroLap, "MetroLap", "大师    "},
    {AchievementId::CityLap, "CityLap", "城市   "},
    {AchievementId::MountainTrailLap, "MountainTrailLap", "峰峦迭送  "},
    {AchievementId::IndianSceneLap, "IndianSceneLap", "印度    "},
    {AchievementId::SubwayLap, "SubwayLap", "隧道      "},
    {AchievementId::AirportRunLap, "AirportRunLap", "飞机     "},
    {AchievementId::KidsSceneLap, "KidsSceneLap", "玩具   "},
    {AchievementId::AllLines, "AllLines", "火车      "},
    {AchievementId::FiveDays, "FiveDays", "重试    "},
    {AchievementId::TenDays, "TenDays", "熟悉   "},
    {AchievementId::ThirtyDays, "ThirtyDays", "达人       "},
    {AchievementId::MoreGames, "MoreGames", "#1 粉"},
    {AchievementId::JapanLap, "JapanLap", "日本    "},
    {AchievementId::Graffiti, "Graffiti", "涂鸦艺术   "},
}};

constexpr bool KeysInIdOrder() {
  for (std::size_t i = 0; i < kAchievementKeys.size(); ++i)
    if (kAchievementKeys[i].id != static_cast<AchievementId>(i)) return false;
  return true;
}
static_assert(KeysInIdOrder(), "the keys are looked up by id");

// The title an achievement is shown and stored under.
constexpr std::string_view AchievementTitle(AchievementId id) {
  return kAchievementKeys[static_cast<std::size_t>(id)].title;
}

// The achievement a data file names ("FirstLap"), or none.
constexpr std::optional<AchievementId> AchievementNamed(std::string_view name) {
  for (const AchievementKey& key : kAchievementKeys)
    if (key.name == name) return key.id;
  return std::nullopt;
}

}  // namespace fp
