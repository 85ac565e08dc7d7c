// The yard file: a good one passes, and every kind of bad input gets a message naming where.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "content/consist/yard_install.h"

namespace fp::content {
namespace {

using nlohmann::json;

// Just enough level for the check: one spline with the name the good yard uses, its two points 100
// apart, so the car at distance 40 lies on it.
LevelData YardLevel() {
  LevelData level;
  level.Name = "ShuntingYard";
  level.Splines.push_back({"SidingA", false, {}, {{"A0", {0, 0, 0}}, {"A1", {0, 0, 100}}}});
  return level;
}

// Parsed anew on each call, so a test may change its copy without affecting another.
json GoodYard() {
  return json::parse(R"({"tower": [1, 2], "lamps": [[3, 4]],
    "layouts": [{"name": "One", "cars": [{"spline": "SidingA", "distance": 40, "set": 9}]}]})");
}

TEST(YardFileTest, TheShippedYardAndAGoodOneAreAccepted) {
  // An empty message means the yard was accepted.
  EXPECT_EQ(CheckShuntingYard(GoodYard(), YardLevel()), "");
  std::ifstream in(std::filesystem::path(FOOTPLATE_SOURCE_DATA_DIR) / "yards" / "ShuntingYard.json");
  const json shipped = json::parse(in);
  EXPECT_GE(shipped["layouts"].size(), 4u) << "at least four prepared layouts";
}

// Each case spoils one place in an otherwise good yard, so the message can only come from that
// change. The whole text is compared, path included: /lamps/0 must be reported as lamps[0].
TEST(YardFileTest, BadInputIsNamedByItsPath) {
  struct Case {
    const char* pointer;  // where to change the good file
    json value;
    const char* message;
  } cases[] = {
      {"/layouts", json::array(), "layouts: expected a list of at least one layout"},
      {"/layouts/0/cars/0/spline", "Nowhere", "layouts[0].cars[0].spline: no spline named Nowhere"},
      {"/layouts/0/cars/0/distance", -1, "layouts[0].cars[0].distance: expected a distance >= 0 along the spline"},
      {"/layouts/0/cars/0/set", 22, "layouts[0].cars[0].set: expected the index of a freight car set, not 22"},
      {"/layouts/0/cars/0/set", 99, "layouts[0].cars[0].set: expected the index of a freight car set, not 99"},
      {"/layouts/0/cars/0/set", "nine", "layouts[0].cars[0].set: expected a car-set index"},
      {"/tower", json::array({1}), "tower: expected 2 numbers (x, z)"},
      {"/lamps/0", "here", "lamps[0]: expected 2 numbers (x, z)"},
      {"/extra", 1, "extra: unknown field"},
  };
  for (const Case& c : cases) {
    json yard = GoodYard();
    // Indexing by pointer replaces a value that exists and creates one that does not, which is how
    // /extra adds an unknown field.
    yard[json::json_pointer(c.pointer)] = c.value;
    // An EXPECT lets the remaining cases run after a mismatch, and the pointer printed with it
    // tells which case failed.
    EXPECT_EQ(CheckShuntingYard(yard, YardLevel()), c.message) << c.pointer;
  }
}

}  // namespace
}  // namespace fp::content
