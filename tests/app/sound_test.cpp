// The engine's sound and steam through the program: the band clip and the rolling noise as the
// train sets out, the loudness in a diesel and a steam cab, silence behind the loading picture,
// the chimney smoke and the low steam, and the brake sparks.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

json RunEnglishCountry(const std::string& name, const std::string& script, double seconds,
                       std::vector<std::string> extra = {}) {
  const auto dir = FreshDataDir("sound-" + name);
  const auto dump = dir / "state.json";
  const auto scriptFile = dir / "script.txt";
  std::ofstream(scriptFile) << script;
  std::vector<std::string> args = {
      "--headless", "--scene",      "EnglishCountry", "--seconds", std::to_string(seconds), "--data-dir",
      dir.string(), "--dump-state", dump.string(),    "--script",  scriptFile.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  return json::parse(in);
}

TEST(SoundProgramTest, TheSteamEngineSetsOutChuffingAndRolling) {
  const json slow = RunEnglishCountry("slow", "", 1.0);
  const json& sound = slow["sound"];
  ASSERT_TRUE(sound.is_object());
  // The Flying Scotsman's three cylinders, its 2.03 m wheels turning half a time a second.
  EXPECT_EQ(sound["EngineClip"], "Steam3.MediumSound");
  EXPECT_TRUE(sound["EnginePlaying"].get<bool>());
  EXPECT_TRUE(sound["Rolling"]["Playing"].get<bool>());
  EXPECT_NEAR(sound["Rolling"]["Volume"].get<double>(),
              0.1 * static_cast<int>(slow["train"]["CurrentSpeed"].get<double>()), 1e-6);
  EXPECT_TRUE(slow["animation"]["BottomSteam"].get<bool>()) << "low steam while crawling";

  const json faster = RunEnglishCountry("faster", "", 20.0);
  // Speed 10 turns the wheels 2.6 times a second: the fourth of the five running bands.
  EXPECT_EQ(faster["sound"]["EngineClip"], "Steam3.VeryFastSound");
  EXPECT_FALSE(faster["animation"]["BottomSteam"].get<bool>());
  EXPECT_GT(faster["animation"]["SmokeEmission"].get<double>(), slow["animation"]["SmokeEmission"].get<double>())
      << "more smoke at speed";
}

TEST(SoundProgramTest, ADieselCabIsQuieterAndASteamCabIsNot) {
  const std::string cab = "0.9 pointer move 600 300\n1.0 click CameraButton\n";
  const json diesel = RunEnglishCountry("diesel-cab", cab, 1.5, {"--set-pref", "SelectedEngine", "int", "9"});
  EXPECT_TRUE(diesel["sound"]["Muffled"].get<bool>());
  EXPECT_NEAR(diesel["sound"]["ListenerVolume"].get<double>(), 0.6, 1e-6);
  EXPECT_EQ(diesel["sound"]["EngineClip"], "DieselPrimeMover");
  const json steam = RunEnglishCountry("steam-cab", cab, 1.5);
  EXPECT_TRUE(steam["sound"]["Muffled"].get<bool>());
  EXPECT_EQ(steam["sound"]["ListenerVolume"], 1.0);
}

TEST(SoundProgramTest, TheOppositeTrainIsHeardAndLeavesTheCabMuffled) {
  const std::string cab = "0.9 pointer move 600 300\n1.0 click CameraButton\n";
  const json state =
      RunEnglishCountry("opposite", cab, 1.5,
                        {"--set-pref", "SelectedEngine", "int", "9", "--set-pref", "OppositeTrain", "string", "True"});
  ASSERT_TRUE(state["sound"]["Opposite"].is_object());
  EXPECT_TRUE(state["sound"]["Opposite"]["EnginePlaying"].get<bool>());
  EXPECT_EQ(state["sound"]["Opposite"]["EngineClip"], "DieselPrimeMover");
  EXPECT_NEAR(state["sound"]["ListenerVolume"].get<double>(), 0.6, 1e-6) << "the player's diesel cab stays muffled";

  const json alone = RunEnglishCountry("opposite-off", "", 1.0, {"--set-pref", "OppositeTrain", "string", "False"});
  EXPECT_TRUE(alone["sound"]["Opposite"].is_null() || !alone["sound"]["Opposite"]["EnginePlaying"].get<bool>());
}

TEST(SoundProgramTest, ElectricTractionHumsUpWithTheSpeed) {
  const json start = RunEnglishCountry("electric", "", 3.0, {"--set-pref", "SelectedEngine", "int", "38"});
  EXPECT_TRUE(start["sound"]["PitchSpeed"].get<bool>());
  EXPECT_EQ(start["sound"]["EngineClip"], "InverterWhine");
  const json later = RunEnglishCountry("electric-later", "", 20.0, {"--set-pref", "SelectedEngine", "int", "38"});
  EXPECT_GT(later["sound"]["EnginePitch"].get<double>(), start["sound"]["EnginePitch"].get<double>());
}

TEST(SoundProgramTest, TheWheelsClickOverTheJointsAndTheBrakesSquealAsTheTrainStops) {
  // Space at 5 s: the train comes down from 10 to a stand, a unit every half second or so.
  const std::string stop = "5.0 key Space\n";
  const json stopping = RunEnglishCountry("brake-squeal", stop, 7.0);
  EXPECT_TRUE(stopping["sound"]["BrakeSqueal"].get<bool>()) << stopping["train"]["CurrentSpeed"];
  const json stood = RunEnglishCountry("brake-stood", stop, 12.0);
  ASSERT_EQ(stood["train"]["CurrentSpeed"], 0.0);
  EXPECT_FALSE(stood["sound"]["BrakeSqueal"].get<bool>()) << "standing, the blocks are quiet";
  EXPECT_FALSE(stood["sound"]["Compressor"].get<bool>()) << "a steam engine has none";

  // At 10 units a second, 11 s run ten 11-unit rails: four axles over each joint, give or take
  // the axles of the rails at either end.
  std::string ten = "";
  for (int i = 0; i < 10; ++i) ten += std::to_string(0.5 + 0.05 * i) + " key D\n";
  const std::vector<std::string> standing = {"--set-pref", "StartStopped", "string", "True"};
  const json at5 = RunEnglishCountry("clicks-5", ten, 5.0, standing);
  const json at16 = RunEnglishCountry("clicks-16", ten, 16.0, standing);
  ASSERT_EQ(at16["train"]["CurrentSpeed"], 10.0);
  EXPECT_NEAR(at16["sound"]["JointClicks"].get<int>() - at5["sound"]["JointClicks"].get<int>(), 40, 2);
}

TEST(SoundProgramTest, TheFlangesSquealInTheTestGroundsTightCurveOnly) {
  const auto at = [](double seconds) {
    const auto dir = FreshDataDir("flange-" + std::to_string(static_cast<int>(seconds)));
    const auto dump = dir / "state.json";
    const auto r = RunFootplate({"--headless", "--scene", "BendySandBox", "--seconds", std::to_string(seconds),
                                 "--data-dir", dir.string(), "--dump-state", dump.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    return json::parse(in)["sound"];
  };
  const json straight = at(20.0), curve = at(32.0);
  EXPECT_FALSE(straight["FlangeSqueal"].get<bool>()) << straight["CurveRadius"];
  EXPECT_LT(curve["CurveRadius"].get<double>(), 90.0);
  EXPECT_TRUE(curve["FlangeSqueal"].get<bool>());
}

TEST(SoundProgramTest, AStandingElectricUnitRunsItsCompressor) {
  const json standing =
      RunEnglishCountry("compressor", "", 4.0,
                        {"--set-pref", "SelectedEngine", "int", "37", "--set-pref", "StartStopped", "string", "True"});
  EXPECT_TRUE(standing["sound"]["Compressor"].get<bool>());
  EXPECT_EQ(standing["sound"]["JointClicks"], 0) << "standing, no wheel has met a joint";
}

TEST(SoundProgramTest, LeavingSilencesTheTrainBehindTheLoadingPicture) {
  // The loader takes the player to the menu within a frame or two: by then the level and its
  // train are gone, and nothing of the engine plays on over the menu.
  const json left = RunEnglishCountry("leave", "1.9 pointer move 600 300\n2.0 click MenuButton\n", 2.5);
  EXPECT_EQ(left["scene"], "Menu3d");
  // The menu may report no sound at all, which also counts as silence; the flags are read only if
  // there is something to index.
  if (!left["sound"].is_null()) {
    EXPECT_FALSE(left["sound"]["EnginePlaying"].get<bool>());
    EXPECT_FALSE(left["sound"]["Rolling"]["Playing"].get<bool>());
  }
}

TEST(SoundProgramTest, TheDriverLeansOutOfTheWindowUnlessThePlayerIsInTheCab) {
  const json outside = RunEnglishCountry("driver", "", 1.0, {"--set-pref", "SelectedDriverIndex", "int", "3"});
  EXPECT_EQ(outside["animation"]["Driver"], "DriverOutfit3");
  // This run stores no driver choice; what matters is that the click into the cab leaves no driver
  // shown.
  const json inside = RunEnglishCountry("driver-cab", "0.9 pointer move 600 300\n1.0 click CameraButton\n", 1.5);
  EXPECT_TRUE(inside["animation"]["Driver"].is_null());
}

TEST(SoundProgramTest, BrakingAtSpeedThrowsSparks) {
  const std::string brake = "5.9 pointer move 600 300\n6.0 click BreakButton\n";
  // The run ends 0.05 seconds after the click, so the sparks are looked for just as the brakes go
  // on.
  const json braking = RunEnglishCountry("sparks", brake, 6.05);
  EXPECT_TRUE(braking["driving"]["BreaksOn"].get<bool>());
  EXPECT_TRUE(braking["animation"]["Sparks"].get<bool>());
  // Runs slightly longer with no braking, which shows that running at that speed does not throw
  // sparks by itself.
  const json running = RunEnglishCountry("no-sparks", "", 6.3);
  EXPECT_FALSE(running["animation"]["Sparks"].get<bool>());
}

}  // namespace
}  // namespace fp
