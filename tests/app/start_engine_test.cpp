// The engine a level shows when the player has chosen none, and the chooser's choice over it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

json RunSubway(const std::string& name, std::vector<std::string> extra) {
  const auto dir = FreshDataDir("start-engine-" + name);
  const auto dump = dir / "state.json";
  std::vector<std::string> args = {"--headless", "--scene", "Subway", "--seconds", "1", "--data-dir", dir.string(),
                                   "--dump-state", dump.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  return json::parse(in);
}

TEST(StartEngineProgramTest, TheSubwayRunsASubwayUnitUnlessOneWasChosen) {
  const json unchosen = RunSubway("none", {});
  EXPECT_EQ(unchosen["train"]["SelectedEngine"], 48) << "not the freight diesel every other line starts with";
  // The chooser stores the engine before the one it hands over.
  const json chosen = RunSubway("chosen", {"--set-pref", "SelectedEngine", "int", "18"});
  EXPECT_EQ(chosen["train"]["SelectedEngine"], 19);
}

}  // namespace
}  // namespace fp
