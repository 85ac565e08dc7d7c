/*
 * Holds the single process-wide set of interface hooks, created empty on first use, and reports
 * which are filled.
 */
#include "game/ui/gui_seams.h"

namespace fp {

GuiSeams& GuiSeams::Get() {
  static GuiSeams seams;
  return seams;
}

// Assigns in place, so references already taken from Get() stay valid and see the emptied hooks.
void GuiSeams::Reset() { Get() = GuiSeams{}; }

// Rows are written by hand, so a new hook needs its own here; the flags are a snapshot.
std::vector<std::pair<std::string_view, bool>> GuiSeams::Hooks() const {
  return {
      {"weather.ToggleWeather", static_cast<bool>(weather.ToggleWeather)},
      {"weather.ToggleLights", static_cast<bool>(weather.ToggleLights)},
      {"weather.TurnOnLights", static_cast<bool>(weather.TurnOnLights)},
      {"weather.ToggleDayNight", static_cast<bool>(weather.ToggleDayNight)},
      {"weather.SnowOn", static_cast<bool>(weather.SnowOn)},
      {"weather.WeatherAchievements", static_cast<bool>(weather.WeatherAchievements)},
      {"weather.FollowSubway", static_cast<bool>(weather.FollowSubway)},
  };
}

}  // namespace fp
