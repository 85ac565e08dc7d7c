/*
 * Keeps one in-memory list of achievements, with flags and counters beside it, in step with the
 * preference store. The list is filled from a fixed table, then the stored states are loaded over
 * it and the points summed, in that order. Earning finds a row by the start of its title, marks
 * it, sums the points again and writes the registry back. Two tables of key and pointer pairs
 * drive saving, loading, deleting and resetting, so a flag or counter is stored only if it has an
 * entry there.
 */
#include "game/progress/achievement_status.h"

#include <array>

#include "game/train/achievement_ids.h"
#include "platform/prefs/prefs.h"

namespace fp {

namespace {

// The fixed text and points of one row. The title comes from kAchievementKeys at the same index,
// so both tables must keep the same order.
struct Row {
  std::string_view description;
  int32_t points;
};

// The achievements by id, in the order the list shows them. Descriptions keep their trailing
// blanks.
constexpr std::array<Row, kAchievementCount> kRows = {{
    {"在车站让乘客下车          ", 10},                 // 1
    {"在每个车站让乘客下车                  ", 10},     // 2
    {"用任何列车完成1条轨道", 10},                      // 3
    {"让地铁停靠10个车站             ", 10},            // 4
    {"每辆柴油列车完成1条轨道      ", 25},              // 5
    {"每辆电动列车完成1条轨道        ", 25},            // 6
    {"用每辆蒸汽火车完成1条轨道   ", 25},               // 7
    {"在自定义中运用50个模块                  ", 10},   // 8
    {"为这3个轨道建一个自定义环境            ", 25},    // 9
    {"驱动完整的轨道                       ", 10},      // 10
    {"完成3个轨道                              ", 10},  // 11
    {"创建20棵树木                          ", 10},     // 12
    {"创建5个车站                             ", 10},   // 13
    {"解耦火车    ", 5},                                // 14
    {"耦合列车       ", 5},                             // 15
    {"尝试4种天气变化               ", 5},              // 16
    {"8个场景，4个天气变化   ", 10},                    // 17
    {"坐在20个车厢内       ", 10},                      // 18
    {"坐在所有车厢里       ", 25},                      // 19
    {"打开蒸汽机的火箱   ", 5},                         // 20
    {"驾驶10台蒸汽机        ", 10},                     // 21
    {"玩小孩模式    ", 5},                              // 22
    {"驾驶7个火车         ", 10},                       // 23
    {"摧毁火车   ", 5},                                 // 24
    {"10台蒸汽机相撞  ", 10},                           // 25
    {"柴油发动机坠毁  ", 10},                           // 26
    {"撞毁10个电动引擎  ", 10},                         // 27
    {"10列客运列车相撞  ", 10},                         // 28
    {"10列火车相撞      ", 10},                         // 29
    {"摧毁火车    ", 25},                               // 30
    {"25列火车          ", 25},                         // 31
    {"完成沙漠轨道         ", 10},                      // 32
    {"完成南英格兰轨道             ", 10},              // 33
    {"驾驶所有美国中西部轨道          ", 10},           // 34
    {"驾驶所有火车                      ", 10},         // 35
    {"完成大都市轨道                ", 10},             // 36
    {"全速行驶                            ", 10},       // 37
    {"驾驶全印度轨道           ", 10},                  // 38
    {"完整的地铁轨道            ", 10},                 // 39
    {"驾驶完成机场轨道          ", 10},                 // 40
    {"驾驶完整的儿童轨道    ", 10},                     // 41
    {"完成所有的轨道               ", 25},              // 42
    {"连续玩5天                 ", 5},                  // 43
    {"连续玩10天                 ", 10},                // 44
    {"连续玩30天                 ", 25},                // 45
    {"查看更多的游戏               ", 5},               // 46
    {"驾驶全日本轨道           ", 10},                  // 47
    {"涂鸦艺术               ", 10},                    // 48
}};

// A stored flag: its key and the member it mirrors.
struct FlagKey {
  std::string_view key;
  bool* flag;
};

// Flags in the order they are saved.
const std::array<FlagKey, 23>& SavedFlags() {
  using A = AchievementStatus;
  // The size must equal the number of entries: a spare slot would hold a null flag pointer, which
  // SaveAchievements dereferences.
  static const std::array<FlagKey, 23> flags = {{
      {"PassengerFarmLand", &A::PassengerFarmLand},
      {"PassengerMountainTrail", &A::PassengerMountainTrail},
      {"PassengerAirportRun", &A::PassengerAirportRun},
      {"PassengerCity", &A::PassengerCity},
      {"PassengerDesert", &A::PassengerDesert},
      {"PassengerEnglishCountry", &A::PassengerEnglishCountry},
      {"PassengerIndianScene", &A::PassengerIndianScene},
      {"PassengerMetro", &A::PassengerMetro},
      {"PassengerSubway", &A::PassengerSubway},
      {"CustomManTrack1", &A::Track1},
      {"CustomManTrack2", &A::Track2},
      {"CustomManTrack3", &A::Track3},
      {"DriveTrack1", &A::DriveTrack1},
      {"DriveTrack2", &A::DriveTrack2},
      {"DriveTrack3", &A::DriveTrack3},
      {"WeatherFarmLand", &A::WeatherFarmLand},
      {"WeatherMountainTrail", &A::WeatherMountainTrail},
      {"WeatherDesert", &A::WeatherDesert},
      {"WeatherAirportRun", &A::WeatherAirportRun},
      {"WeatherCity", &A::WeatherCity},
      {"WeatherEnglishCountry", &A::WeatherEnglishCountry},
      {"WeatherIndianScene", &A::WeatherIndianScene},
      {"WeatherMetro", &A::WeatherMetro},
  }};
  return flags;
}

// A stored counter; `zeroWhenMissing` says whether a missing key resets it on load.
struct CounterKey {
  std::string_view key;
  int32_t* value;
  bool zeroWhenMissing;
};

// Counters in the order they are saved.
const std::array<CounterKey, 7>& SavedCounters() {
  using A = AchievementStatus;
  static const std::array<CounterKey, 7> counters = {{
      {"DriverMode", &A::DriverMode, false},
      {"BackCoupleCount", &A::BackCoupleCount, false},
      {"FireBoxCount", &A::FireBoxCount, false},
      {"PassengerCrashCount", &A::PassengerCrashCount, false},
      {"FreightCrashCount", &A::FreightCrashCount, false},
      {"SubwayStationCount", &A::SubwayStationCount, true},
      {"GraffitiCount", &A::GraffitiCount, true},
  }};
  return counters;
}

// The reported key of a row is its title followed by "Reported". Built once per row: the
// registry is saved every frame by some callers, so no string is made in the hot path.
std::vector<std::string>& ReportedKeys() {
  static std::vector<std::string> keys;
  return keys;
}

// Returns the index of the first title that begins with name, or -1. Because this is a prefix
// match, a title that also begins a longer one must come before it in the table, or the longer one
// answers for it. An empty name matches row 0 of a filled list.
int FirstRowStartingWith(std::string_view name) {
  const auto& list = AchievementStatus::AchievementList;
  for (size_t i = 0; i < list.size(); ++i)
    if (std::string_view(list[i].AchievementTitle).starts_with(name)) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Can be called again: both lists are cleared first, so rows do not double and each reported key
// keeps the index of its row.
void AchievementStatus::InitiateAchievements() {
  AchievementList.clear();
  AchievementList.reserve(kRows.size());
  auto& reported = ReportedKeys();
  reported.clear();
  for (size_t i = 0; i < kRows.size(); ++i) {
    const std::string title(kAchievementKeys[i].title);
    AchievementList.emplace_back(title, std::string(kRows[i].description), kRows[i].points, false);
    reported.push_back(title + "Reported");
  }
  // Loading walks the list, so it must follow the fill; the total counts rows already marked
  // earned, so it must follow the loading.
  LoadAchievements();
  CalculateTotalPoints();
  Initiated = true;
}

void AchievementStatus::EarnAchievements(std::string_view name) {
  EnsureInitiated();
  const int row = FirstRowStartingWith(name);
  // A row earned before is left alone, so its announcement is not queued a second time.
  if (row >= 0 && !AchievementList[static_cast<size_t>(row)].Earned) {
    Achievement& a = AchievementList[static_cast<size_t>(row)];
    a.Earned = true;
    a.Reported = false;
    CalculateTotalPoints();
  }
  // Runs even when no row matched or changed, which also stores flags and counters altered since
  // the last save.
  SaveAchievements();
}

void AchievementStatus::EarnAchievements(AchievementId id) { EarnAchievements(AchievementTitle(id)); }

bool AchievementStatus::isAchievementEarned(AchievementId id) { return isAchievementEarned(AchievementTitle(id)); }

// Needs the exact key, unlike the title lookups. The pointer leads to the static member itself, so
// a write through it counts at once and reaches the store at the next save.
bool* AchievementStatus::FlagNamed(std::string_view key) {
  for (const FlagKey& f : SavedFlags())
    if (f.key == key) return f.flag;
  return nullptr;
}

bool AchievementStatus::isAchievementEarned(std::string_view name) {
  EnsureInitiated();
  const int row = FirstRowStartingWith(name);
  return row >= 0 && AchievementList[static_cast<size_t>(row)].Earned;
}

// Starts from zero, so repeated calls do not add up. With only rows 1, 5 and 14 earned it gives 10
// + 25 + 5 = 40.
int64_t AchievementStatus::CalculateTotalPoints() {
  TotalPoints = 0;
  for (const Achievement& a : AchievementList)
    if (a.Earned) TotalPoints += a.AchievementValue;
  return TotalPoints;
}

// Call it only once the registry is loaded: counters are written as they stand in memory, so zeros
// from before loading would replace the stored counts.
void AchievementStatus::SaveAchievements() {
  const auto& reported = ReportedKeys();
  for (size_t i = 0; i < AchievementList.size(); ++i) {
    const Achievement& a = AchievementList[i];
    Prefs::SetBool(a.AchievementTitle, a.Earned);
    if (i < reported.size()) Prefs::SetBool(reported[i], a.Reported);
  }
  // Unset flags are skipped on purpose: a stored "False" would switch the flag on at the next
  // load, which looks only for the key.
  for (const FlagKey& f : SavedFlags())
    if (*f.flag) Prefs::SetString(f.key, "True");
  for (const CounterKey& c : SavedCounters()) Prefs::SetInt(c.key, *c.value);
}

void AchievementStatus::LoadAchievements() {
  const auto& reported = ReportedKeys();
  for (size_t i = 0; i < AchievementList.size(); ++i) {
    Achievement& a = AchievementList[i];
    if (Prefs::GetString(a.AchievementTitle) == "True") a.Earned = true;
    // A stored "False" means earned but not yet announced, so the announcement stays pending
    // across a restart.
    if (i < reported.size() && Prefs::GetString(reported[i]) == "False") a.Reported = false;
  }
  // Presence is what counts for flags: whatever value the key holds, it sets the flag.
  for (const FlagKey& f : SavedFlags())
    if (Prefs::HasKey(f.key)) *f.flag = true;
  for (const CounterKey& c : SavedCounters()) {
    if (Prefs::HasKey(c.key))
      *c.value = Prefs::GetInt(c.key);
    else if (c.zeroWhenMissing)
      *c.value = 0;
  }
}

// Reads the members without building the registry, so flags from earlier sessions count only after
// it has been loaded.
bool AchievementStatus::isPassengerRodeo() {
  return PassengerFarmLand && PassengerMountainTrail && PassengerAirportRun && PassengerCity && PassengerDesert &&
         PassengerEnglishCountry && PassengerIndianScene && PassengerMetro && PassengerSubway;
}

bool AchievementStatus::isWeatherMaster() {
  return WeatherFarmLand && WeatherMountainTrail && WeatherAirportRun && WeatherCity && WeatherDesert &&
         WeatherEnglishCountry && WeatherIndianScene && WeatherMetro;
}

// The store is emptied before the rebuild because InitiateAchievements reads it; in the opposite
// order the old earned states would come back.
void AchievementStatus::DeleteAllAchievments() {
  Prefs::DeleteAll();
  InitiateAchievements();
  const auto& reported = ReportedKeys();
  for (size_t i = 0; i < AchievementList.size(); ++i) {
    Prefs::DeleteKey(AchievementList[i].AchievementTitle);
    if (i < reported.size()) Prefs::DeleteKey(reported[i]);
  }
  for (const FlagKey& f : SavedFlags()) Prefs::DeleteKey(f.key);
  for (const CounterKey& c : SavedCounters()) Prefs::DeleteKey(c.key);
}

// Leaves the store untouched, so the next EnsureInitiated reads the saved progress back.
void AchievementStatus::ResetInMemoryState() {
  Initiated = false;
  TotalPoints = 0;
  AchievementList.clear();
  // These four and SubwayStationCounted are not stored and so have no table entry; they must be
  // cleared by name.
  Night = NightRain = Day = DayRain = false;
  for (const FlagKey& f : SavedFlags()) *f.flag = false;
  for (const CounterKey& c : SavedCounters()) *c.value = 0;
  SubwayStationCounted = false;
}

// Sums the constant table instead of the list, so it works before the registry is built. The 48
// rows add up to 575.
int64_t AchievementStatus::MaximumPoints() {
  int64_t sum = 0;
  for (const Row& r : kRows) sum += r.points;
  return sum;
}

}  // namespace fp
