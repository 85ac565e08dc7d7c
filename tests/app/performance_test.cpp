// The frame monitor through the program: the dump's "performance" section and the F3 counter,
// which the "ShowFps" preference remembers.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// Parses the dump afresh on each call. A dump that is absent or empty makes parse() throw, and a
// missing section makes at() throw, so the calling test fails instead of comparing against a null
// value.
nlohmann::json Performance(const std::filesystem::path& dump) {
  std::ifstream in(dump);
  return nlohmann::json::parse(in).at("performance");
}

TEST(PerformanceTest, TheDumpTellsFrameTimesQualityAndThatNothingWasDrawnHeadless) {
  const auto dir = FreshDataDir("perf-dump");
  // Stored by a run of its own, so the headless run below can learn the level only from the data
  // folder the two share.
  ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "PerformanceLevel", "string", "Very Low"}).exitCode,
            0);
  const auto dump = dir / "state.json";
  const auto r = RunFootplate({"--headless", "--scene", "BendySandBox", "--frames", "30", "--data-dir", dir.string(),
                               "--dump-state", dump.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json p = Performance(dump);
  EXPECT_EQ(p.at("framesDrawn"), 0) << "a headless run draws no frame nobody asked for";
  EXPECT_EQ(p.at("framesTimed"), 29) << "every frame but the first, which builds the scene";
  // A level puts "Very Low" devices on the engine's level 1 (the scene manager's table).
  EXPECT_EQ(p.at("qualityLevel"), 1);
  // The stored preference says "Very Low" while the name expected here is "Low": the dump names
  // the engine's level, not the preference's text.
  EXPECT_EQ(p.at("qualityName"), "Low");
  // Real frame times differ from machine to machine, so only what holds for any set of samples is
  // checked: the 95th percentile is not below the median, and neither is negative.
  EXPECT_GE(p.at("p95FrameMs").get<double>(), p.at("medianFrameMs").get<double>());
  EXPECT_GE(p.at("medianFrameMs").get<double>(), 0.0);
  EXPECT_EQ(p.at("triangles"), 0);
  EXPECT_EQ(p.at("drawCalls"), 0);
  EXPECT_EQ(p.at("showFps"), false);
  EXPECT_EQ(p.at("renderScale"), 1.0) << "a headless run draws at full scale";
  EXPECT_EQ(p.at("medianRenderScale"), 1.0);
}

TEST(PerformanceTest, AStoredScaleThatIsNoneOfTheSixIsSaidAndReadAsAuto) {
  const auto dir = FreshDataDir("perf-odd-scale");
  // 80 lies between the accepted 75 and 85, so this also shows that an odd value falls back to
  // Auto and is not rounded to a neighbour.
  ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "RenderScale", "string", "80"}).exitCode, 0);
  const auto dump = dir / "state.json";
  const auto r = RunFootplate({"--headless", "--scene", "BendySandBox", "--frames", "5", "--data-dir", dir.string(),
                               "--dump-state", dump.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("the stored RenderScale is not one of Auto, 100, 85, 75, 60, 50; drawing with Auto"),
            std::string::npos)
      << r.err;
  const auto prefs = RunFootplate({"--data-dir", dir.string(), "--print-prefs"});
  EXPECT_NE(prefs.out.find("RenderScale\tstring\t80"), std::string::npos) << "the stored value is left as it was";
}

TEST(PerformanceTest, F3TogglesTheCounterAndTheNextRunRemembersIt) {
  const auto dir = FreshDataDir("perf-f3");
  const auto script = dir / "f3.txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // script before the program reads it.
  std::ofstream(script) << "0.1 key F3\n";
  const auto dump = dir / "state.json";
  // Each call starts a new process on the same data folder, so the counter's state passes from one
  // to the next only through what was stored. The order of the calls matters: shown by F3, still
  // shown, hidden by F3, still hidden.
  auto run = [&](bool withScript) {
    std::vector<std::string> args = {"--headless", "--scene",    "BendySandBox", "--seconds",  "0.5",
                                     "--data-dir", dir.string(), "--dump-state", dump.string()};
    if (withScript) args.insert(args.end(), {"--script", script.string()});
    const auto r = RunFootplate(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Performance(dump).at("showFps").get<bool>();
  };
  EXPECT_TRUE(run(true)) << "F3 shows the counter";
  EXPECT_TRUE(run(false)) << "the next start shows it again";
  const auto prefs = RunFootplate({"--data-dir", dir.string(), "--print-prefs"});
  EXPECT_NE(prefs.out.find("ShowFps\tstring\tTrue"), std::string::npos) << prefs.out;
  EXPECT_FALSE(run(true)) << "F3 again hides it";
  EXPECT_FALSE(run(false));
}

TEST(PerformanceTest, AHeadlessScreenshotRunWithoutADisplayPrintsNothingAboutWayland) {
  // Without any display SDL would try Wayland first, whose library complains about
  // XDG_RUNTIME_DIR; the program either draws off screen or says plainly that it needs a display.
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  std::string runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  // The leak option is appended after existing ones, so "a=1" becomes "a=1:detect_leaks=0" and the
  // caller's other settings stay in force.
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("XDG_RUNTIME_DIR");
  // Mesa's off-screen driver keeps allocations until exit; they are not ours to judge.
  ::setenv("ASAN_OPTIONS", (asan.empty() ? "detect_leaks=0" : asan + ":detect_leaks=0").c_str(), 1);
  const auto dir = FreshDataDir("perf-nodisplay");
  const auto r = RunFootplate({"--headless", "--scene", "BendySandBox", "--seconds", "1", "--data-dir", dir.string(),
                               "--screenshot", "0.5:" + (dir / "shot.png").string()});
  ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
  // Put back before the checks, because the environment belongs to the whole test process and
  // later tests look at DISPLAY too.
  if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
  if (!runtime.empty()) ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
  // Either outcome passes, depending on the machine: success must leave the picture on disk, and
  // failure must give the plain reason.
  if (r.exitCode == 0)
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
  else
    EXPECT_NE(r.err.find("--screenshot needs a display"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace fp
