// What a player hears, recorded through the program's --record-sound (mixed in step with game
// time, so the figures do not depend on the machine's load) and measured: the held horn, the
// steam beat against the speed, the diesel's notches and the tunnel's echo.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/recorded_sound.h"
#include "tests/app/run_program.h"
#include "tests/app/stored_prefs.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::Difference;
using testing::FreshDataDir;
using testing::ReadWav;
using testing::Recording;
using testing::RunFootplate;

struct Heard {
  Recording Sound;
  json State;
  std::filesystem::path Dir;  // its data folder
};

// One run of a scene with a script, recorded. (A stored engine is the one before the engine
// shown: the train steps on to the next engine when it sets out.)
Heard Record(const std::string& name, const std::string& scene, const std::string& script, double seconds,
             std::vector<std::string> extra = {}) {
  const auto dir = FreshDataDir("heard-" + name);
  const auto wav = dir / "sound.wav", dump = dir / "state.json", scriptFile = dir / "script.txt";
  std::ofstream(scriptFile) << script;
  std::vector<std::string> args = {
      "--headless",        "--scene",        scene,          "--seconds",   std::to_string(seconds),
      "--data-dir",        dir.string(),     "--dump-state", dump.string(), "--script",
      scriptFile.string(), "--record-sound", wav.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Heard h;
  h.Dir = dir;
  h.Sound = ReadWav(wav);
  std::ifstream in(dump);
  h.State = json::parse(in, nullptr, false);
  return h;
}

TEST(HeardSoundTest, TheRecordingLastsAsLongAsTheRunAndHearsTheTrain) {
  const Heard h = Record("length", "EnglishCountry", "", 3.0);
  ASSERT_EQ(h.Sound.Rate, 44100);
  EXPECT_NEAR(h.Sound.Seconds(), 3.0, 0.001);
  EXPECT_GT(testing::Rms(h.Sound, 1.0, 2.0), 0.005) << "the engine and the rolling are heard";
}

TEST(HeardSoundTest, ARecordingThatCannotBeWrittenIsRefused) {
  const auto r = RunFootplate({"--headless", "--seconds", "0.1", "--record-sound", "/nonexistent/dir/x.wav"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--record-sound"), std::string::npos) << r.err;
}

// The horn alone: the run with it less the same run without it.
struct HornCase {
  const char* name;
  const char* press;
  const char* release;
  double heldFor;     // seconds between press and release
  double lastsAbout;  // how long the horn is heard
};

TEST(HeardSoundTest, TheHornLastsAsLongAsItsKeyOrButtonIsHeldAndATapGivesTheShortHorn) {
  const std::vector<std::string> diesel = {"--set-pref", "SelectedEngine", "int", "8"};
  const Heard quiet = Record("horn-none", "EnglishCountry", "", 7.0, diesel);
  const HornCase cases[] = {
      {"key", "keydown LeftControl", "keyup LeftControl", 3.0, 3.0},
      {"controller", "button Fire3 down", "button Fire3 up", 2.0, 2.0},
      {"tap", "keydown RightControl", "keyup RightControl", 0.1, 1.4},
  };
  for (const HornCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script =
        "2.0 " + std::string(c.press) + "\n" + std::to_string(2.0 + c.heldFor) + " " + c.release + "\n";
    const Heard horn = Record(std::string("horn-") + c.name, "EnglishCountry", script, 7.0, diesel);
    const auto [from, to] = testing::Sounding(Difference(horn.Sound, quiet.Sound), 0.5);
    EXPECT_NEAR(from, 2.0, 0.05);
    EXPECT_NEAR(to - from, c.lastsAbout, 0.1);
  }
}

// Key D steps the asked speed up by one unit; the train starts standing, so it ends at `units`.
std::string SpeedUp(int units, double at = 1.0) {
  std::string script;
  for (int i = 0; i < units; ++i) script += std::to_string(at + 0.05 * i) + " key D\n";
  return script;
}

TEST(HeardSoundTest, SteamBeatsComeWithTheDrivingWheelsAtTheRateOfTheSpeed) {
  struct Engine {
    const char* index;
    const char* what;
  };
  // Four beats a turn of 1.83 m wheels, 3.5 a second at 3 units; six a turn of 2.03 m, 4.7.
  for (const Engine e : {Engine{"29", "two cylinders"}, Engine{"11", "three cylinders"}}) {
    SCOPED_TRACE(e.what);
    const std::vector<std::string> steam = {"--set-pref", "SelectedEngine", "int",    e.index,
                                            "--set-pref", "StartStopped",   "string", "True"};
    const Heard slow = Record(std::string("steam-3-") + e.index, "EnglishCountry", SpeedUp(3), 12.0, steam);
    const Heard fast = Record(std::string("steam-6-") + e.index, "EnglishCountry", SpeedUp(6), 12.0, steam);
    ASSERT_EQ(slow.State["train"]["CurrentSpeed"], 3.0);
    ASSERT_EQ(fast.State["train"]["CurrentSpeed"], 6.0);
    const double slowRate = testing::PulseRate(slow.Sound, 6.0, 12.0, 1.5, 14.0);
    const double fastRate = testing::PulseRate(fast.Sound, 6.0, 12.0, 1.5, 14.0);
    EXPECT_NEAR(slowRate / slow.State["sound"]["BeatsPerSecond"].get<double>(), 1.0, 0.03) << slowRate;
    EXPECT_NEAR(fastRate / slowRate, 2.0, 0.2) << fastRate << " beats a second against " << slowRate;
  }
}

TEST(HeardSoundTest, TheDieselHoldsItsNoteInEachNotchAndStepsBetweenThem) {
  // Standing it idles; asked for 15 it opens to notch 8 and, nearing 15, eases back to notch 3,
  // the notch that holds the speed on the level (the run's end, in the state dump).
  const Heard h = Record("diesel-notches", "EnglishCountry", "1.0 set SpeedSlider 15\n", 20.0,
                         {"--set-pref", "SelectedEngine", "int", "20", "--set-pref", "StartStopped", "string", "True"});
  ASSERT_EQ(h.State["sound"]["Notch"], 3);
  const auto note = [&](double from, double to) {
    return testing::StrongestTone(h.Sound, from, to - from, 15.0, 70.0);
  };
  const double idle = note(0.05, 0.95), eighth = note(2.2, 3.0), eighthLater = note(3.0, 3.8);
  const double third = note(14.0, 17.0), thirdLater = note(17.0, 20.0);
  EXPECT_NEAR(eighthLater / eighth, 1.0, 0.02) << "steady in notch 8: " << eighth << " Hz, then " << eighthLater;
  EXPECT_NEAR(thirdLater / third, 1.0, 0.02) << "steady in notch 3: " << third << " Hz, then " << thirdLater;
  // The prime mover runs at 0.4 of its full speed idling, 0.57 in notch 3 and full in notch 8.
  EXPECT_NEAR(eighth / third, 1.0 / 0.5714, 0.06) << eighth << " Hz against " << third;
  EXPECT_NEAR(third / idle, 0.5714 / 0.4, 0.06) << third << " Hz against " << idle;
}

TEST(HeardSoundTest, ATunnelsEchoRingsOnLongerThanTheOpenLine) {
  // A horn tap from a train (near) standing, heard alone (the run with it less the run without): in the
  // open it is gone a fifth of a second after it stops; in the subway's tube the echo rings on.
  struct Place {
    const char* scene;
    const char* engine;
    const char* script;  // the subway's train creeps off its start into the first tube
  };
  double tails[2] = {};
  const Place places[] = {{"EnglishCountry", "8", ""}, {"Subway", "12", "0.1 key D\n"}};
  for (size_t i = 0; i < std::size(places); ++i) {
    SCOPED_TRACE(places[i].scene);
    const std::vector<std::string> standing = {"--set-pref", "SelectedEngine", "int",    places[i].engine,
                                               "--set-pref", "StartStopped",   "string", "True"};
    const std::string script = places[i].script;
    const Heard quiet = Record(std::string("echo-none-") + places[i].scene, places[i].scene, script, 6.0, standing);
    const Heard horn = Record(std::string("echo-") + places[i].scene, places[i].scene,
                              script + "2.0 keydown LeftControl\n2.1 keyup LeftControl\n", 6.0, standing);
    EXPECT_EQ(horn.State["sound"]["InTunnel"], i == 1);
    const Recording alone = Difference(horn.Sound, quiet.Sound);
    tails[i] = testing::Sounding(alone, 0.01).second - testing::Sounding(alone, 0.5).second;
  }
  EXPECT_LT(tails[0], 0.3) << "the open line";
  EXPECT_GT(tails[1], 3.0 * tails[0]) << "the tube's tail " << tails[1] << " s against the open line's " << tails[0];
}

TEST(HeardSoundTest, TheVolumeSlidersOfBothSettingsScreensAreHeardAtOnceAndKept) {
  // The menu's tune plays on the settings screens: a quarter of the music volume is a quarter
  // of the tune's loudness from the frame the slider moves; the effects slider leaves it be.
  for (const char* screen : {"Options", "OptionsDropdown"}) {
    SCOPED_TRACE(screen);
    const Heard full = Record(std::string("music-full-") + screen, screen, "", 4.0);
    const Heard music = Record(std::string("music-quarter-") + screen, screen, "2.0 set MusicVolumeSlider 0.25\n", 4.0);
    const Heard effects = Record(std::string("effects-") + screen, screen, "2.0 set EffectsVolumeSlider 0.3\n", 4.0);
    const auto loudness = [&](const Heard& h, double from, double to) {
      return testing::Rms(h.Sound, from, to - from) / testing::Rms(full.Sound, from, to - from);
    };
    EXPECT_NEAR(loudness(music, 1.0, 2.0), 1.0, 0.01) << "not before it moves";
    EXPECT_NEAR(loudness(music, 2.05, 4.0), 0.25, 0.02);
    EXPECT_NEAR(loudness(effects, 2.05, 4.0), 1.0, 0.01);
    EXPECT_EQ(testing::StoredPrefs(music.Dir)["MusicVolume"], "0.25");
    EXPECT_EQ(testing::StoredPrefs(effects.Dir)["EffectsVolume"], "0.3");
  }
}

TEST(HeardSoundTest, TheStoredEffectsVolumeScalesEverythingOnTheLine) {
  const Heard full = Record("effects-full", "EnglishCountry", "", 3.0);
  const Heard half = Record("effects-half", "EnglishCountry", "", 3.0, {"--set-pref", "EffectsVolume", "float", "0.5"});
  EXPECT_NEAR(testing::Rms(half.Sound, 0.5, 2.5) / testing::Rms(full.Sound, 0.5, 2.5), 0.5, 0.02);
  const auto r = RunFootplate({"--headless", "--scene", "EnglishCountry", "--seconds", "0.2", "--data-dir",
                               FreshDataDir("effects-loud").string(), "--set-pref", "EffectsVolume", "float", "7"});
  EXPECT_NE(r.err.find("EffectsVolume 7"), std::string::npos) << "a stored volume out of range is reported: " << r.err;
}

}  // namespace
}  // namespace fp
