// A recording of a scripted run: the script's clicks and sets are written down with the rest,
// so the replay ends on the same engine at the same place.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

TEST(RecordProgram, AScriptedRunsClicksAndSetsAreRecordedAndReplayToTheSameState) {
  const auto dir = FreshDataDir("record-clicks");
  std::ofstream(dir / "script.txt") << "0.3 set SpeedSlider 9\n0.6 click EngineButton\n1.2 click EngineButton\n"
                                       "1.5 key Space\n";
  const auto replayDir = FreshDataDir("record-clicks-replay");  // the same empty start for the replay
  auto run = [](const std::filesystem::path& data, std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--scene", "BendySandBox", "--data-dir", data.string(), "--dump-state",
                             (data / "dump.json").string()});
    const auto r = RunFootplate(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::json::parse(std::ifstream(data / "dump.json"));
  };
  const auto recording = dir / "recording.txt";
  const auto original =
      run(dir, {"--seconds", "3", "--script", (dir / "script.txt").string(), "--record", recording.string()});
  std::stringstream text;
  text << std::ifstream(recording).rdbuf();
  EXPECT_NE(text.str().find(" set SpeedSlider 9\n"), std::string::npos) << text.str().substr(0, 2000);
  EXPECT_NE(text.str().find(" click EngineButton\n"), std::string::npos);

  const auto replay = run(replayDir, {"--script", recording.string()});
  EXPECT_EQ(replay["train"]["SelectedEngine"], original["train"]["SelectedEngine"]);
  EXPECT_NE(original["train"]["SelectedEngine"], 0) << "the clicks changed the engine";
  EXPECT_EQ(replay["train"]["Position"], original["train"]["Position"]);
  EXPECT_EQ(replay["train"]["CurrentSpeed"], original["train"]["CurrentSpeed"]);
  EXPECT_EQ(replay["frame"], original["frame"]);
}

}  // namespace
}  // namespace fp
