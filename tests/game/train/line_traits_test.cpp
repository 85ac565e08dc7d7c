// The lines table: every row belongs to a line the game has, and a row it cannot use is named
// instead of quietly playing its line with the defaults.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/train/line_traits.h"
#include "platform/core/paths.h"

namespace fp::testing {
namespace {

// Checks the table of line traits, first the shipped file against the level files, then small
// tables written in the tests. Loading gives both the usable rows by name and a list of problems.
// A good row must carry its values over and keep defaults for the rest, while a bad one must be
// reported and left out. A lookup by scene name falls back to the defaults when the table has no
// such row.
TEST(LineTraits, ShippedTableNamesOnlyLinesThatExist) {
  const std::filesystem::path data = Paths::AssetDir();
  ASSERT_FALSE(data.empty());
  const LinesLoad load = LoadLinesFile(data / "lines.json");
  EXPECT_TRUE(load.ok()) << (load.problems.empty() ? "" : load.problems.front());
  for (const auto& [name, row] : load.lines) {
    SCOPED_TRACE(name);
    // A misspelt name would leave its line with none of its traits.
    EXPECT_TRUE(row.Editor || std::filesystem::exists(data / "levels" / (name + ".json")));
    // Two lookups must give the same object, so a caller may keep the reference instead of a copy.
    EXPECT_EQ(&TraitsOfLine(name), &TraitsOfLine(name));
    EXPECT_EQ(TraitsOfLine(name).Name, name);
  }
  EXPECT_EQ(load.lines.count("CustomEnvironment"), 1u);
}

TEST(LineTraits, SceneWithoutARowHasTheDefaults) {
  // The empty Name tells a caller that no row was found and that the values are defaults.
  const LineTraits& menu = TraitsOfLine("Menu3d");
  EXPECT_TRUE(menu.Name.empty());
  EXPECT_FALSE(menu.Toy || menu.Subway || menu.Editor || menu.SwitchableJunctions);
  EXPECT_EQ(menu.EnginePreset, -1);
  EXPECT_FLOAT_EQ(menu.PassengerRadius, 5.0f);
  EXPECT_EQ(menu.FarClip, FarClipColumn::Other);
}

TEST(LineTraits, RowsItCannotUseAreNamedAndLeftOut) {
  struct Case {
    const char* what;
    const char* json;
    const char* message;
  };
  // Each case breaks one rule, and its message is only a part of the full text. Where a row can be
  // named, the text gives the row's position counted from 0 and its name.
  const Case cases[] = {
      {"misspelt trait", R"({"lines": [{"Name": "A", "Snow": true}]})", "line 0 (A) names an unknown trait Snow"},
      {"wrong type", R"({"lines": [{"Name": "A", "Toy": 1}]})", "(A) Toy is not true or false"},
      {"engine beyond the roster", R"({"lines": [{"Name": "A", "EnginePreset": 70}]})",
       "EnginePreset is 70, outside -1..69"},
      {"half a car set", R"({"lines": [{"Name": "A", "CarPreset": 2.5}]})", "CarPreset is not a whole number"},
      {"fog at the eye", R"({"lines": [{"Name": "A", "NightFogEnd": 0}]})", "NightFogEnd is 0, outside 1..100000"},
      {"unknown column", R"({"lines": [{"Name": "A", "FarClip": "Far"}]})", "FarClip is not one of"},
      {"blank ticket", R"({"lines": [{"Name": "A", "TicketFrom": ""}]})", "TicketFrom is not a text"},
      {"no such achievement", R"({"lines": [{"Name": "A", "LapAchievement": "Lap"}]})",
       "LapAchievement is not the name of an achievement"},
      {"no name", R"({"lines": [{"Toy": true}]})", "line 0 has no Name"},
      {"repeated", R"({"lines": [{"Name": "A"}, {"Name": "A", "Toy": true}]})",
       "line 1 (A) repeats a line named before"},
      {"no list", R"({"line": []})", "no \"lines\" list"},
      {"not json", "{", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LinesLoad load = ParseLines(c.json, "lines.json");
    ASSERT_FALSE(load.ok());
    EXPECT_NE(load.problems.front().find(c.message), std::string::npos) << load.problems.front();
    // For the repeated name the first row may stay in the table, but the second one's Toy must not
    // reach it. In the other cases a missing A is just as good.
    const auto a = load.lines.find("A");
    EXPECT_TRUE(a == load.lines.end() || !a->second.Toy) << "a rejected row is not used";
  }
  // The radius of 4 differs from the default of 5, so the check shows that the value was read; the
  // opposite radius is left out and stays at 5.
  const LinesLoad good =
      ParseLines(R"({"lines": [{"Name": "A", "Subway": true, "FarClip": "Japan", "PassengerRadius": 4}]})", "t");
  ASSERT_TRUE(good.ok());
  const LineTraits& a = good.lines.at("A");
  EXPECT_TRUE(a.Subway);
  EXPECT_EQ(a.FarClip, FarClipColumn::Japan);
  EXPECT_FLOAT_EQ(a.PassengerRadius, 4.0f);
  EXPECT_FLOAT_EQ(a.OppositePassengerRadius, 5.0f) << "a trait the row leaves out keeps its default";
}

}  // namespace
}  // namespace fp::testing
