// Where the driving interface reaches the weather, lights and camera work. These hooks do not
// cross a layer: weather.cpp and camera_selection.cpp sit in game/ui with the interface. They
// stay only because the interface's routing tests watch each key, button and controller row
// reach its command through them; once those tests watch the commands' effects, GUIController
// calls the operations directly and this file goes.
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

// Camera selection.
struct CameraSeam {
  // Shows the view of the train's current camera slot and steps the slot.
  std::function<void(GUIController&)> ChangeCamera;
  // Notices entering and leaving the tunnel between the subway markers and corrects the view.
  std::function<void(GUIController&)> TrackSubwayTunnel;
};

// Every hook of the interface into later work; one process-wide set.
struct GuiSeams {
  WeatherSeam weather;  // weather, day and night, lights
  CameraSeam camera;    // camera cycle

  // Every hook by name ("weather.ToggleWeather") with whether it is filled.
  std::vector<std::pair<std::string_view, bool>> Hooks() const;

  // The process-wide hooks.
  static GuiSeams& Get();
  // Empties every hook (tests start from nothing).
  static void Reset();
};

}  // namespace fp
