// AchievementStatus: the process-wide registry of the game's 48 achievements, with the level
// flags and event counters from which compound achievements are decided, and their stored form.
//
// Built lazily on first use; every EarnAchievements call writes the whole registry to the
// preference store (in memory; the store's own Save() puts it on disk).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/train/achievement_ids.h"

namespace fp {

// One achievement: its title is also its identity and its preference key.
struct Achievement {
  std::string AchievementTitle;        // shown to the player; the lookup and storage key
  std::string AchievementDescription;  // shown under the title
  int32_t AchievementValue = 0;        // points
  std::string AchievementCategory;     // always empty
  bool Earned = false;
  bool Reported = true;  // false from earning until the pop-up has announced it

  // A row as the table gives it; category empty and reported.
  Achievement(std::string title, std::string description, int32_t points, bool earned)
      : AchievementTitle(std::move(title)),
        AchievementDescription(std::move(description)),
        AchievementValue(points),
        Earned(earned) {}
};

class AchievementStatus {
 public:
  static inline bool Initiated = false;                    // the list has been built and loaded
  static inline int64_t TotalPoints = 0;                   // points of the earned rows
  static inline std::vector<Achievement> AchievementList;  // the 48 rows in table order

  // Weather modes tried since the driving interface last started (not stored).
  static inline bool Night = false, NightRain = false, Day = false, DayRain = false;
  // More than 49 objects placed on custom track 0, 1, 2 ("CustomManTrack1".."3").
  static inline bool Track1 = false, Track2 = false, Track3 = false;
  // Custom track 0, 1, 2 driven in play mode ("DriveTrack1".."3").
  static inline bool DriveTrack1 = false, DriveTrack2 = false, DriveTrack3 = false;
  // A passenger was created at a station of that level (stored under its own name).
  static inline bool PassengerFarmLand = false, PassengerMountainTrail = false, PassengerAirportRun = false,
                     PassengerCity = false, PassengerDesert = false, PassengerEnglishCountry = false,
                     PassengerIndianScene = false, PassengerMetro = false, PassengerSubway = false;
  // All four weather modes tried during one visit of that level (stored under its own name).
  static inline bool WeatherFarmLand = false, WeatherMountainTrail = false, WeatherAirportRun = false,
                     WeatherCity = false, WeatherDesert = false, WeatherEnglishCountry = false,
                     WeatherIndianScene = false, WeatherMetro = false;
  static inline int32_t BackCoupleCount = 0;        // back couplings made
  static inline int32_t DriverMode = 0;             // times the inside-cab view was entered
  static inline int32_t FireBoxCount = 0;           // firebox doors opened from the cab
  static inline int32_t PassengerCrashCount = 0;    // crashes of passenger trains
  static inline int32_t FreightCrashCount = 0;      // crashes of other trains
  static inline int32_t SubwayStationCount = 0;     // subway stations served
  static inline bool SubwayStationCounted = false;  // the current subway stop is counted (not stored)
  static inline int32_t GraffitiCount = 0;          // times graffiti was switched on

  // Rebuilds the 48 rows from the store (unsaved earned states are dropped) and totals them.
  static void InitiateAchievements();
  // Earns the first row, in table order, whose title begins with name (if not yet earned),
  // then saves the registry in every case.
  static void EarnAchievements(std::string_view name);
  // True when the first row whose title begins with name is earned.
  static bool isAchievementEarned(std::string_view name);
  // The same by id: the row whose title the id stands for.
  static void EarnAchievements(AchievementId id);
  static bool isAchievementEarned(AchievementId id);
  // Sums the points of the earned rows into TotalPoints.
  static int64_t CalculateTotalPoints();
  // Writes every row, every set flag and every counter to the preference store.
  static void SaveAchievements();
  // Reads rows, flags and counters back (only InitiateAchievements calls it).
  static void LoadAchievements();
  // The flag stored under this key ("PassengerFarmLand", "WeatherCity"), or nullptr.
  static bool* FlagNamed(std::string_view key);
  // All nine passenger flags are set.
  static bool isPassengerRodeo();
  // All eight weather flags are set.
  static bool isWeatherMaster();
  // Erases every stored key (all progress and settings), rebuilds the list and deletes the
  // registry's own keys.
  static void DeleteAllAchievments();

  // Builds the registry when it is not built yet.
  static void EnsureInitiated() {
    if (!Initiated) InitiateAchievements();
  }
  // Points when every row is earned.
  static int64_t MaximumPoints();
  // Forgets everything held in memory, as at process start (tests start each case here).
  static void ResetInMemoryState();
};

}  // namespace fp
