// The registry is re-earned every frame by some callers: that call must stay cheap.
#include <benchmark/benchmark.h>

#include "game/progress/achievement_status.h"
#include "platform/prefs/prefs.h"

namespace fp {
namespace {

void BM_EarnAlreadyEarned(benchmark::State& state) {
  auto store = PrefStore::InMemory();
  // Prefs is given a bare pointer, so the store must outlive its use; the last line of the
  // function takes it away before the store is destroyed.
  Prefs::Use(store.get());
  // The flags are static and outlive a call, and the library may call this function several times,
  // so each call starts from the same state.
  AchievementStatus::ResetInMemoryState();
  // Every flag set, so a save writes all 126 keys.
  using A = AchievementStatus;
  for (bool* f : {&A::PassengerFarmLand,
                  &A::PassengerMountainTrail,
                  &A::PassengerAirportRun,
                  &A::PassengerCity,
                  &A::PassengerDesert,
                  &A::PassengerEnglishCountry,
                  &A::PassengerIndianScene,
                  &A::PassengerMetro,
                  &A::PassengerSubway,
                  &A::Track1,
                  &A::Track2,
                  &A::Track3,
                  &A::DriveTrack1,
                  &A::DriveTrack2,
                  &A::DriveTrack3,
                  &A::WeatherFarmLand,
                  &A::WeatherMountainTrail,
                  &A::WeatherAirportRun,
                  &A::WeatherCity,
                  &A::WeatherDesert,
                  &A::WeatherEnglishCountry,
                  &A::WeatherIndianScene,
                  &A::WeatherMetro})
    *f = true;
  // The first earning is done untimed, so the loop measures only repeats; both calls must pass the
  // same string, trailing spaces included.
  AchievementStatus::EarnAchievements("成就达人       ");
  for (auto _ : state) AchievementStatus::EarnAchievements("成就达人       ");
  Prefs::Use(nullptr);
}
BENCHMARK(BM_EarnAlreadyEarned)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
