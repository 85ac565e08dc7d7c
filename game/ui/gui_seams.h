// Where the driving interface reaches the weather, day and night and the train's lamps. This
// seam crosses up a layer, from game/ui to game/weather, which is built on the interface (the
// weather drives the interface's buttons); the camera work beside the interface is called
// directly.
//
// content::InstallGame fills every hook, once, before the first scene (Hooks() names each with
// whether it is filled). An empty hook does nothing.
#pragma once

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace fp {

class GUIController;

// Weather, day and night, and the train's lamps.
struct WeatherSeam {
  // Steps through day, rain, snow, night and rain at night.
  std::function<void(GUIController&)> ToggleWeather;
  // Switches the train's lamps on or off.
  std::function<void(GUIController&)> ToggleLights;
  // Switches the new engine's lamps on (night sky after an engine change).
  std::function<void(GUIController&)> TurnOnLights;
  // Key N: day to night and back.
  std::function<void(GUIController&)> ToggleDayNight;
  // Snow in the city level from the start.
  std::function<void(GUIController&)> SnowOn;
  // The per-frame check of the weather achievements.
  std::function<void(GUIController&)> WeatherAchievements;
  // Rain and snow objects switch off inside a tunnel and back on outside.
  std::function<void(GUIController&)> FollowSubway;
};

// Every hook of the interface into later work; one process-wide set.
struct GuiSeams {
  WeatherSeam weather;  // weather, day and night, lights

  // Every hook by name ("weather.ToggleWeather") with whether it is filled.
  std::vector<std::pair<std::string_view, bool>> Hooks() const;

  // The process-wide hooks.
  static GuiSeams& Get();
  // Empties every hook (tests start from nothing).
  static void Reset();
};

}  // namespace fp
