// A shipped level that cannot be read is not silently missing: the menu the player lands on
// names it and says why, and the state dump lists it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/app/data_copy.h"
#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::DataWithLevelChanged;
using testing::FreshDataDir;
using testing::RunFootplate;

// The shipped data with one level file replaced (or removed, for empty contents), in use
// while the object lives.
nlohmann::json RunMenu(const std::filesystem::path& dir, const std::string& script = "") {
  const auto dump = dir / "state.json";
  std::vector<std::string> args = {"--headless", "--seconds",    "1",          "--data-dir",
                                   dir.string(), "--dump-state", dump.string()};
  if (!script.empty()) {
    std::ofstream(dir / "script.txt") << script;
    args.insert(args.end(), {"--script", (dir / "script.txt").string()});
  }
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(LevelProblemsTest, TheMenuNamesTheLevelThatCouldNotBeLoadedAndWhy) {
  // The reason is just the start of the expected message: "Desert.json: " pins the file name and
  // leaves the wording after it open.
  const struct {
    const char* name;
    const char* level;
    const char* contents;  // nullptr: the file is gone
    const char* reason;
  } cases[] = {
      {"missing", "MountainTrail", nullptr, "MountainTrail.json: cannot be read"},
      {"not JSON", "FarmLand", "{\"name\": \"FarmLand\", \"splines\": [", "FarmLand.json: not valid JSON"},
      {"wrong name", "Desert", "{\"name\": \"Elsewhere\"}", "Desert.json: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = FreshDataDir(std::string("level-problem-") + c.level);
    // This has to be declared before the run and outlive it. It goes at the end of each pass, so
    // the next row starts from the shipped data with its own single change.
    const DataWithLevelChanged data(dir, c.level, c.contents);
    const auto dump = RunMenu(dir);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["flow"]["ActiveScene"], "Menu3d");
    const auto& problems = dump["levelProblems"];
    // Exactly one entry shows that the broken file did not take other levels down with it. It is
    // an ASSERT because element 0 is read next.
    ASSERT_EQ(problems["Levels"].size(), 1u) << problems;
    EXPECT_EQ(problems["Levels"][0]["Level"], c.level);
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // the reason begins with the expected text.
    EXPECT_EQ(problems["Levels"][0]["Reason"].get<std::string>().rfind(c.reason, 0), 0u) << problems.dump();
    EXPECT_EQ(problems["NoticeShown"], true);
    const std::string shown = problems["NoticeText"];
    EXPECT_NE(shown.find(std::string("The level ") + c.level + " could not be loaded"), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.reason), std::string::npos) << "the reason is on screen too: " << shown;
  }
}

// A level whose file is sound JSON under the right name is read in full only when the menu shows
// it (or it is started): its fault is named then, and the start did not pay for it.
TEST(LevelProblemsTest, ALevelIsReadInFullOnlyOnceTheMenuShowsIt) {
  std::ifstream in(std::filesystem::path(FOOTPLATE_SOURCE_DATA_DIR) / "levels" / "MountainTrail.json");
  nlohmann::json level = nlohmann::json::parse(in);
  level["splines"][0]["points"][2]["position"] = {0, 0, 5e6};
  const std::string text = level.dump();
  const auto dir = FreshDataDir("level-problem-shown");
  const DataWithLevelChanged data(dir, "MountainTrail", text.c_str());
  const auto first = RunMenu(dir);
  EXPECT_TRUE(first["levelProblems"]["Levels"].empty()) << "the menu shows EnglishCountry: " << first["levelProblems"];
  const auto paged = RunMenu(dir, "0.3 click NextButton\n");
  EXPECT_EQ(paged["menu"]["CurrentLevel"], 1);
  const auto& problems = paged["levelProblems"];
  ASSERT_EQ(problems["Levels"].size(), 1u) << problems;
  EXPECT_EQ(problems["Levels"][0]["Level"], "MountainTrail");
  EXPECT_EQ(problems["Levels"][0]["Reason"].get<std::string>().rfind(
                "MountainTrail.json: splines[0].points[2].position: lies outside", 0),
            0u)
      << problems;
  EXPECT_EQ(problems["NoticeShown"], true);
}

TEST(LevelProblemsTest, OkPutsTheNoticeAwayAndTheMenuStillWorks) {
  const auto dir = FreshDataDir("level-problem-ok");
  const DataWithLevelChanged data(dir, "MountainTrail", nullptr);
  // The order matters: OK is clicked at 0.3 s to close the notice, then Next at 0.5 s, and
  // CurrentLevel 1 below proves that the second click reached the menu.
  const auto dump = RunMenu(dir, "0.3 click LevelProblemOkButton\n0.5 click NextButton\n");
  EXPECT_EQ(dump["levelProblems"]["NoticeShown"], false);
  EXPECT_EQ(dump["levelProblems"]["Levels"].size(), 1u) << "still listed in the dump";
  EXPECT_EQ(dump["menu"]["CurrentLevel"], 1);
}

// The counterpart of the tests above: the shipped data is used unchanged, so a notice that showed
// up regardless would fail here.
TEST(LevelProblemsTest, WithEveryLevelReadThereIsNoNotice) {
  const auto dump = RunMenu(FreshDataDir("level-problem-none"));
  EXPECT_TRUE(dump["levelProblems"]["Levels"].empty()) << dump["levelProblems"];
  EXPECT_EQ(dump["levelProblems"]["NoticeShown"], false);
}

}  // namespace
}  // namespace fp
