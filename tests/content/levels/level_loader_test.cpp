// Level files come from outside: every fault is caught and named by file and field.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <ostream>

#include <nlohmann/json.hpp>

#include "content/levels/level_loader.h"
#include "content/levels/scenery_meshes.h"
#include "level_fixture.h"

namespace fp::testing {
namespace {

using nlohmann::json;

// The smallest good level: a closed main line, a siding joined to it, a station, a camera.
json SmallLevel() {
  // The numbers fit each other, and the bad-field table leans on them. Siding sits at (50, 0, 0),
  // so its local point S0 lands exactly on MainSpline's B and the junction holds. S1 lands at (70,
  // 0, -20), which is sqrt(400 + 400) = 28.2843 from B. The four legs of the ring are 70.71 long
  // each, about 282.8 in all, which gives the 282 in the station distance message. Move a point
  // and those rows need new text.
  return json::parse(R"({
    "name": "Small",
    "minCurveRadius": 20,
    "terrain": {"size": [200, 20, 200], "origin": [-100, -5, -100], "resolution": 33,
                "layers": [{"name": "Grass", "color": [0.3, 0.5, 0.2]}]},
    "splines": [
      {"name": "MainSpline", "closed": true, "points": [
        {"name": "A", "position": [0, 0, 50]}, {"name": "B", "position": [50, 0, 0]},
        {"name": "C", "position": [0, 0, -50]}, {"name": "D", "position": [-50, 0, 0]}]},
      {"name": "Siding", "position": [50, 0, 0], "points": [
        {"name": "S0", "position": [0, 0, 0]}, {"name": "S1", "position": [20, 0, -20]}]}
    ],
    "junctions": [["MainSpline:B", "Siding:S0"]],
    "stations": [{"name": "Halt", "spline": "MainSpline", "distance": 30, "side": "left"}],
    "bufferStops": [{"spline": "Siding", "end": "last"}],
    "cameras": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -80], "lookAt": [0, 0, 0]}]
  })");
}

// The second argument of ParseLevel is not opened as a file; it is the name that starts each error
// message.
TEST(LevelLoaderTest, ReadsAGoodLevel) {
  const content::LevelLoadResult r = content::ParseLevel(SmallLevel().dump(), "Small.json");
  // Has to be an ASSERT: the next line dereferences r.Level, which is of use only when the parse
  // succeeded.
  ASSERT_TRUE(r.ok()) << r.Error;
  const content::LevelData& level = *r.Level;
  ASSERT_EQ(level.Splines.size(), 2u);
  EXPECT_TRUE(level.Splines[0].Closed);
  EXPECT_FALSE(level.Splines[1].Closed);
  // The spline keeps its own offset apart from its points, which stay local to it.
  EXPECT_EQ(level.Splines[1].Position, (Vector3{50, 0, 0}));
  ASSERT_EQ(level.Junctions.size(), 1u);
  // Points follows the order of the pair in the file, so index 1 is "Siding:S0", split at the
  // colon into spline and point.
  EXPECT_EQ(level.Junctions[0].Points[1].Spline, "Siding");
  EXPECT_EQ(level.Junctions[0].Points[1].Point, "S0");
  ASSERT_EQ(level.BufferStops.size(), 1u);
  EXPECT_TRUE(level.BufferStops[0].AtEnd);
  // The small level gives its buffer stop no name, so this is the default.
  EXPECT_EQ(level.BufferStops[0].Name, "BufferStop");
  EXPECT_EQ(level.Stations[0].Side, content::TrackSide::Left);
  EXPECT_EQ(level.Terrain.AlphamapResolution, 33);  // follows the heightmap when not given
}

// One fault per row: where it is put in the small level and the message it must give.
struct BadField {
  const char* pointer;  // JSON pointer of the value to replace
  const char* value;    // the replacement as JSON text; empty removes the field
  const char* message;  // the whole error line
};

// Names the case in test output.
void PrintTo(const BadField& c, std::ostream* os) { *os << c.pointer << " = " << (*c.value ? c.value : "(removed)"); }

// Each row is applied alone to a fresh small level. Some rows break more than one thing and so pin
// which check speaks first: renaming MainSpline also leaves the junction and the station pointing
// at nothing, yet the missing spline is what must be reported. A fault of one value is named by
// its full path, while a rule about a whole list, such as the need for a closed main line, is
// named by the list.
const BadField kBadFields[] = {
    {"/splines/0/points/3/position", "[1, 2]", "Small.json: splines[0].points[3].position: expected 3 numbers"},
    {"/splines/0/points/3/position", "[1, 2, \"x\"]", "Small.json: splines[0].points[3].position: expected 3 numbers"},
    {"/splines/0/points/2/name", "\"A\"", "Small.json: splines[0].points[2].name: point \"A\" is named twice"},
    {"/splines/0/closed", "false", "Small.json: splines: MainSpline must be closed"},
    {"/splines/0/name", "\"Main\"", "Small.json: splines: expected a spline named \"MainSpline\""},
    {"/splines/1/points", "[{\"name\": \"S0\", \"position\": [0, 0, 0]}]",
     "Small.json: splines[1].points: expected at least 2 points"},
    {"/splines/0/points/1/colour", "1", "Small.json: splines[0].points[1].colour: unknown field"},
    {"/terrain/size", "", "Small.json: terrain.size: missing"},
    {"/terrain/resolution", "1", "Small.json: terrain.resolution: expected a whole number from 2 to 2049"},
    {"/terrain/layers/0/color", "[0.3, 2, 0.2]",
     "Small.json: terrain.layers[0].color: expected 3 or 4 numbers from 0 to 1"},
    {"/terrain/rules", "[{\"layer\": \"Rock\"}]", "Small.json: terrain.rules[0].layer: no layer named \"Rock\""},
    {"/junctions/0/1", "\"Siding:S9\"", "Small.json: junctions[0][1]: no point named \"S9\" on Siding"},
    {"/junctions/0/1", "\"Siding\"", "Small.json: junctions[0][1]: expected \"Spline:Point\""},
    {"/junctions/0/1", "\"MainSpline:B\"", "Small.json: junctions[0][1]: a junction joins points of different splines"},
    {"/junctions/0/1", "\"Siding:S1\"",
     "Small.json: junctions[0][1]: lies 28.2843 units from MainSpline:B; junction points must meet"},
    {"/stations/0/spline", "\"Branch\"", "Small.json: stations[0].spline: no spline named \"Branch\""},
    {"/stations/0/distance", "5000",
     "Small.json: stations[0].distance: expected a distance from 0 to 282 along MainSpline"},
    {"/stations/0/side", "\"up\"", "Small.json: stations[0].side: expected \"left\" or \"right\""},
    {"/bufferStops/0/spline", "\"MainSpline\"",
     "Small.json: bufferStops[0].spline: a buffer stop needs an open spline; MainSpline is closed"},
    {"/cameras/0/tag", "\"Untagged\"",
     "Small.json: cameras: expected a camera named \"Main Camera\" tagged \"MainCamera\""},
    {"/cameras/0/lookAt", "[0, 10, -80]", "Small.json: cameras[0].lookAt: must differ from position"},
    {"/scenery", "[{\"kind\": \"castles\"}]",
     "Small.json: scenery[0].kind: expected one of trees, houses, farms, fence, wires"},
    {"/scenery", "[{\"kind\": \"fence\", \"spline\": \"MainSpline\", \"from\": 50, \"to\": 10, \"side\": \"left\"}]",
     "Small.json: scenery[0].to: must lie beyond from"},
    {"/scenery", "[{\"kind\": \"trees\", \"scatter\": {\"seed\": 1, \"count\": 5, \"min\": [0, 0], \"max\": [0, 10]}}]",
     "Small.json: scenery[0].scatter.max: must lie beyond min on both axes"},
    {"/sky", "{\"fog\": {\"start\": 500, \"end\": 100}}", "Small.json: sky.fog.end: must lie beyond the fog's start"},
    {"/oppositeTrain", "{\"spline\": \"MainSpline\", \"distance\": 10, \"direction\": \"sideways\"}",
     "Small.json: oppositeTrain.direction: expected \"forward\" or \"backward\""},
    {"/tightCurves", "[{\"spline\": \"MainSpline\", \"from\": \"C\", \"to\": \"B\", \"minRadius\": 10}]",
     "Small.json: tightCurves[0].to: must come after from along MainSpline"},
    {"/name", "3", "Small.json: name: expected a string"},
};

// Carries no state of its own; it exists to hand one table row to each run of the test.
class LevelLoaderBadFieldTest : public ::testing::TestWithParam<BadField> {};

// The whole error is compared, not a part of it, so a second fault added to the message would fail
// the row as well.
TEST_P(LevelLoaderBadFieldTest, RejectsTheFileNamingTheField) {
  json doc = SmallLevel();
  // Splits a path such as /splines/0/points/3/position into keys and indices, which can then
  // address the value inside the document.
  const json::json_pointer at(GetParam().pointer);
  // Writing through doc[at] creates a key that is not there yet, which is how rows add "colour",
  // "scenery" or "sky". Removal goes through the parent instead: for /terrain/size it takes
  // /terrain and erases "size", so the parent must exist.
  if (*GetParam().value)
    doc[at] = json::parse(GetParam().value);
  else
    doc.at(at.parent_pointer()).erase(at.back());
  // The edited document is turned back into text, so the row passes through the same parsing as a
  // file would.
  const content::LevelLoadResult r = content::ParseLevel(doc.dump(), "Small.json");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.Error, GetParam().message);
}

// ValuesIn copies the rows, but their pointers still refer to string literals, which live as long
// as the program.
INSTANTIATE_TEST_SUITE_P(Table, LevelLoaderBadFieldTest, ::testing::ValuesIn(kBadFields));

// Two different failures: text cut off after a comma, which is no JSON at all, and a well-formed
// array where an object is needed. Only the start of the first message is compared, because the
// parser's own explanation follows it.
TEST(LevelLoaderTest, RejectsTextThatIsNotJson) {
  const content::LevelLoadResult r = content::ParseLevel("{\"name\": \"Small\",", "Small.json");
  EXPECT_FALSE(r.ok());
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  EXPECT_EQ(r.Error.rfind("Small.json: not valid JSON: ", 0), 0u) << r.Error;
  EXPECT_EQ(content::ParseLevel("[1, 2]", "Small.json").Error, "Small.json: expected an object");
}

// A double ends near 1.8e308, so -1e400 cannot be held in a json value and has to be written into
// the text after the dump.
TEST(LevelLoaderTest, ANumberBeyondRangeIsABadValueOfItsField) {
  json doc = SmallLevel();
  // 12345.5 is a marker: it is exact in binary, prints as the same seven characters and appears
  // nowhere else in the level. Being the third number, it gives the index [2] in the message.
  doc["splines"][0]["points"][3]["position"] = {1.0, 2.0, 12345.5};
  std::string text = doc.dump();
  text.replace(text.find("12345.5"), 7, "-1e400");
  const content::LevelLoadResult r = content::ParseLevel(text, "Small.json");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.Error, "Small.json: splines[0].points[3].position[2]: -1e400 is beyond the range of numbers");
}

// The loop runs up to and including the limit, so it makes 20001 points, one too many. The message
// spells out both numbers, so a change of kMostSplinePoints needs a change here too.
TEST(LevelLoaderTest, ASplineOfAbsurdlyManyPointsIsRefusedWithTheLimit) {
  json doc = SmallLevel();
  // A reference into doc: assigning to it replaces the four points of MainSpline in place. Point B
  // goes with them, yet the count is the fault that must be reported, not the broken junction.
  json& points = doc["splines"][0]["points"];
  points = json::array();
  for (size_t i = 0; i <= content::kMostSplinePoints; ++i)
    points.push_back({{"name", "P" + std::to_string(i)}, {"position", {0.0, 0.0, 2.0 * static_cast<double>(i)}}});
  const content::LevelLoadResult r = content::ParseLevel(doc.dump(), "Small.json");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.Error, "Small.json: splines[0].points: 20001 points, more than the 20000 a spline may have");
}

// Each added spline holds exactly the most one spline may have, so only the total can be at fault.
// The small level brings 4 + 2 points, and the running total goes 6, 20006, 40006, 60006, passing
// 50000 at the third added spline.
TEST(LevelLoaderTest, SplinesOfTooManyPointsTogetherAreRefusedAtTheOneThatPassesTheLimit) {
  json doc = SmallLevel();
  json& splines = doc["splines"];
  for (int s = 0; s < 3; ++s) {
    json spline = {{"name", "Extra" + std::to_string(s)}, {"points", json::array()}};
    for (size_t i = 0; i < content::kMostSplinePoints; ++i)
      spline["points"].push_back(
          {{"name", "P" + std::to_string(i)},
           {"position", {100.0 * s + (i % 2 ? 0.02 : 0.0), 0.0, 0.02 * static_cast<double>(i)}}});
    splines.push_back(spline);
  }
  const content::LevelLoadResult r = content::ParseLevel(doc.dump(), "Small.json");
  EXPECT_FALSE(r.ok());
  // Two splines from the small level and three added make five, so the one to be named is
  // splines[4].
  const std::string last = std::to_string(splines.size() - 1);
  EXPECT_EQ(r.Error.rfind("Small.json: splines[" + last + "].points: brings the level to ", 0), 0u) << r.Error;
  EXPECT_NE(r.Error.find("more than the 50000 a level may have"), std::string::npos) << r.Error;
}

TEST(LevelLoaderTest, AFolderIsNotALevel) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("fp-level-folder-" + std::to_string(::getpid()));
  // Small.json is itself made as a directory, so the path has the right name and exists but cannot
  // be read as a file.
  std::filesystem::create_directories(dir / "Small.json");
  const content::LevelLoadResult r = content::LoadLevelFile(dir / "Small.json");
  // Removed before the checks, so nothing is left behind whichever way they turn out.
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.Error.rfind("Small.json: is a directory", 0), 0u) << r.Error;
}

// The message begins with the bare file name, not the path it was given. What follows the prefix
// is left open.
TEST(LevelLoaderTest, NamesAMissingFile) {
  const content::LevelLoadResult r = content::LoadLevelFile("/nonexistent/Nowhere.json");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.Error.rfind("Nowhere.json: cannot be read", 0), 0u) << r.Error;
}

TEST(LevelLoaderTest, EveryShippedLevelLoads) {
  for (const char* scene : {"EnglishCountry", "BendySandBox"}) {
    const content::LevelLoadResult r = content::LoadLevelFile(ShippedLevel(scene));
    ASSERT_TRUE(r.ok()) << r.Error;
    // The name inside the file must equal the scene name by which the file is found.
    EXPECT_EQ(r.Level->Name, scene);
  }
}

// Every ground layer of the shipped lines shows the grain of the ground it is, save the few that
// are meant plain: a new layer name falls to a plain colour unless the table knows it.
TEST(LevelLoaderTest, EveryShippedGroundLayerHasItsSurface) {
  // The check works both ways: a layer listed here must have no surface, and a layer not listed
  // must have one. A new plain layer therefore has to be added to this set.
  const std::set<std::string> plain = {"Carpet", "RugRed", "RugYellow", "RugGreen", "Marking"};
  int layers = 0;
  // Walks the folder the shipped levels share, so a level added there is tested without being
  // named here.
  for (const auto& file : std::filesystem::directory_iterator(ShippedLevel("EnglishCountry").parent_path())) {
    if (file.path().extension() != ".json") continue;
    const content::LevelLoadResult r = content::LoadLevelFile(file.path());
    ASSERT_TRUE(r.ok()) << r.Error;
    for (const content::LevelTerrainLayer& l : r.Level->Terrain.Layers) {
      Surface s;
      EXPECT_EQ(content::GroundSurfaceOfLayer(l.Name, s), !plain.contains(l.Name)) << r.Level->Name << ": " << l.Name;
      ++layers;
    }
  }
  // Without this the test would pass having looked at nothing, for instance if the folder held no
  // .json files.
  EXPECT_GT(layers, 0);
  Surface s;
  // ASSERT, since s has no value of its own until the call succeeds and fills it.
  ASSERT_TRUE(content::GroundSurfaceOfLayer("Paddy", s));
  EXPECT_EQ(s, Surface::PaddyWater);
  ASSERT_TRUE(content::GroundSurfaceOfLayer("Rock", s)) << "a layer named after a surface";
  EXPECT_EQ(s, Surface::Rock);
  EXPECT_FALSE(content::GroundSurfaceOfLayer("Glass", s)) << "a surface that is not ground";
}

}  // namespace
}  // namespace fp::testing
