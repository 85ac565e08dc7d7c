// A player's windowed run, recorded, replays headless to exactly the same train.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

TEST(RecordedRun, AWindowedRunReplaysHeadlessToTheSameTrain) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const auto dir = FreshDataDir("record");
  const auto input = dir / "input.txt";
  {
    // Speed steps, a held key, a pointer drag, the next cars, a stop: the window's own frame
    // times vary from frame to frame, which is what the replay must reproduce.
    std::ofstream s(input);
    s << "0.4 key D\n0.6 key D\n0.8 keydown D\n2.2 keyup D\n2.5 pointer down 300 300\n2.6 pointer move 340 320\n"
         "2.7 pointer up 340 320\n3.0 key C\n4.0 key Space\n";
  }
  const auto recording = dir / "recording.txt";
  const auto windowed = dir / "windowed.json", replayed = dir / "replayed.json";
  auto r = RunFootplate({"--scene", "BendySandBox", "--seconds", "6", "--script", input.string(), "--record",
                         recording.string(), "--dump-state", windowed.string(), "--data-dir", (dir / "a").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = RunFootplate({"--headless", "--scene", "BendySandBox", "--script", recording.string(), "--dump-state",
                    replayed.string(), "--data-dir", (dir / "b").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const json a = ReadJson(windowed), b = ReadJson(replayed);
  EXPECT_EQ(a["frame"], b["frame"]);
  EXPECT_EQ(a["time"], b["time"]);
  EXPECT_EQ(a["train"], b["train"]);
  EXPECT_NE(a["train"]["Position"].get<double>(), 0.0) << "the run went somewhere";
  EXPECT_EQ(a["train"]["CarIndex"], 10) << "the key C of the run changed the cars";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fp
