// The weather cycle, day and night, the lamps and the subway rules, on the small train level
// with a sky, effect objects, lamps and water of its own.
#include "game/weather/weather.h"

#include <gtest/gtest.h>

#include "game/progress/achievement_status.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"
#include "tests/game/ui/gui_fixture.h"

namespace fp::testing {
namespace {

// Drives the weather through the button, the N key and direct calls, then reads the result back
// from the render settings, the objects, the lamps, the water and the saved preferences.
// LoadWeatherLevel has to come first in each test: it builds the objects under fixed names, and
// the helpers look them up by those names afterwards. The three sky materials are kept in the
// fixture so that the current skybox can be compared with them.
class WeatherTest : public GuiTest {
 protected:
  // The level with everything the weather switches; `level` names the scene.
  void LoadWeatherLevel(const std::string& level = "FarmLand", bool fog = true) {
    weather::InstallWeather();
    // Fog and its colour are set before the level loads, so they count as the level's own, which
    // clear weather has to bring back.
    RenderSettings::fog = fog;
    RenderSettings::fogColor = kOwnFog;
    TrainSceneOptions options;
    options.level = level;
    // The callback fills in the controller as part of loading. By the time LoadLevel returns a
    // level may already have changed its weather, as the City does.
    LoadLevel(options, {}, [this](World& w) {
      GUIController& gui = *w.FindObjectsOfType<GUIController>(true).front();
      day = SkyMaterial::MakeGradient(Color::white(), Color::white(), Color::white());
      rain = SkyMaterial::MakeGradient(Color::grey(), Color::grey(), Color::grey());
      night = SkyMaterial::MakeGradient(Color::black(), Color::black(), Color::black());
      gui.dayMaterial = day;
      gui.rainMaterial = rain;
      gui.nightMaterial = night;
      // The level opens on the day sky. The N key goes by the sky that is set, so this also
      // decides what its first press does.
      RenderSettings::skybox = day;
      gui.FogDayColor = kRainFog;
      gui.FogNightColor = kNightFog;
      GameObject* sun = w.CreateGameObject("Sun");
      sun->SetTag("SunLight");
      gui.Rain = w.CreateGameObject("Rain");
      gui.Rain->SetActive(false);
      gui.RainObjects = {Handle<GameObject>(w.CreateGameObject("Drops"))};
      gui.SnowObjects = {Handle<GameObject>(w.CreateGameObject("Flakes"))};
      gui.SnowObjects[0]->SetActive(false);
      gui.Wipers = {Handle<GameObject>(w.CreateGameObject("Wiper"))};
      GameObject* lamp = w.CreateGameObject("Lamp");
      gui.SpotLights = {Handle<Light>(lamp->AddComponent<Light>())};
      lamp->SetActive(false);
      GameObject* head = w.CreateGameObject("HeadLamp");
      head->SetTag("TrainLight");
      // The head lamp's object stays active and only its Light is disabled, while the lamp above
      // is switched as a whole object. Hence HeadLampOn reads the component and Active reads the
      // object.
      head->AddComponent<Light>()->SetEnabled(false);
      for (const char* tag : {"WaterDay", "WaterNight"}) {
        GameObject* water = w.CreateGameObject(tag);
        water->SetTag(tag);
        water->AddComponent<MeshFilter>()->mesh = Primitives::Plane();
        // Only the day water starts visible. The tag is made a std::string because comparing two
        // char pointers would compare addresses and not text.
        water->AddComponent<MeshRenderer>()->SetEnabled(std::string(tag) == "WaterDay");
      }
      GameObject* camera = w.CreateGameObject("Main Camera");
      camera->SetTag("MainCamera");
      camera->AddComponent<Camera>()->farClipPlane = kFar;
    });
  }

  std::string State() { return weather::StateName(Gui()); }
  // The scene's own objects by name, found whether they are active or not.
  GameObject& Made(const std::string& name) {
    for (GameObject* o : world.AllObjects())
      if (o->name == name) return *o;
    ADD_FAILURE() << "no object " << name;
    // The failure is already recorded; some object is returned only because a reference must refer
    // to something. This relies on the world not being empty.
    return *world.AllObjects().front();
  }
  bool Active(const char* name) { return Made(name).activeSelf(); }
  bool HeadLampOn() { return Made("HeadLamp").GetComponent<Light>()->enabled(); }
  bool Shown(const char* water) { return Made(water).GetComponent<MeshRenderer>()->enabled(); }
  // Sets the flag directly without driving into a tunnel. The tests run a frame afterwards before
  // they look at the effects.
  void Subway(bool on) { Train().Subway = on; }

  static constexpr float kFar = 1400.0f;
  static constexpr Color kOwnFog{0.7f, 0.8f, 0.9f, 1}, kRainFog{0.5f, 0.5f, 0.5f, 1}, kNightFog{0.05f, 0.05f, 0.1f, 1};
  std::shared_ptr<SkyMaterial> day, rain, night;
};

TEST_F(WeatherTest, FivePressesGoRoundTheCycleAndEarnTheAchievementOnTheFifth) {
  LoadWeatherLevel("EnglishCountry");
  ASSERT_EQ(State(), "day");
  struct Step {
    const char* state;
    std::shared_ptr<SkyMaterial>* sky;
    bool rain, snow, wipers, lamps, headLamp;
    // These flags build up: once a kind of weather has been seen, its flag stays true for the
    // later steps. The day flag turns true only at the fifth press, although snow already uses the
    // day sky.
    bool dayFlag, dayRainFlag, nightFlag, nightRainFlag;
  };
  const Step steps[] = {
      {"rain", &rain, true, false, true, false, false, false, true, false, false},
      {"snow", &day, false, true, true, false, false, false, true, false, false},
      {"night", &night, false, false, false, true, true, false, true, true, false},
      {"rainAtNight", &night, true, false, true, true, true, false, true, true, true},
      {"day", &day, false, false, false, false, false, true, true, true, true},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    // Checked before each press, the fifth included, so four kinds of weather must not be enough.
    EXPECT_FALSE(AchievementStatus::isAchievementEarned(AchievementId::Weather)) << "before press " << i + 1;
    Tap("WeatherButton");
    SCOPED_TRACE("press " + std::to_string(i + 1));
    EXPECT_EQ(State(), s.state);
    EXPECT_EQ(RenderSettings::skybox, *s.sky);
    EXPECT_EQ(Active("Rain"), s.rain);
    EXPECT_EQ(Active("Drops"), s.rain);
    EXPECT_EQ(Active("Flakes"), s.snow);
    EXPECT_EQ(Active("Wiper"), s.wipers);
    EXPECT_EQ(Active("Lamp"), s.lamps);
    EXPECT_EQ(HeadLampOn(), s.headLamp);
    // The sun is off exactly when the lamps are on, so the table needs no column for it.
    EXPECT_EQ(Active("Sun"), !s.lamps);
    EXPECT_EQ(AchievementStatus::Day, s.dayFlag);
    EXPECT_EQ(AchievementStatus::DayRain, s.dayRainFlag);
    EXPECT_EQ(AchievementStatus::Night, s.nightFlag);
    EXPECT_EQ(AchievementStatus::NightRain, s.nightRainFlag);
  }
  Frames(1);
  EXPECT_TRUE(AchievementStatus::isAchievementEarned(AchievementId::Weather));
  // Only the flag of the level named at loading is set; a full cycle here must not count for
  // another level.
  EXPECT_TRUE(AchievementStatus::WeatherEnglishCountry);
  EXPECT_FALSE(AchievementStatus::WeatherFarmLand);
  // The preferences hold the words True and False as text, and both are back to False once the
  // cycle ends on a clear day.
  EXPECT_EQ(Prefs::GetString("Rain"), "False");
  EXPECT_EQ(Prefs::GetString("Night"), "False");
}

TEST_F(WeatherTest, TheFirstPressGivesTheRainySkyAndCloseGreyFog) {
  LoadWeatherLevel();
  Tap("WeatherButton");
  EXPECT_EQ(RenderSettings::skybox, rain);
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogColor, kRainFog);
  EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, 0.0f);
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 300.0f);
  EXPECT_EQ(Prefs::GetString("Rain"), "True");
}

TEST_F(WeatherTest, RainAtNightClearsToTheDaySkyWithTheLevelsOwnFog) {
  // This level has no fog of its own, so clearing up must switch off the fog and not merely change
  // its colour.
  LoadWeatherLevel("FarmLand", false);
  // Four presses from day pass through rain, snow and night to rain at night.
  for (int i = 0; i < 4; ++i) weather::ToggleWeather(Gui());
  ASSERT_EQ(State(), "rainAtNight");
  weather::ToggleWeather(Gui());
  EXPECT_EQ(RenderSettings::skybox, day);
  EXPECT_FALSE(RenderSettings::fog);  // the level had none
  EXPECT_EQ(RenderSettings::fogColor, kOwnFog);
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, kFar);
  // Clear fog starts a seventh of the view short of its far end: 1400 - 1400 / 7 = 1200, and it
  // ends at 1400.
  EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, kFar - kFar / 7.0f);
  EXPECT_TRUE(Shown("WaterDay"));
  EXPECT_FALSE(Shown("WaterNight"));
}

TEST_F(WeatherTest, NightFogReachesFartherInTheCity) {
  const std::pair<const char*, float> cases[] = {{"City", 300.0f}, {"FarmLand", 100.0f}, {"EnglishCountry", 100.0f}};
  for (const auto& [level, end] : cases) {
    LoadWeatherLevel(level);
    // Night is called directly because the levels do not all start alike: the City opens in snow,
    // so the same number of presses would end elsewhere.
    weather::Night(Gui());
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, end) << level;
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, 0.0f) << level;
    EXPECT_EQ(RenderSettings::fogColor, kNightFog) << level;
    EXPECT_TRUE(Shown("WaterNight")) << level;
    EXPECT_FALSE(Shown("WaterDay")) << level;
    EXPECT_EQ(Prefs::GetString("Night"), "True") << level;
  }
}

TEST_F(WeatherTest, TheCityStartsInTheSnow) {
  LoadWeatherLevel("City");
  EXPECT_EQ(State(), "snow");
  EXPECT_TRUE(Active("Flakes"));
  EXPECT_TRUE(Active("Wiper"));
}

TEST_F(WeatherTest, InTheSubwayTheButtonDoesNothingAndEffectsStayOff) {
  LoadWeatherLevel();
  weather::ToggleWeather(Gui());  // rain
  // The subway hides the effects without changing the weather itself. The state stays rain, which
  // is how the drops and wipers can return on the way out.
  Subway(true);
  Frames(1);
  EXPECT_FALSE(Active("Drops"));
  EXPECT_FALSE(Active("Wiper"));
  EXPECT_FALSE(Gui().WeatherButton->activeSelf());
  // The function is called directly, past the hidden button, to show that it refuses by itself.
  weather::ToggleWeather(Gui());
  EXPECT_EQ(State(), "rain");
  Subway(false);
  Frames(1);
  EXPECT_TRUE(Active("Drops"));
  EXPECT_TRUE(Active("Wiper"));

  // This press leads from rain to snow only because the one underground was ignored. Had it
  // counted, this one would reach night and the flakes would stay off at the end.
  weather::ToggleWeather(Gui());  // snow
  Subway(true);
  Frames(1);
  EXPECT_FALSE(Active("Flakes"));
  EXPECT_FALSE(Active("Wiper"));
  Subway(false);
  Frames(1);
  EXPECT_TRUE(Active("Flakes"));
}

TEST_F(WeatherTest, KeyNSwapsDayAndNightBothWays) {
  LoadWeatherLevel();
  Press(KeyCode::N);
  EXPECT_EQ(State(), "night");
  EXPECT_EQ(RenderSettings::skybox, night);
  EXPECT_TRUE(HeadLampOn());
  Press(KeyCode::N);
  EXPECT_EQ(State(), "day");
  // The clear day, so that N and the button keep working from here.
  EXPECT_EQ(RenderSettings::skybox, day);
  EXPECT_EQ(RenderSettings::fogColor, kOwnFog);
  EXPECT_FALSE(HeadLampOn());
  Press(KeyCode::N);
  EXPECT_EQ(State(), "night");
  // Any other sky: nothing.
  weather::Day(Gui());  // rain object off: the rainy sky
  ASSERT_EQ(RenderSettings::skybox, rain);
  Press(KeyCode::N);
  EXPECT_EQ(RenderSettings::skybox, rain);
}

TEST_F(WeatherTest, TheLightsButtonSwitchesTheTrainLampsOverAndANewEngineAtNightHasThemOn) {
  LoadWeatherLevel();
  // The label is emptied first, so finding the text again proves that ToggleLights wrote it.
  Gui().LightsText->text = "";
  weather::ToggleLights(Gui());
  EXPECT_TRUE(HeadLampOn());
  EXPECT_EQ(Gui().LightsText->text, "Lights");
  weather::ToggleLights(Gui());
  EXPECT_FALSE(HeadLampOn());
  weather::TurnOnLights(Gui());
  // The second call shows that TurnOnLights sets the lamps and does not flip them; two flips would
  // leave them off.
  weather::TurnOnLights(Gui());
  EXPECT_TRUE(HeadLampOn());
}

TEST_F(WeatherTest, TheMasterAchievementNeedsEveryLevel) {
  LoadWeatherLevel("EnglishCountry");
  // Five presses finish the cycle for this one level, which must not be enough for the master
  // achievement.
  for (int i = 0; i < 5; ++i) weather::ToggleWeather(Gui());
  Frames(1);
  EXPECT_FALSE(AchievementStatus::isAchievementEarned(AchievementId::WeatherMaster));
  for (bool* flag :
       {&AchievementStatus::WeatherDesert, &AchievementStatus::WeatherFarmLand, &AchievementStatus::WeatherMetro,
        &AchievementStatus::WeatherCity, &AchievementStatus::WeatherIndianScene, &AchievementStatus::WeatherAirportRun,
        &AchievementStatus::WeatherMountainTrail})
    *flag = true;
  // Only a frame runs between setting the flags and the check, so the award comes from code that
  // reads them every frame. The eighth flag, EnglishCountry, was set by the presses above.
  Frames(1);
  EXPECT_TRUE(AchievementStatus::isAchievementEarned(AchievementId::WeatherMaster));
}

}  // namespace
}  // namespace fp::testing
