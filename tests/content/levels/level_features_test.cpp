// A subsystem's part of a level file: checked by its own checker, named by path when bad,
// built with the level, and refused when nobody registered it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/install.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_features.h"
#include "content/levels/level_loader.h"
#include "platform/core/core.h"

namespace fp::testing {
namespace {

using nlohmann::json;

// Everything outside "features" stays the same from call to call, so a parse that fails in one
// test and passes in another differs only by the features it was given. MainSpline is the one
// spline here that a lamp can name.
json LevelWithFeatures(json features) {
  json level = json::parse(R"({
    "name": "Small",
    "terrain": {"size": [200, 20, 200], "origin": [-100, -5, -100], "resolution": 33,
                "layers": [{"name": "Grass", "color": [0.3, 0.5, 0.2]}]},
    "splines": [{"name": "MainSpline", "closed": true, "points": [
        {"name": "A", "position": [0, 0, 50]}, {"name": "B", "position": [50, 0, 0]},
        {"name": "C", "position": [0, 0, -50]}, {"name": "D", "position": [-50, 0, 0]}]}],
    "cameras": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -80], "lookAt": [0, 0, 0]}]
  })");
  level["features"] = std::move(features);
  return level;
}

// The callbacks registered in SetUp capture this fixture and write to its order list. The registry
// outlives each test, so TearDown has to clear it before the fixture is destroyed, or later levels
// would call into a dead object.
class LevelFeaturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content::ClearLevelExtensions();
    // The checker returns an empty string for a good value, otherwise the tail of the message:
    // "[1]: no spline of that name" ends up behind "Small.json: features.lamps".
    content::RegisterLevelFeature({"lamps",
                                   [](const json& v, const content::LevelData& level) -> std::string {
                                     if (!v.is_array()) return ": expected a list";
                                     // The type is tested first because get<std::string>() throws
                                     // on a value that is not a string. An empty list passes.
                                     for (size_t i = 0; i < v.size(); ++i)
                                       if (!v[i].is_string() || !level.FindSpline(v[i].get<std::string>()))
                                         return "[" + std::to_string(i) + "]: no spline of that name";
                                     return "";
                                   },
                                   [this](World& world, GameObject&, const json& v) {
                                     for (const auto& name : v)
                                       world.CreateGameObject("Lamp on " + name.get<std::string>());
                                     // Noted once per feature, not once per lamp, so the expected
                                     // order does not depend on the length of the list.
                                     order.push_back("lamps");
                                   },
                                   -5});
    // Registered before "early" although it must run after it: the numbers 20 and -20 decide, not
    // the order of registration.
    content::AddLevelDressing({"late", [this](World&, GameObject&) { order.push_back("late"); }, 20});
    content::AddLevelDressing({"early", [this](World&, GameObject&) { order.push_back("early"); }, -20});
  }
  // The rest of the suite reads the shipped levels with the game's own features.
  void TearDown() override {
    content::ClearLevelExtensions();
    content::InstallGame();
  }

  std::vector<std::string> order;
};

TEST_F(LevelFeaturesTest, AGoodFeatureIsKeptAndBuiltInOrderWithTheDressings) {
  const auto r = content::ParseLevel(LevelWithFeatures({{"lamps", {"MainSpline"}}}).dump(), "Small.json");
  ASSERT_TRUE(r.ok()) << r.Error;
  ASSERT_EQ(r.Level->Features.count("lamps"), 1u);

  World world;
  GameObject* level = content::BuildLevel(world, std::make_shared<const content::LevelData>(*r.Level));
  ASSERT_NE(level, nullptr);
  content::DressLevel(world, *level, [this](World&, GameObject&) { order.push_back("train"); });
  // By number: early at -20, lamps at -5, late at 20, with the train callback falling between the
  // last two.
  EXPECT_EQ(order, (std::vector<std::string>{"early", "lamps", "train", "late"}));
  EXPECT_NE(world.Find("Lamp on MainSpline"), nullptr);
}

TEST_F(LevelFeaturesTest, FaultsAreNamedByTheirPlaceInTheFile) {
  struct Case {
    json features;
    const char* message;
  };
  // The faults sit at four depths: one element of the list, the feature's value, the feature's
  // name, and "features" itself.
  const Case cases[] = {
      {{{"lamps", {"MainSpline", "Nowhere"}}}, "Small.json: features.lamps[1]: no spline of that name"},
      {{{"lamps", 3}}, "Small.json: features.lamps: expected a list"},
      {{{"bunting", json::array()}}, "Small.json: features.bunting: unknown feature"},
      {json::array(), "Small.json: features: expected an object"},
  };
  for (const Case& c : cases) {
    const auto r = content::ParseLevel(LevelWithFeatures(c.features).dump(), "Small.json");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.Error, c.message);
  }
}

}  // namespace
}  // namespace fp::testing
