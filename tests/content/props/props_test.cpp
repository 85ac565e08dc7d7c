// The "props" and "subway" level features: bad input is named by its place in the file, and
// the shipped routes build their landmarks where the rules of the level allow them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "content/levels/level_builder.h"
#include "content/levels/level_features.h"
#include "content/levels/level_loader.h"
#include "content/props/props_feature.h"
#include "content/props/vegetation.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"
#include "platform/spline/spline.h"
#include "platform/terrain/terrain.h"
#include "tests/content/levels/level_fixture.h"

namespace fp::testing {
namespace {

using nlohmann::json;

// A straight main line round a square, and the props under test.
json SmallLevel(const json& features) {
  // The ring has four sides of 200, so MainSpline is 800 long, the upper bound quoted in the
  // viaduct row below. Grass and Wheat are its only layers, which is why "Lava" is refused. With
  // no siding, junction or station, the features are the one thing that varies between tests.
  json doc = json::parse(R"({
    "name": "Small",
    "terrain": {"size": [400, 20, 400], "origin": [-200, -5, -200], "resolution": 81, "baseHeight": 8,
                "layers": [{"name": "Grass", "color": [0.3, 0.5, 0.2]}, {"name": "Wheat", "color": [0.8, 0.7, 0.3]}]},
    "splines": [{"name": "MainSpline", "closed": true, "points": [
        {"name": "A", "position": [-100, 0, -100]}, {"name": "B", "position": [100, 0, -100]},
        {"name": "C", "position": [100, 0, 100]}, {"name": "D", "position": [-100, 0, 100]}]}],
    "cameras": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -80], "lookAt": [0, 0, 0]}]
  })");
  // Put in as a whole object, so one call can carry "props", "subway" or both.
  doc["features"] = features;
  return doc;
}

// One row of the fault table. Where the loader would go on to list the allowed values, the
// expected text stops at the colon before that list.
struct BadProps {
  const char* features;  // the "features" object
  const char* error;     // the loader's message after "Small.json: "
};

class PropsCheckTest : public ::testing::TestWithParam<BadProps> {
 protected:
  // The level extensions are shared by the whole process, so whatever an earlier test installed is
  // cleared before the props are put in. They must be in place before ParseLevel runs, since they
  // supply the checks these rows exercise.
  void SetUp() override {
    content::ClearLevelExtensions();
    content::InstallProps();
  }
  // Leaves no extension behind for the tests that follow.
  void TearDown() override { content::ClearLevelExtensions(); }
};

TEST_P(PropsCheckTest, NamesThePlaceOfTheFault) {
  const content::LevelLoadResult r =
      content::ParseLevel(SmallLevel(json::parse(GetParam().features)).dump(), "Small.json");
  ASSERT_FALSE(r.ok());
  // Cuts the message before " expected one of", so "features.props[0].kind: expected one of ..."
  // is compared as "features.props[0].kind:" and new kinds or species can be added without
  // touching the table. When the phrase is absent, find gives npos and substr keeps the whole
  // message.
  EXPECT_EQ(r.Error.substr(0, r.Error.find(" expected one of")), std::string("Small.json: ") + GetParam().error);
}

// Besides wrong values, the rows cover a misspelt key ("itmes"), a required key left out ("level",
// "exit"), lists of the wrong length and ranges that run backwards. Faults inside a list carry the
// index of the entry, as in layers[0].
INSTANTIATE_TEST_SUITE_P(
    Faults, PropsCheckTest,
    ::testing::Values(
        BadProps{R"({"props": {}})", "features.props: expected a list"},
        BadProps{R"({"props": [{"kind": "volcano"}]})", "features.props[0].kind:"},
        BadProps{R"({"props": [{"kind": "palm", "itmes": []}]})", "features.props[0].itmes: unknown field"},
        BadProps{R"({"props": [{"kind": "palm", "items": [{"position": [1]}]}]})",
                 "features.props[0].items[0].position: expected 2 numbers"},
        BadProps{R"({"props": [{"kind": "trestle", "spline": "Nowhere", "from": 0, "to": 10}]})",
                 "features.props[0].spline: no spline named \"Nowhere\""},
        BadProps{R"({"props": [{"kind": "trestle", "spline": "MainSpline", "from": 50, "to": 10}]})",
                 "features.props[0].to: must lie beyond from"},
        BadProps{R"({"props": [{"kind": "viaduct", "spline": "MainSpline", "from": 0, "to": 9000}]})",
                 "features.props[0].to: expected a number from 0 to 800"},
        BadProps{R"({"props": [{"kind": "ground", "min": [0, 0], "max": [10, 10], "layers": ["Lava"]}]})",
                 "features.props[0].layers[0]: no terrain layer named \"Lava\""},
        BadProps{R"({"props": [{"kind": "water", "min": [0, 0], "max": [-10, 10], "level": 1}]})",
                 "features.props[0].max: must lie beyond min on both axes"},
        BadProps{R"({"props": [{"kind": "water", "min": [0, 0], "max": [10, 10]}]})",
                 "features.props[0].level: missing"},
        BadProps{R"({"props": [{"kind": "ship", "scatter": {"seed": 1, "count": 2.5, "min": [0, 0], "max": [9, 9]}}]})",
                 "features.props[0].scatter.count: expected a whole number"},
        BadProps{R"({"props": [{"kind": "wood", "species": ["baobab"], "centre": [0, 0], "radius": 9, "count": 5}]})",
                 "features.props[0].species[0]:"},
        BadProps{R"({"props": [{"kind": "wood", "species": [], "centre": [0, 0], "radius": 9, "count": 5}]})",
                 "features.props[0].species: expected a list of 1 to 16 species"},
        BadProps{R"({"props": [{"kind": "grove", "species": ["oak", "birch"], "weights": [1], "centre": [0, 0],
                                "radius": 9, "count": 5}]})",
                 "features.props[0].weights: expected one number for each species"},
        BadProps{R"({"props": [{"kind": "hedgerow", "species": ["bush"], "points": [[0, 0]]}]})",
                 "features.props[0].points: expected a list of 2 to 1000 points"},
        BadProps{R"({"props": [{"kind": "orchard", "species": ["apple"], "min": [0, 0], "max": [10, -10]}]})",
                 "features.props[0].max: must lie beyond min on both axes"},
        BadProps{R"({"props": [{"kind": "verge", "species": ["grass"], "spline": "MainSpline", "from": 0, "to": 100,
                                "count": 10, "near": 6, "far": 5}]})",
                 "features.props[0].far: must lie beyond near"},
        BadProps{R"({"subway": {"spline": "MainSpline", "start": 10}})", "features.subway.exit: missing"}));

// The verge's tufts grow only at the quality levels whose row of the detail table asks for them;
// the woods grow at every level, each species of the group.
TEST(VegetationTest, TheQualityLevelDecidesTheVerge) {
  // The wood reaches 60 from the centre while the nearest track is 100 away, so the line does not
  // cut into it. The verge follows 700 of the ring's 800 units.
  const json features = json::parse(R"({"props": [
      {"name": "Wood", "kind": "wood", "species": ["oak", "birch", "spruce"], "centre": [0, 0], "radius": 60, "count": 90,
       "seed": 3},
      {"name": "Verge", "kind": "verge", "species": ["grass", "flowers"], "spline": "MainSpline", "from": 0, "to": 700,
       "count": 30, "near": 4, "far": 10, "seed": 4}]})");
  // The quality level is global, so the value found here is put back after the loop.
  const int saved = QualitySettings::GetQualityLevel();
  for (int quality = 0; quality < QualitySettings::kLevelCount; ++quality) {
    // Cleared and installed anew on each round, so the props are not registered twice.
    content::ClearLevelExtensions();
    content::InstallProps();
    content::LevelLoadResult r = content::ParseLevel(SmallLevel(features).dump(), "Small.json");
    ASSERT_TRUE(r.ok()) << r.Error;
    // Must come before the level is built and dressed, because the quality decides what gets
    // planted. Each round then grows its plants in a fresh World.
    QualitySettings::SetQualityLevel(quality);
    World world;
    // The level data is moved out of r and shared as const, so r.Level must not be read after this
    // line.
    GameObject* level = content::BuildLevel(world, std::make_shared<const content::LevelData>(std::move(*r.Level)));
    ASSERT_TRUE(level);
    // Dressing takes the object that BuildLevel returned, so it can only come second.
    content::DressLevel(world, *level);
    std::map<std::string, int> grown;
    // Species and Grown run in parallel: Grown[i] counts the plants of Species[i]. Adding them up
    // by name joins the groups of the wood and the verge into one table.
    for (auto* g : world.FindObjectsOfType<content::VegetationGroup>(true))
      for (size_t i = 0; i < g->Species.size(); ++i) grown[g->Species[i]] += g->Grown[i];
    // A species that never grew is missing from the map, and looking it up gives 0, so it fails
    // here as it should.
    for (const char* tree : {"oak", "birch", "spruce"}) EXPECT_GT(grown[tree], 0) << tree << " at quality " << quality;
    // Checked in two steps: the table must turn the verge on from level 3, and what really grew
    // must agree with the table. A failure of the second alone points at the planting, not at the
    // table.
    const bool tufts = content::VegetationDetailAt(quality).Verge;
    EXPECT_EQ(tufts, quality >= 3) << "tufts from High up";
    EXPECT_EQ(grown["grass"] + grown["flowers"] > 0, tufts) << "quality " << quality;
  }
  QualitySettings::SetQualityLevel(saved);
  content::ClearLevelExtensions();
}

// ---------------------------------------------------------------------------------------------
// The shipped routes with their features built.

struct Route {
  // Owned here and kept for the rest of the run, since all tests of a route look at the same built
  // world.
  std::unique_ptr<World> world;
  std::shared_ptr<const content::LevelData> data;
  // At most the last 50 warnings logged while the route was loaded and built.
  std::vector<std::string> warnings;
};

// Builds a route on first request and hands back the same one afterwards. The tests of a route
// therefore share one world and must only look at it, not change it. The map is never deleted, so
// no world is torn down at exit, and adding a route does not move the others, so a Route reference
// stays valid.
Route& Built(const std::string& scene) {
  static auto* routes = new std::map<std::string, Route>();
  Route& r = (*routes)[scene];
  // The world marks a route as done. It is made even when the data failed to load, so a bad file
  // is tried once and not again for each test.
  if (!r.world) {
    Log::SetEcho(false);
    // Drops earlier messages, so the warnings gathered below belong to this route alone.
    Log::Clear();
    content::ClearLevelExtensions();
    content::InstallProps();
    r.data = ShippedLevelData(scene);
    // Read with every feature the file has; built with the props alone.
    content::ClearLevelExtensions();
    // Installed a second time after the read, because reading may leave other features registered
    // that would then be built too.
    content::InstallProps();
    r.world = std::make_unique<World>();
    // Added before anything is built, so physics is there when the level's objects are made.
    r.world->AddSubsystem<PhysicsWorld>(*r.world);
    if (r.data)
      if (GameObject* level = content::BuildLevel(*r.world, r.data)) content::DressLevel(*r.world, *level);
    r.warnings = Log::Last(50, LogLevel::Warning);
    content::ClearLevelExtensions();
  }
  // Done on every call and not just after building: another route or another test may have made
  // its own world the current one since.
  r.world->MakeCurrent();
  return r;
}

class RouteTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Runs before each test. A failed ASSERT here keeps the test body from running, so the bodies
  // can use the data without checking it.
  void SetUp() override {
    route_ = &Built(GetParam());
    ASSERT_TRUE(route_->data) << GetParam();
  }
  World& world() { return *route_->world; }
  Spline* Main() { return Line("MainSpline"); }
  // Finds the object named after the spline. The result is used without a check, so the name must
  // be that of a spline the level really has.
  Spline* Line(const std::string& name) { return world().Find(name)->GetComponent<Spline>(); }
  // Borrowed from the routes kept by Built, not owned.
  Route* route_ = nullptr;
};

// Anything the build could not place is expected to show up as a warning, so an empty list is the
// pass. The call to front() is evaluated only when the check fails, and then there is at least one
// entry.
TEST_P(RouteTest, BuildsEveryLandmarkItNames) {
  EXPECT_TRUE(route_->warnings.empty()) << route_->warnings.front();
  // Keeps a route without props from passing unnoticed, as the loops in the tests below would find
  // nothing to check.
  EXPECT_TRUE(route_->data->Features.count("props"));
}

// A route without water passes with both lists empty.
TEST_P(RouteTest, WaterHasADayAndANightSurface) {
  const auto day = world().FindGameObjectsWithTag("WaterDay");
  const auto night = world().FindGameObjectsWithTag("WaterNight");
  EXPECT_EQ(day.size(), night.size());
  for (GameObject* w : day) EXPECT_TRUE(w->GetComponent<MeshRenderer>()->enabled()) << w->name;
  // The weather finds the night surfaces by their tag, so they stay active with their renderers off.
  for (GameObject* w : night) EXPECT_FALSE(w->GetComponent<MeshRenderer>()->enabled()) << w->name;
}

// Every spline of the level is sampled, sidings included, and not just the main line. The 6 units
// are measured from the tree's position, not from the edge of its crown.
TEST_P(RouteTest, TreesAndPalmsStandClearOfEveryTrack) {
  TrackSamples track;
  for (const content::LevelSpline& s : route_->data->Splines)
    track.Add(*world().Find(s.Name)->GetComponent<Spline>(), 1.0f);
  for (GameObject* tree : world().FindGameObjectsWithTag("Tree"))
    EXPECT_GE(track.Nearest(tree->transform()->position()), 6.0f) << tree->transform()->position().x;
}

// Each stretch is measured at its middle only: one from 100 to 300 is checked at 200. Towards its
// ends the line may come nearer to the ground without failing the test.
TEST_P(RouteTest, RaisedStretchesStandAboveTheGround) {
  Terrain* terrain = world().Find("Terrain")->GetComponent<Terrain>();
  for (const content::RaisedStretch& r : content::RaisedStretches(*route_->data)) {
    const Vector3 p = Line(r.Spline)->GetPointAtDistance((r.From + r.To) * 0.5f);
    EXPECT_GT(p.y - terrain->SampleHeight(p), 3.0f) << r.Spline << " " << r.From << " .. " << r.To;
  }
}

TEST_P(RouteTest, CoveredStretchesRunUnderTheGround) {
  Terrain* terrain = world().Find("Terrain")->GetComponent<Terrain>();
  // The covers are read straight from the level's JSON. g is const, so every key used with [] has
  // to exist: "kind" on each prop, and "spline", "from" and "to" on each cover.
  for (const json& g : route_->data->Features.at("props")) {
    if (g["kind"] != "cover") continue;
    // Again the middle of the stretch, found as half of from + to along the cover's own spline.
    const Vector3 p = Line(g["spline"].get<std::string>())
                          ->GetPointAtDistance((g["from"].get<float>() + g["to"].get<float>()) * 0.5f);
    // Over the tunnel's roof, whatever the ground was before.
    EXPECT_GT(terrain->SampleHeight(p) - p.y, 7.5f) << g["name"];
  }
}

TEST_P(RouteTest, SubwayMarkersStandOnTheLine) {
  auto it = route_->data->Features.find("subway");
  // Most features are optional, and a route without a subway is reported as skipped instead of
  // passed.
  if (it == route_->data->Features.end()) GTEST_SKIP() << "no subway";
  for (const char* name : {"SubwayStart", "SubwayExit"}) {
    GameObject* marker = world().Find(name);
    ASSERT_TRUE(marker) << name;
    // Compared as std::string, since == between two char pointers would compare addresses.
    // SubwayStart takes its distance from "start", SubwayExit from "exit".
    const float d = it->second[name == std::string("SubwayStart") ? "start" : "exit"].get<float>();
    EXPECT_LT(Vector3::Distance(marker->transform()->position(), Main()->GetPointAtDistance(d)), 0.5f) << name;
  }
}

// Each scene name serves twice: Built loads the route by it, and the lambda makes it the ending of
// the test name in place of a number. A name added here must be unique and made of letters and
// digits, as test names allow no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Routes, RouteTest,
                         ::testing::Values("MountainTrail", "FarmLand", "IndianScene", "Subway", "Metro", "City",
                                           "AirportRun", "Desert", "CaliforniaCoast", "Japan", "KidsScene"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace fp::testing
