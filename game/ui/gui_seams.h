// The places where the driving interface reaches into the weather, lights and camera work that
// is built after it.
//
// GUIController carries those operations (its buttons, keys and controller rows call them),
// but their rules live with the weather and camera components. Until those fill in their
// hooks, a call does nothing, so the interface drives the train on its own from the first day.
#pragma once

#include <functional>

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

  // The process-wide hooks.
  static GuiSeams& Get();
  // Empties every hook (tests start from nothing).
  static void Reset();
};

}  // namespace fp
