// The shunting yard through the program, with --seed for the same yard every time: the layout
// the seed picks, coupling to loose cars and pushing them, pulling them out with the lock closed,
// leaving them with it open, a car-set change sending them home, and a buffer stop that a pushed
// car runs into.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// Runs the program headless in the yard and returns the state it dumped at the end. The seed fixes
// the layout, so positions and car names can be compared exactly. A null script leaves out
// --script, and the train then gets no scripted input.
nlohmann::json RunYard(const std::string& name, double seconds, int seed, const char* script = nullptr) {
  const auto dir = FreshDataDir(name);
  const auto dump = dir / "state.json";
  std::vector<std::string> args = {
      "--headless", "--scene",    "ShuntingYard", "--seconds",  std::to_string(seconds), "--seed", std::to_string(seed),
      "--data-dir", dir.string(), "--dump-state", dump.string()};
  if (script) {
    args.push_back("--script");
    args.push_back(std::string(FOOTPLATE_TEST_FIXTURES) + "/" + script);
  }
  const auto r = RunFootplate(args);
  // An EXPECT because an ASSERT cannot be used in a function that returns a value. After a failed
  // run the code goes on to the parse, which throws if no valid JSON was written and so ends the
  // test.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  return nlohmann::json::parse(in);
}

// The result refers into state, so the caller must keep that state alive while using it; a
// temporary will not do.
const nlohmann::json& Car(const nlohmann::json& state, const std::string& name) {
  for (const auto& car : state["yard"]["Cars"])
    if (car["Name"] == name) return car;
  // Static, so the reference outlives the call. Reading a field of this null by name throws, which
  // stops the test after the failure is noted.
  static const nlohmann::json none;
  ADD_FAILURE() << "no yard car " << name;
  return none;
}

TEST(YardProgramTest, TheSeedPicksTheLayoutAndTheLevelRulesHold) {
  std::set<int> layouts;
  for (int seed : {0, 1, 4}) {
    const auto a = RunYard("yard-seed-a" + std::to_string(seed), 0.5, seed);
    const auto b = RunYard("yard-seed-b" + std::to_string(seed), 0.5, seed);
    EXPECT_EQ(a["yard"]["Layout"], b["yard"]["Layout"]) << "the same seed, the same yard";
    EXPECT_EQ(a["yard"]["Layouts"], 4);
    layouts.insert(a["yard"]["Layout"].get<int>());
    EXPECT_EQ(a["train"]["CarIndex"], 28) << "the yard starts with the empty set";
    EXPECT_EQ(a["crash"]["BufferStops"].size(), 4u);
  }
  // Three seeds must give three different layouts out of the four. Taking the seed modulo 4 would
  // give 0, 1 and 0, only two, and fail here.
  EXPECT_EQ(layouts.size(), 3u);
  // Called directly because RunYard expects exit code 0, while a negative seed must be refused.
  const auto bad = RunFootplate({"--seed", "-2"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--seed"), std::string::npos) << bad.err;
}

TEST(YardProgramTest, CouplingToLooseCarsAndPushingThemIntoTheBufferStopCrashes) {
  const auto pushing = RunYard("yard-push", 50, 4, "shunting_yard_push.txt");
  EXPECT_EQ(pushing["yard"]["Straight"], false) << "the points set to the branch";
  EXPECT_EQ(pushing["train"]["Spline"], "SidingA");
  const auto& first = Car(pushing, "YardCar0");
  EXPECT_EQ(first["BackCoupledToTrain"], true) << "the engine ran up behind it";
  EXPECT_EQ(first["FrontCoupledTo"], "YardCar1") << "pushed into the next, linked";
  // The car starts at 230, so half a unit more shows that it was really pushed.
  EXPECT_GT(first["Position"].get<double>(), 230.5) << "moved on from where it stood";
  // YardCar2 is the farthest of the three, so its speed shows the push passing through both cars
  // before it.
  EXPECT_NEAR(Car(pushing, "YardCar2")["Speed"].get<double>(), 8.0, 0.01) << "the whole group moves";
  EXPECT_EQ(pushing["crash"]["Crashes"], 0);
  EXPECT_NEAR(pushing["rumble"]["lastStrength"].get<double>(), 0.35, 1e-6) << "the couplings knocked";

  // The same seed and script run 20 seconds longer: at 50 seconds the cars are still rolling, by
  // 70 the crash has happened once.
  const auto crashed = RunYard("yard-crash", 70, 4, "shunting_yard_push.txt");
  EXPECT_EQ(crashed["crash"]["Crashes"], 1);
  EXPECT_EQ(crashed["crash"]["TrackEndCrash"], true) << "a pushed car hit the buffer stop";
  EXPECT_EQ(crashed["crash"]["Message"], "       Crashed!    ");
  EXPECT_NEAR(crashed["rumble"]["lastStrength"].get<double>(), 0.8, 1e-6) << "the buffer stop's jolt";
}

TEST(YardProgramTest, TheLockKeepsCarsOnWhenPullingOutOpenItLeavesThem) {
  const auto pulled = RunYard("yard-pull", 75, 4, "shunting_yard_pull.txt");
  EXPECT_EQ(pulled["train"]["CoupleLocked"], true);
  EXPECT_EQ(Car(pulled, "YardCar0")["BackCoupledToTrain"], true);
  // More than 30 short of its start at 230, so the car came along with the engine.
  EXPECT_LT(Car(pulled, "YardCar0")["Position"].get<double>(), 200.0) << "pulled back out";

  const auto left = RunYard("yard-leave", 75, 4, "shunting_yard_leave.txt");
  EXPECT_EQ(left["train"]["CoupleLocked"], false);
  const auto& car = Car(left, "YardCar0");
  EXPECT_EQ(car["BackCoupledToTrain"], false);
  EXPECT_EQ(car["Speed"], 0.0);
  EXPECT_GT(car["Position"].get<double>(), 230.0) << "left standing where it was pushed to";
  EXPECT_LT(left["train"]["Position"].get<double>(), car["Position"].get<double>() - 100.0) << "the engine went";
}

TEST(YardProgramTest, ACarSetChangeSendsTheYardCarsBack) {
  const auto reset = RunYard("yard-reset", 78, 4, "shunting_yard_reset.txt");
  // The starting places of the three cars on SidingA, 17 apart. Position, spline and coupling must
  // all be restored, since a car could be in place and still count as coupled.
  const double home[] = {230.0, 247.0, 264.0};
  for (int i = 0; i < 3; ++i) {
    const auto& car = Car(reset, "YardCar" + std::to_string(i));
    EXPECT_NEAR(car["Position"].get<double>(), home[i], 0.01);
    EXPECT_EQ(car["Spline"], "SidingA");
    EXPECT_EQ(car["BackCoupledToTrain"], false);
  }
}

}  // namespace
}  // namespace fp
