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
};

// One run of a scene with a script, recorded.
Heard Record(const std::string& name, const std::string& scene, const std::string& script, double seconds,
             std::vector<std::string> extra = {}) {
  const auto dir = FreshDataDir("heard-" + name);
  const auto wav = dir / "sound.wav", dump = dir / "state.json", scriptFile = dir / "script.txt";
  std::ofstream(scriptFile) << script;
  std::vector<std::string> args = {"--headless", "--scene", scene, "--seconds", std::to_string(seconds),
                                   "--data-dir", dir.string(), "--dump-state", dump.string(),
                                   "--script", scriptFile.string(), "--record-sound", wav.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Heard h;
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
  const std::vector<std::string> diesel = {"--set-pref", "SelectedEngine", "int", "9"};
  const Heard quiet = Record("horn-none", "EnglishCountry", "", 7.0, diesel);
  const HornCase cases[] = {
      {"key", "keydown LeftControl", "keyup LeftControl", 3.0, 3.0},
      {"controller", "button Fire3 down", "button Fire3 up", 2.0, 2.0},
      {"tap", "keydown RightControl", "keyup RightControl", 0.1, 1.4},
  };
  for (const HornCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = "2.0 " + std::string(c.press) + "\n" + std::to_string(2.0 + c.heldFor) + " " + c.release + "\n";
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
  // A two-cylinder engine on 1.83 m wheels: four beats a turn, 3.1 a second at 3 units.
  const std::vector<std::string> steam = {"--set-pref", "SelectedEngine", "int", "30",
                                          "--set-pref", "StartStopped", "string", "True"};
  const Heard slow = Record("steam-3", "EnglishCountry", SpeedUp(3), 12.0, steam);
  const Heard fast = Record("steam-6", "EnglishCountry", SpeedUp(6), 12.0, steam);
  ASSERT_EQ(slow.State["train"]["CurrentSpeed"], 3.0);
  ASSERT_EQ(fast.State["train"]["CurrentSpeed"], 6.0);
  const double slowPeriod = testing::BeatPeriod(slow.Sound, 6.0, 12.0, 0.1, 0.6);
  const double fastPeriod = testing::BeatPeriod(fast.Sound, 6.0, 12.0, 0.1, 0.6);
  EXPECT_NEAR(slowPeriod, 1.0 / slow.State["sound"]["BeatsPerSecond"].get<double>(), 0.02);
  EXPECT_NEAR(slowPeriod / fastPeriod, 2.0, 0.2) << slowPeriod << " s against " << fastPeriod << " s";
}

}  // namespace
}  // namespace fp
