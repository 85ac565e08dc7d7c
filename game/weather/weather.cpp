/*
 * Moves the scene between day, rain, snow, night and rain at night by writing the global
 * RenderSettings, switching objects held by GUIController, and storing preferences and the button
 * label. No variable holds the current state: the cycle reads it back from the skybox, the label
 * text and the rain object, so the order of calls matters. A look (Day, Night) runs first and an
 * effect (RainOn) after it, because both write the label and the last one wins. InstallWeather
 * hands the operations to the interface as hooks and registers a dump that only reads the same
 * scene state.
 */
#include "game/weather/weather.h"

#include "game/menu/settings.h"
#include "game/progress/achievement_status.h"
#include "game/train/line_traits.h"
#include "game/train/train_controller.h"
#include "game/weather/holiday_controller.h"
#include "game/ui/gui_seams.h"
#include "platform/core/state_sections.h"
#include "platform/core/world.h"
#include "platform/i18n/i18n.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/render/render_settings.h"

namespace fp::weather {

namespace {

// Close fog of the rainy day and of the night, units from the camera.
constexpr float kRainFogEnd = 300.0f;

void SetActive(const Handle<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void SetAllActive(const std::vector<Handle<GameObject>>& objects, bool active) {
  for (const auto& object : objects) SetActive(object, active);
}

// Switches the renderers and leaves the water objects' own active flags alone, so shown water has
// to be judged by its renderers, as DumpWeather does.
void SetRenderersEnabled(const std::vector<Handle<GameObject>>& objects, bool enabled) {
  for (const auto& object : objects)
    if (object)
      for (Renderer* renderer : object->GetComponentsInChildren<Renderer>(true)) renderer->SetEnabled(enabled);
}

// Labels are both written and compared through this lookup. A label set by another route would not
// match in LabelIs, and the cycle would misread the state.
std::string Localised(const GUIController& gui, std::string_view key) {
  return gui.thisLanguageManager ? gui.thisLanguageManager(key) : I18n::Text(key);
}

void SetWeatherLabel(GUIController& gui, std::string_view key) {
  if (gui.WeatherText) gui.WeatherText->text = Localised(gui, key);
}

// The lamps are looked up by tag on each call instead of being cached, so a change of engine needs
// no update here. Tagged objects without a Light are skipped.
void SetTrainLights(bool enabled) {
  for (GameObject* lamp : GameObject::FindGameObjectsWithTag("TrainLight"))
    if (Light* light = lamp->GetComponent<Light>()) light->SetEnabled(enabled);
}

// Compares the material object itself, not its name or colours. An unset material matches nothing,
// so an empty skybox is not mistaken for a day or night whose material was never assigned.
bool SkyIs(const std::shared_ptr<SkyMaterial>& material) { return material && RenderSettings::skybox == material; }

bool RainActive(const GUIController& gui) { return gui.Rain && gui.Rain->activeSelf(); }

// Without a train the answer is false, so the weather then behaves as it does outside.
bool InSubway(const GUIController& gui) {
  const TrainController* train = gui.Train.get();
  return train && train->Subway;
}

std::string SceneName(const GUIController& gui) { return gui.world().scenes().activeSceneName(); }

// The camera whose far clip plane the clear fog reaches to: the main one, else the first that
// draws.
const Camera* FogCamera() {
  // May answer null when there is no camera at all; ClearDayLook then leaves the fog distances as
  // they were.
  if (const Camera* main = Camera::main()) return main;
  const std::vector<Camera*> cameras = Camera::allCameras();
  return cameras.empty() ? nullptr : cameras.front();
}

nlohmann::json ColorJson(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b}); }

std::string SkyName(const std::shared_ptr<SkyMaterial>& sky) { return sky ? sky->name : std::string(); }

int ActiveCount(const std::vector<Handle<GameObject>>& objects) {
  int n = 0;
  for (const auto& object : objects) n += object && object->activeSelf() ? 1 : 0;
  return n;
}

// Reports the first GUIController found, or JSON null when there is none. It changes nothing, so
// taking a dump cannot disturb the state that the cycle reads back.
nlohmann::json DumpWeather(World& world) {
  std::vector<GUIController*> guis = world.FindObjectsOfType<GUIController>(true);
  if (guis.empty()) return nullptr;
  const GUIController& gui = *guis.front();
  nlohmann::json j;
  j["state"] = StateName(gui);
  j["sky"] = SkyName(RenderSettings::skybox);
  j["skies"] = {
      {"day", SkyName(gui.dayMaterial)}, {"rain", SkyName(gui.rainMaterial)}, {"night", SkyName(gui.nightMaterial)}};
  j["label"] = gui.WeatherText ? gui.WeatherText->text : std::string();
  j["lightsLabel"] = gui.LightsText ? gui.LightsText->text : std::string();
  j["fog"] = {{"on", RenderSettings::fog},
              {"color", ColorJson(RenderSettings::fogColor)},
              {"start", RenderSettings::fogStartDistance},
              {"end", RenderSettings::fogEndDistance}};
  j["sunActive"] = gui.SunLight && gui.SunLight->activeInHierarchy();
  // A track lamp counts as on only if its object is active in the hierarchy and its light is
  // enabled. Day and Night switch just the object, so a lamp disabled by other means still shows
  // up as off here.
  int lampsOn = 0;
  for (const auto& lamp : gui.SpotLights)
    lampsOn += lamp && lamp->gameObject()->activeInHierarchy() && lamp->enabled() ? 1 : 0;
  j["trackLamps"] = gui.SpotLights.size();
  j["trackLampsOn"] = lampsOn;
  j["rainActive"] = RainActive(gui);
  j["rainObjectsActive"] = ActiveCount(gui.RainObjects);
  j["snowObjectsActive"] = ActiveCount(gui.SnowObjects);
  j["rainObjects"] = gui.RainObjects.size();
  j["snowObjects"] = gui.SnowObjects.size();
  j["wipersActive"] = ActiveCount(gui.Wipers) > 0;
  j["wipers"] = gui.Wipers.size();
  nlohmann::json lamps = nlohmann::json::array();
  for (GameObject* lamp : GameObject::FindGameObjectsWithTag("TrainLight"))
    if (const Light* light = lamp->GetComponent<Light>())
      lamps.push_back({{"name", lamp->name}, {"enabled", light->enabled()}});
  j["trainLights"] = lamps;
  // These totals count enabled renderers, while "day" and "night" below count water objects. Two
  // day objects with three enabled renderers each give day 2 and dayShown 6.
  int dayWater = 0, nightWater = 0;
  for (const auto& w : gui.DayTimeWater)
    if (w)
      for (Renderer* r : w->GetComponentsInChildren<Renderer>(true)) dayWater += r->enabled() ? 1 : 0;
  for (const auto& w : gui.NightTimeWater)
    if (w)
      for (Renderer* r : w->GetComponentsInChildren<Renderer>(true)) nightWater += r->enabled() ? 1 : 0;
  j["water"] = {{"day", gui.DayTimeWater.size()},
                {"night", gui.NightTimeWater.size()},
                {"dayShown", dayWater},
                {"nightShown", nightWater}};
  j["flags"] = {{"Day", AchievementStatus::Day},
                {"DayRain", AchievementStatus::DayRain},
                {"Night", AchievementStatus::Night},
                {"NightRain", AchievementStatus::NightRain}};
  j["subway"] = InSubway(gui);
  j["weatherButtonShown"] = gui.WeatherButton && gui.WeatherButton->activeSelf();
  std::vector<HolidayController*> holidays = world.FindObjectsOfType<HolidayController>(true);
  if (!holidays.empty()) {
    const HolidayController& h = *holidays.front();
    auto shown = [](const Handle<GameObject>& o) { return o && o->activeInHierarchy(); };
    int lights = 0;
    for (const auto& l : h.ChristmasLights) lights += shown(l) ? 1 : 0;
    j["holiday"] = {{"ChristmasTree", shown(h.ChristmasTree)},
                    {"EasterEggs", shown(h.EasterEggs)},
                    {"Pumpkin", shown(h.Pumpkin)},
                    {"ChristmasLights", lights}};
  } else {
    j["holiday"] = nullptr;
  }
  return j;
}

}  // namespace

// Without a label object this is false for every key, and StateName can then answer only "night"
// or "unknown".
bool LabelIs(const GUIController& gui, std::string_view key) {
  return gui.WeatherText && gui.WeatherText->text == Localised(gui, key);
}

// The rain label is tested first because rain at night shares its sky with a dry night. The night
// sky comes next and wins over a Snow or Day label.
std::string StateName(const GUIController& gui) {
  const bool night = SkyIs(gui.nightMaterial);
  if (LabelIs(gui, "MobileGUI.Rain")) return night ? "rainAtNight" : "rain";
  if (night) return "night";
  if (LabelIs(gui, "MobileGUI.Snow")) return "snow";
  if (LabelIs(gui, "MobileGUI.Day")) return "day";
  return "unknown";
}

// ---------------------------------------------------------------------------------------------
// Looks

void ClearDayLook(GUIController& gui) {
  RenderSettings::skybox = gui.dayMaterial;
  RenderSettings::fog = gui.WasFogOn;
  // The fog fades in over the last seventh of the view, so distant things dissolve before the far
  // plane cuts them off. With a far plane of 700 it starts at 600 and is full at 700.
  if (const Camera* camera = FogCamera()) {
    const float far = camera->farClipPlane;
    RenderSettings::fogStartDistance = far - far / 7.0f;
    RenderSettings::fogEndDistance = far;
  }
  RenderSettings::fogColor = gui.OriginalFogDayColor;
}

// The rain object is read here but never changed. Callers switch it with RainOn or RainOff
// afterwards; doing so before would select the opposite sky.
void Day(GUIController& gui) {
  // The rain object's state at this moment picks the sky: coming out of the rain clears it,
  // starting the rain clouds it over.
  if (RainActive(gui)) {
    ClearDayLook(gui);
  } else {
    RenderSettings::skybox = gui.rainMaterial;
    RenderSettings::fog = true;
    RenderSettings::fogColor = gui.FogDayColor;
    RenderSettings::fogEndDistance = kRainFogEnd;
    RenderSettings::fogStartDistance = 0.0f;
  }
  SetActive(gui.SunLight, true);
  for (const auto& lamp : gui.SpotLights)
    if (lamp) lamp->gameObject()->SetActive(false);
  SetRenderersEnabled(gui.NightTimeWater, false);
  SetRenderersEnabled(gui.DayTimeWater, true);
  Prefs::SetString(settings::kNight, "False");
  SetWeatherLabel(gui, "MobileGUI.Day");
  SetTrainLights(false);
}

// Unlike Day, this look does not depend on the rain object, so it comes out the same in a dry or a
// rainy night. Its Night label stays unless RainOn follows.
void Night(GUIController& gui) {
  RenderSettings::skybox = gui.nightMaterial;
  RenderSettings::fogColor = gui.FogNightColor;
  RenderSettings::fogEndDistance = TraitsOfLine(SceneName(gui)).NightFogEnd;
  RenderSettings::fogStartDistance = 0.0f;
  SetActive(gui.SunLight, false);
  SpotLightsOn(gui);
  SetRenderersEnabled(gui.NightTimeWater, true);
  SetRenderersEnabled(gui.DayTimeWater, false);
  SetWeatherLabel(gui, "MobileGUI.Night");
  Prefs::SetString(settings::kNight, "True");
  SetTrainLights(true);
}

void Main(GUIController& gui) { RenderSettings::skybox = gui.dayMaterial; }

// ---------------------------------------------------------------------------------------------
// Effects

void RainOn(GUIController& gui) {
  SetActive(gui.Rain, true);
  // Overwrites the Day or Night label that the look has just written. The sky is left alone, so
  // the same call serves rain by day and by night.
  SetWeatherLabel(gui, "MobileGUI.Rain");
  SetAllActive(gui.RainObjects, true);
  SetAllActive(gui.Wipers, true);
  Prefs::SetString(settings::kRain, "True");
}

// Leaves the label to the caller. The wipers are shared with snow, so when rain turns to snow this
// must run before SnowOn, or the wipers would stop in the snow.
void RainOff(GUIController& gui) {
  SetActive(gui.Rain, false);
  Prefs::SetString(settings::kRain, "False");
  SetAllActive(gui.RainObjects, false);
  SetAllActive(gui.Wipers, false);
}

void SnowOn(GUIController& gui) {
  SetWeatherLabel(gui, "MobileGUI.Snow");
  ClearDayLook(gui);
  SetAllActive(gui.SnowObjects, true);
  SetAllActive(gui.Wipers, true);
}

// The wipers stay on here; the cycle puts them away with the RainOff call that follows Night.
void SnowOff(GUIController& gui) { SetAllActive(gui.SnowObjects, false); }

// ---------------------------------------------------------------------------------------------
// Lamps

void SpotLightsOn(GUIController& gui) {
  for (const auto& lamp : gui.SpotLights)
    if (lamp) lamp->gameObject()->SetActive(true);
}

void ToggleLights(GUIController& gui) {
  if (gui.LightsText) gui.LightsText->text = Localised(gui, "MobileGUI.Lights");
  // Each lamp flips from its own state, so lamps that differ go on differing: one on and one off
  // become one off and one on.
  for (GameObject* lamp : GameObject::FindGameObjectsWithTag("TrainLight"))
    if (Light* light = lamp->GetComponent<Light>()) light->SetEnabled(!light->enabled());
}

// Sets the lamps instead of flipping them, so a repeated call leaves them on.
void TurnOnLights(GUIController& gui) {
  if (gui.LightsText) gui.LightsText->text = Localised(gui, "MobileGUI.Lights");
  SetTrainLights(true);
}

// ---------------------------------------------------------------------------------------------
// Cycle

void ToggleWeather(GUIController& gui) {
  if (InSubway(gui)) return;
  const bool daySky = SkyIs(gui.dayMaterial), nightSky = SkyIs(gui.nightMaterial);
  // The label is needed as well as the sky, because snow also uses the day material.
  if (daySky && LabelIs(gui, "MobileGUI.Day")) {
    Day(gui);  // the rain object is still off: the rainy sky and fog
    // These flags are set as the button reaches each state, and WeatherAchievements reads them.
    // ToggleDayNight sets none of them, so key N does not count towards the achievement.
    AchievementStatus::DayRain = true;
    RainOn(gui);
  } else if (LabelIs(gui, "MobileGUI.Rain") && !nightSky) {
    RainOff(gui);
    SnowOn(gui);
  } else if (LabelIs(gui, "MobileGUI.Snow") && !nightSky) {
    SnowOff(gui);
    Night(gui);
    AchievementStatus::Night = true;
    // It is not raining at this point; the call is needed to stop the wipers that snow left
    // running.
    RainOff(gui);
  } else if (nightSky && !LabelIs(gui, "MobileGUI.Rain")) {
    // The night sky is already up. Running the look again also turns the train lamps back on if
    // they had been switched off by hand.
    Night(gui);
    AchievementStatus::NightRain = true;
    RainOn(gui);
  } else {
    // Rain at night arrives here, as does any mix of sky and label that the branches above do not
    // name.
    AchievementStatus::Day = true;
    Day(gui);  // the rain object is still on: the clear sky and fog
    RainOff(gui);
  }
}

void ToggleDayNight(GUIController& gui) {
  if (SkyIs(gui.dayMaterial)) {
    Night(gui);
  } else if (SkyIs(gui.nightMaterial)) {
    // Day() is still run in full for its sun, lamps, water, label and stored value; the clear look
    // afterwards replaces only sky and fog.
    Day(gui);
    // Out of a dry night Day() would draw the rain clouds with no rain under them, and from that
    // sky neither key N nor the weather button ever finds the clear day again.
    if (!RainActive(gui)) ClearDayLook(gui);
  }
}

// ---------------------------------------------------------------------------------------------
// Per frame

void WeatherAchievements(GUIController& gui) {
  // The flags are not reset here, so once all four are set this block runs again on every call.
  if (AchievementStatus::Day && AchievementStatus::DayRain && AchievementStatus::Night &&
      AchievementStatus::NightRain) {
    AchievementStatus::EarnAchievements(AchievementId::Weather);
    // The lines that count for the weather master are those with a stored flag.
    if (bool* flag = AchievementStatus::FlagNamed("Weather" + SceneName(gui))) *flag = true;
  }
  // Tested outside the block above, so it can be earned on a level where the four states have not
  // been seen yet.
  if (AchievementStatus::isWeatherMaster()) AchievementStatus::EarnAchievements(AchievementId::WeatherMaster);
}

// The rain object itself is left on in the subway, because it is the mark that rain is due. If it
// were switched off too, RainActive would turn false and the effects would not come back outside.
void FollowSubway(GUIController& gui) {
  const bool outside = !InSubway(gui);
  if (RainActive(gui)) {
    SetAllActive(gui.RainObjects, outside);
    SetAllActive(gui.Wipers, outside);
  }
  // Snow has no single object to mark it, so the label decides.
  if (LabelIs(gui, "MobileGUI.Snow")) {
    SetAllActive(gui.SnowObjects, outside);
    SetAllActive(gui.Wipers, outside);
  }
}

// ---------------------------------------------------------------------------------------------
// Install

void InstallWeather() {
  WeatherSeam& seam = GuiSeams::Get().weather;
  // The lambdas capture nothing and each call passes its own GUIController, so one installation
  // serves any controller.
  seam.ToggleWeather = [](GUIController& gui) { ToggleWeather(gui); };
  seam.ToggleLights = [](GUIController& gui) { ToggleLights(gui); };
  seam.TurnOnLights = [](GUIController& gui) { TurnOnLights(gui); };
  seam.ToggleDayNight = [](GUIController& gui) { ToggleDayNight(gui); };
  seam.SnowOn = [](GUIController& gui) { SnowOn(gui); };
  seam.WeatherAchievements = [](GUIController& gui) { WeatherAchievements(gui); };
  seam.FollowSubway = [](GUIController& gui) { FollowSubway(gui); };
  RegisterStateSection("weather", DumpWeather);
}

}  // namespace fp::weather
