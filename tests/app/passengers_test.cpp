// Passengers through the program: a stop at a station with the doors open brings people off
// and on; once the doors shut nobody new comes, those who got off walk away and vanish.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// Steps the game by a fixed thirtieth of a second, so 166 seconds are about 4,980 frames however
// fast the machine is. Tests that compare two runs of one script at different end times rely on
// this.
nlohmann::json RunEnglishCountry(const std::string& name, double seconds, const char* script) {
  const auto dir = FreshDataDir(name);
  const auto dump = dir / "state.json";
  std::vector<std::string> args = {
      "--headless", "--scene",    "EnglishCountry", "--frame-time", "0.0333333", "--seconds", std::to_string(seconds),
      "--data-dir", dir.string(), "--dump-state",   dump.string()};
  // A null script leaves the option out altogether, and the train runs without any scripted input.
  if (script) {
    args.push_back("--script");
    args.push_back(std::string(FOOTPLATE_TEST_FIXTURES) + "/" + script);
  }
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  return nlohmann::json::parse(in);
}

// Made holds running totals, not the people present now: it keeps its value after those who got
// off have vanished from the Alighting list.
int Made(const nlohmann::json& p) { return p["Made"]["Boarding"].get<int>() + p["Made"]["Alighting"].get<int>(); }

TEST(PassengerProgramTest, AStationStopWithOpenDoorsBringsPeopleOffAndOn) {
  const auto open = RunEnglishCountry("passengers-open", 166, "english_country_passengers.txt");
  // Fatal, because the counts below mean nothing unless the script has the train standing with
  // open doors at this moment.
  ASSERT_EQ(open["train"]["DoorOpen"], true);
  const auto& p = open["passengers"];
  EXPECT_GT(p["Made"]["Boarding"].get<int>(), 0);
  EXPECT_GT(p["Made"]["Alighting"].get<int>(), 0);
  EXPECT_GT(p["Boarded"].get<int>(), 0) << "boarding passengers reached their doors and got on";
  EXPECT_GT(p["Doors"]["Hidden"].get<int>(), 0);
  EXPECT_EQ(p["Doors"]["Shown"], 0) << "the open doorways replace the closed doors";
  // Blockers go the opposite way to the door leaves: none is hidden while the doors are open, none
  // is shown once they are shut.
  EXPECT_EQ(p["DoorBlockers"]["Hidden"], 0);
  // Everybody stands on the platform: its top is 0.9 above the rail, the ground further down.
  for (const auto& a : p["Alighting"]) EXPECT_NEAR(a["Position"][1].get<double>(), 0.9, 0.15) << a;
  for (const auto& b : p["Boarding"]) {
    EXPECT_NEAR(b["Position"][1].get<double>(), 0.9, 0.15) << b;
    EXPECT_FALSE(b["DoorTarget"].is_null());
  }
  // dump() writes UTF-8 unescaped by default, so the name can be searched for as it stands. The
  // trailing space is part of the text looked for.
  EXPECT_EQ(open["achievements"]["Earned"].dump().find("初学者 ") != std::string::npos, true);
}

TEST(PassengerProgramTest, ShutDoorsMakeNobodyAndThoseWhoGotOffWalkAwayAndVanish) {
  // Two separate runs of the same script: the first gives the total at 173 seconds, the second
  // shows 27 seconds later that it has not grown.
  const auto shut = RunEnglishCountry("passengers-shut", 173, "english_country_passengers.txt");
  const auto later = RunEnglishCountry("passengers-later", 200, "english_country_passengers.txt");
  ASSERT_EQ(later["train"]["DoorOpen"], false);
  EXPECT_GT(later["train"]["CurrentSpeed"].get<double>(), 1.0) << "the train has left";
  const auto& p = later["passengers"];
  EXPECT_EQ(Made(p), Made(shut["passengers"])) << "nobody new once the doors closed";
  EXPECT_TRUE(p["Alighting"].empty()) << "their time is up";
  // An empty Alighting list would also result if nobody had ever got off; this count rules that
  // out.
  EXPECT_GT(p["WalkedAway"].get<int>(), 0);
  EXPECT_EQ(p["DoorBlockers"]["Shown"], 0);
  EXPECT_GT(p["Doors"]["Shown"].get<int>(), 0);
}

// The counterpart to the tests above: without the script, 30 seconds of the same level must create
// nobody.
TEST(PassengerProgramTest, NoPassengersWithoutOpenDoors) {
  const auto none = RunEnglishCountry("passengers-none", 30, nullptr);
  EXPECT_EQ(Made(none["passengers"]), 0);
  EXPECT_EQ(none["passengers"]["DoorBlockers"]["Shown"], 0);
}

}  // namespace
}  // namespace fp
