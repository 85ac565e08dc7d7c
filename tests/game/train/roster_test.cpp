// The roster file and the description sheets: complete, consistent with the fixed kind table,
// and refusing entries the driving rules cannot use.
#include <gtest/gtest.h>

#include <set>

#include "game/train/descriptions.h"
#include "game/train/roster.h"
#include "tests/game/train/train_fixture.h"

namespace fp::testing {
namespace {

TEST(Roster, ShippedRosterHasEveryIndexWithTheFixedKinds) {
  const RosterLoad load = LoadShippedRoster();
  EXPECT_TRUE(load.ok()) << (load.problems.empty() ? "" : load.problems.front());
  const auto& rows = ShippedRosterRows();
  ASSERT_EQ(rows.size(), 70u);
  const std::set<int> steam{2, 6, 12, 17, 25, 28, 29, 30, 31, 41, 46, 53, 60};
  const std::set<int> diesel{0, 4, 5, 7, 9, 10, 11, 14, 15, 16, 22, 23, 24, 42, 43, 45, 61};
  const std::set<int> electric{38, 39};
  const std::set<int> toys{32, 33, 34, 35, 36, 37, 40};
  std::set<std::string> names;
  for (int i = 0; i < 70; ++i) {
    const RosterRow& r = rows[static_cast<size_t>(i)];
    SCOPED_TRACE(r.Id);
    EXPECT_EQ(r.Index, i);
    if (steam.count(i)) {
      EXPECT_TRUE(r.Steam);
    }
    if (diesel.count(i)) {
      EXPECT_TRUE(r.Diesel);
    }
    if (electric.count(i)) {
      EXPECT_TRUE(r.Electric);
    }
    EXPECT_EQ(r.Kids, toys.count(i) == 1);
    EXPECT_LE(int(r.Steam) + int(r.Diesel) + int(r.Electric), 1);
    // A top speed the slider can reach and a gauge the car scaling accepts.
    EXPECT_GT(r.BendyTopSpeed, 0.0f);
    EXPECT_LE(r.BendyTopSpeed, 50.0f);
    EXPECT_GE(r.TrackWidth, 0.7f);
    EXPECT_LE(r.TrackWidth, 1.2f);
    if (r.HasPantograph) {
      EXPECT_GT(r.ElectricWiresOffset, 0.0f);
    }
    // The exhaust beats are counted from these: a steam engine without them would beat wildly.
    if (r.Steam) {
      EXPECT_GE(r.CylinderCount, 2) << r.Id;
      EXPECT_LE(r.CylinderCount, 4) << r.Id;
      EXPECT_GT(r.DrivingWheelDiameter, 1.0f) << r.Id;
      EXPECT_LT(r.DrivingWheelDiameter, 2.2f) << r.Id;
    }
    // The name is the suffix of the engine's progress keys, so no two may share it.
    EXPECT_TRUE(names.insert(r.EngineName).second) << r.EngineName;
  }
  EXPECT_FALSE(rows[62].Steam || rows[62].Diesel || rows[62].Electric) << "the hand car is pumped by hand";
}

struct BadRoster {
  const char* what;
  std::string json;
  const char* message;
};

std::string Engines(int skip, const std::string& extra = "") {
  std::string s = R"({"defaults": {"EngineName": "x"}, "engines": [)";
  bool first = true;
  for (int i = 0; i < 70; ++i) {
    if (i == skip) continue;
    if (!first) s += ",";
    first = false;
    s += R"({"Index": )" + std::to_string(i) + R"(, "Id": "E)" + std::to_string(i) + R"(", "EngineName": "N)" +
         std::to_string(i) + "\"}";
  }
  return s + extra + "]}";
}

TEST(Roster, InvalidEntriesAreRejectedNamingTheEntry) {
  const BadRoster cases[] = {
      {"missing index", Engines(5), "no entry for index 5"},
      {"negative top speed", Engines(3, R"(,{"Index": 3, "Id": "Fast", "BendyTopSpeed": -1})"),
       "entry 69 (index 3) Fast BendyTopSpeed is -1, outside 0..1000"},
      {"huge top speed", Engines(3, R"(,{"Index": 3, "Id": "Fast", "BendyTopSpeed": 1e308})"),
       "Fast BendyTopSpeed is 1e+308, outside 0..1000"},
      {"far coupling", Engines(3, R"(,{"Index": 3, "Id": "Far", "BackCoupleDistance": -1e6})"),
       "Far BackCoupleDistance is -1e+06, outside 0..200"},
      {"flat gauge", Engines(3, R"(,{"Index": 3, "Id": "Flat", "TrackWidth": 0})"), "Flat TrackWidth is 0, outside (0)..10"},
      {"half a driver", Engines(3, R"(,{"Index": 3, "Id": "Half", "DriverIndex": 1.5})"),
       "Half DriverIndex is not a whole number"},
      {"wheels of no size", Engines(3, R"(,{"Index": 3, "Id": "Rim", "DrivingWheelDiameter": 0})"),
       "Rim DrivingWheelDiameter is 0, outside (0)..5"},
      {"half a cylinder", Engines(3, R"(,{"Index": 3, "Id": "Bore", "CylinderCount": 2.5})"),
       "Bore CylinderCount is not a whole number"},
      {"beyond every number", Engines(3, R"(,{"Index": 3, "Id": "Big", "SizeOffset": 1e400})"),
       "engines[69].SizeOffset: 1e400 is beyond the range of numbers"},
      {"repeated index", Engines(-1, R"(,{"Index": 7, "Id": "Again"})"), "entry 70 (index 7) Again repeats index 7"},
      {"index out of range", Engines(-1, R"(,{"Index": 70, "Id": "Extra"})"), "(index 70) Extra has an Index outside 0..69"},
      {"wrong type", Engines(9, R"(,{"Index": 9, "Id": "Odd", "Steam": "yes"})"), "Odd Steam is not true or false"},
      {"no index", Engines(-1, R"(,{"Id": "Nameless"})"), "entry 70 Nameless has no whole-number Index"},
      {"no such car set", Engines(3, R"(,{"Index": 3, "Id": "Lost", "DefaultCarSet": 55})"),
       "Lost DefaultCarSet is 55, outside 0..54"},
      {"doors squashed away", Engines(3, R"(,{"Index": 3, "Id": "Flat", "DoorScale": 0})"),
       "Flat DoorScale is 0, outside (0)..10"},
      {"not json", "{", "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RosterLoad load = ParseRoster(c.json, "roster.json");
    EXPECT_FALSE(load.ok());
    EXPECT_TRUE(load.rows.empty());
    bool named = false;
    for (const auto& p : load.problems) named = named || p.find(c.message) != std::string::npos;
    EXPECT_TRUE(named) << (load.problems.empty() ? "no problem reported" : load.problems.front());
  }
  EXPECT_TRUE(ParseRoster(Engines(-1), "roster.json").ok());
}

TEST(Roster, DefaultsRowFillsWhatAnEntryLeavesOut) {
  RosterLoad load = ParseRoster(Engines(-1), "roster.json");
  ASSERT_TRUE(load.ok());
  EXPECT_EQ(load.rows[4].EngineName, "N4");
  EXPECT_FLOAT_EQ(load.rows[4].BendyTopSpeed, 40.0f);
}

TEST(Descriptions, SheetsFollowTheirSharedAndMissingEntries) {
  const TrainDescriptions& d = TrainDescriptions::Shipped();
  EXPECT_TRUE(d.problems().empty());
  EXPECT_EQ(d.Find(24), d.Find(42));
  EXPECT_EQ(d.Find(23), d.Find(61));
  for (int i = 32; i <= 37; ++i) EXPECT_EQ(d.Find(i), std::optional<std::string>("训练      ")) << i;
  for (int i : {40, -1, 70}) EXPECT_FALSE(d.Find(i).has_value()) << i;
  for (int i = 0; i < 70; ++i) {
    if ((i >= 32 && i <= 37) || i == 40) continue;
    const auto text = d.Find(i);
    ASSERT_TRUE(text.has_value()) << i;
    EXPECT_NE(text->find("：", 0), std::string::npos) << i;
    EXPECT_NE(text->find("  \n"), std::string::npos) << i << ": lines are padded with blanks";
    EXPECT_EQ(text->substr(text->size() - 2), "  ") << i;
  }
}

TEST(Descriptions, SharingAMissingSheetIsReported) {
  auto d = TrainDescriptions::Parse(R"({"texts": {"1": "a", "2": {"SameAs": 1}, "3": {"SameAs": 9}, "x": "b"}})", "t");
  EXPECT_EQ(d.Find(2), std::optional<std::string>("a"));
  EXPECT_FALSE(d.Find(3).has_value());
  EXPECT_EQ(d.problems().size(), 2u);
}

}  // namespace
}  // namespace fp::testing
