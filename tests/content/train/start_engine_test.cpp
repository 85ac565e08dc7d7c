// The "startEngine" level feature refuses what is not a roster index, naming the value.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/levels/level_features.h"
#include "content/levels/level_loader.h"
#include "content/train/start_engine.h"

namespace fp::testing {
namespace {

using nlohmann::json;

// Takes any JSON value rather than an int, so that fractions and strings can reach the loader too.
json SmallLevel(const json& startEngine) {
  json doc = json::parse(R"({
    "name": "Small",
    "terrain": {"size": [400, 20, 400], "origin": [-200, -5, -200], "resolution": 81, "baseHeight": 8,
                "layers": [{"name": "Grass", "color": [0.3, 0.5, 0.2]}]},
    "splines": [{"name": "MainSpline", "closed": true, "points": [
        {"name": "A", "position": [-100, 0, -100]}, {"name": "B", "position": [100, 0, -100]},
        {"name": "C", "position": [100, 0, 100]}, {"name": "D", "position": [-100, 0, 100]}]}],
    "cameras": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -80], "lookAt": [0, 0, 0]}]
  })");
  // The doubled braces make an object with one key; the inner pair is the key and its value.
  doc["features"] = {{"startEngine", startEngine}};
  return doc;
}

struct StartEngineCase {
  // Parsed as JSON, so "\"48\"" is the string 48 and not the number.
  const char* value;  // the feature's JSON
  const char* error;  // the loader's message, or "" when the level loads
};

class StartEngineCheckTest : public ::testing::TestWithParam<StartEngineCase> {
 protected:
  // Only this feature is installed, into a registry emptied first, so nothing left by another test
  // can affect the outcome.
  void SetUp() override {
    content::ClearLevelExtensions();
    content::InstallStartEngine();
  }
  void TearDown() override { content::ClearLevelExtensions(); }
};

TEST_P(StartEngineCheckTest, TakesOnlyARosterIndex) {
  const content::LevelLoadResult r = content::ParseLevel(SmallLevel(json::parse(GetParam().value)).dump(), "Small.json");
  // An empty error text marks a value that must be accepted.
  if (*GetParam().error == '\0') {
    EXPECT_TRUE(r.ok()) << r.Error;
  } else {
    ASSERT_FALSE(r.ok());
    // The whole message is compared, file name and offending value included.
    EXPECT_EQ(r.Error, GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, StartEngineCheckTest,
                         ::testing::Values(StartEngineCase{"0", ""}, StartEngineCase{"69", ""},
                                           StartEngineCase{"70", "Small.json: features.startEngine: 70 is outside 0..69"},
                                           StartEngineCase{"-1", "Small.json: features.startEngine: -1 is outside 0..69"},
                                           StartEngineCase{"1.5", "Small.json: features.startEngine: expected a roster index (a whole number)"},
                                           StartEngineCase{"\"48\"", "Small.json: features.startEngine: expected a roster index (a whole number)"}));

}  // namespace
}  // namespace fp::testing
