// Weather, day and night, and the train's lamps: the operations the driving interface's weather
// and lights buttons, key N and its per-frame steps run on the scene objects GUIController holds.
//
// The state is read from two things, the sky shown and the weather button's label:
//   day            day sky,   label Day    rain object off, snow objects off
//   rain           rain sky,  label Rain   rain object on
//   snow           day sky,   label Snow   snow objects on
//   night          night sky, label Night
//   rain at night  night sky, label Rain   rain object on
// The button steps day → rain → snow → night → rain at night → day; key N swaps day and night.
//
// Sections: looks · effects · lamps · cycle · per frame · reading the state · install
#pragma once

#include <string>
#include <string_view>

#include "game/ui/gui_controller.h"

namespace fp::weather {

// --- looks ---
// The day: the clear sky and the scene's own fog when the rain object is on, else the rainy sky
// and close grey fog; sun on, track lamps off, day water, "Night" stored as "False", label Day,
// train lamps off.
void Day(GUIController& gui);
// The night: night sky and close dark fog (as far as the line's NightFogEnd), sun off, track lamps
// and train lamps on, night water, "Night" stored as "True", label Night.
void Night(GUIController& gui);
// The clear day look alone: day sky, the scene's fog switch and colour, fog out at the far
// clip plane of the main camera (or the current one).
void ClearDayLook(GUIController& gui);
// The sky back to the day material.
void Main(GUIController& gui);

// --- effects ---
// Rain on: the rain object, its effect objects and the wipers; label Rain; "Rain" stored "True".
void RainOn(GUIController& gui);
// Rain off: the rain object, its effect objects and the wipers; "Rain" stored "False".
void RainOff(GUIController& gui);
// Snow on: label Snow, the clear day look, the snow objects and the wipers.
void SnowOn(GUIController& gui);
// Snow off: the snow objects.
void SnowOff(GUIController& gui);

// --- lamps ---
// Every lamp along the track on.
void SpotLightsOn(GUIController& gui);
// The lights button: label Lights, every train lamp switched over.
void ToggleLights(GUIController& gui);
// Every train lamp on (a new engine at night).
void TurnOnLights(GUIController& gui);

// --- cycle ---
// The weather button: the next state of the cycle; nothing in the subway.
void ToggleWeather(GUIController& gui);
// Key N: the day sky turns to night, the night sky to the clear day; any other sky stays.
void ToggleDayNight(GUIController& gui);

// --- per frame ---
// Earns the weather achievement once all four states were seen, marks the level, and earns
// the master achievement once every level is marked.
void WeatherAchievements(GUIController& gui);
// Rain and snow effects and the wipers off inside the subway, back on outside.
void FollowSubway(GUIController& gui);

// --- reading the state ---
// "day", "rain", "snow", "night", "rainAtNight", or "unknown" for a mix the cycle never makes.
std::string StateName(const GUIController& gui);
// True when the weather button's label shows the text of this key.
bool LabelIs(const GUIController& gui, std::string_view key);

// --- install ---
// Fills the interface's weather hooks and adds the "weather" section of the state dump.
void InstallWeather();

}  // namespace fp::weather
