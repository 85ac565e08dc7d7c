// The program's command line, as testers and scripts use it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// One wrong command line and a piece of the complaint it must cause. To check two pieces of the
// same complaint, give two rows the same args, as the two Atlantis rows do. Keep args non-empty: a
// failed exit code check prints args[0].
struct BadLine {
  std::vector<std::string> args;
  std::string message;  // a fragment of the one-line error
};

TEST(CliTest, BadFlagsAndValuesExitTwoWithOneLineNamingTheFlag) {
  // The numeric rows sit outside the limits their messages quote: 1e-300 is below 0.0001, and
  // 99999999999 is above 1000000000. The temporary directory serves as the script path because it
  // exists and is a folder, so the run gets past a plain "not found".
  const BadLine cases[] = {
      {{"--bogus"}, "unknown flag --bogus"},
      {{"--frames", "-3"}, "--frames"},
      {{"--frames"}, "--frames N: missing value"},
      {{"--seconds", "abc"}, "--seconds"},
      {{"--frame-time", "0"}, "--frame-time"},
      {{"--frame-time", "1e-300"}, "needs a frame time from 0.0001 to 1 seconds"},
      {{"--seconds", "1e18"}, "needs a number of seconds from 0 to 1000000"},
      {{"--seconds", "1e12"}, "needs a number of seconds from 0 to 1000000"},
      {{"--frames", "99999999999"}, "needs a whole number of frames from 0 to 1000000000"},
      {{"--frames", "2", "--seconds", "1"}, "give one, not both"},
      {{"--screenshot", "nope"}, "--screenshot"},
      {{"--headless", "--frames", "1", "--screenshot", "0:/nonexistent-folder/shot.png"},
       "the folder /nonexistent-folder does not exist"},
      {{"--set-pref", "K", "bool", "1"}, "TYPE must be int, float or string"},
      {{"--set-pref", "K", "int", "abc"}, "'abc' is not a whole number"},
      {{"--headless", "--scene", "Atlantis", "--frames", "1"}, "unknown scene 'Atlantis'"},
      {{"--headless", "--scene", "Atlantis", "--frames", "1"}, "the scenes are: "},
      {{"--set-pref", "K", "float", "nan"}, "'nan' is not a finite number"},
      {{"--set-pref", "K", "float", "-inf"}, "'-inf' is not a finite number"},
      {{"--headless", "--frames", "1", "--script", std::filesystem::temp_directory_path().string()},
       "is a folder, not an input script"},
      {{"stray"}, "unexpected argument"},
  };
  for (const BadLine& c : cases) {
    const auto r = RunFootplate(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args[0];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Exactly one newline means one finished line: a usage text printed after the error would fail
    // here, and so would a message without its line end.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(CliTest, WithoutADisplayTheWindowedGameSaysSoAndExitsTwo) {
  // The child inherits our environment: take the displays away for it.
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  // Copied into a string at once, because the pointer getenv returns may not survive the unsetenv
  // and setenv calls below. A variable that is not set reads as empty.
  std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  // SDL's off-screen driver leaves Mesa allocations behind at exit; they are not ours to judge.
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  ::setenv("ASAN_OPTIONS", (asan.empty() ? "detect_leaks=0" : asan + ":detect_leaks=0").c_str(), 1);
  const auto dir = FreshDataDir("nodisplay");
  // No --headless here, so the program has to look for a display. The three frames keep the run
  // short should it find one after all.
  const auto r = RunFootplate({"--frames", "3", "--data-dir", dir.string()});
  ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
  // Put back before the checks, since later tests in this process hand the same environment to
  // their children. An empty value means there was nothing to restore, and the variable stays
  // unset.
  if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) ::setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("footplate: no display"), std::string::npos) << r.err;
}

// The list is kept by hand: a new flag is not checked here until its name is added.
TEST(CliTest, HelpNamesEveryFlag) {
  const auto r = RunFootplate({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* flag : {"--headless", "--scene", "--frames", "--seconds", "--frame-time", "--data-dir", "--script",
                           "--dump-state", "--print-prefs", "--set-pref", "--screenshot", "--version"})
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(CliTest, HeadlessRunOfTenFramesExitsCleanly) {
  const auto dir = FreshDataDir("frames");
  const auto r = RunFootplate({"--headless", "--frames", "10", "--data-dir", dir.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(CliTest, SetPrefThenPrintPrefsRoundTrips) {
  const auto dir = FreshDataDir("prefs");
  // Three --set-pref groups in one call, one for each type, so this also shows that the flag can
  // be repeated.
  auto r = RunFootplate({"--data-dir", dir.string(), "--set-pref", "Metric", "string", "False", "--set-pref",
                         "SelectedEngine", "int", "12", "--set-pref", "Volume", "float", "0.1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = RunFootplate({"--data-dir", dir.string(), "--print-prefs"});
  EXPECT_EQ(r.exitCode, 0);
  // The whole output is compared: name, type and value split by tabs, one preference to a line.
  // The float has to come back as 0.1, not as the longer digits of its nearest binary value.
  EXPECT_EQ(r.out, "Metric\tstring\tFalse\nSelectedEngine\tint\t12\nVolume\tfloat\t0.1\n");
  // A bad one in the same call stores nothing.
  r = RunFootplate({"--data-dir", dir.string(), "--set-pref", "A", "int", "1", "--set-pref", "B", "int", "x"});
  // A is valid and stands before B, so its absence from the store afterwards shows that B's bad
  // value was found before A was written.
  EXPECT_EQ(r.exitCode, 2);
  r = RunFootplate({"--data-dir", dir.string(), "--print-prefs"});
  EXPECT_EQ(r.out.find("A\t"), std::string::npos);
}

TEST(CliTest, AMalformedScriptStopsBeforeTheFirstFrame) {
  const auto dir = FreshDataDir("script");
  const auto script = dir / "drive.txt";
  std::ofstream(script) << "# a comment\n0.5 key Space\n1.0 pointer sideways 3 4\n";
  const auto r = RunFootplate({"--headless", "--script", script.string(), "--data-dir", dir.string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find(script.string() + ":3:"), std::string::npos) << r.err;
}

TEST(CliTest, StateDumpDescribesTheRun) {
  const auto dir = FreshDataDir("dump");
  const auto file = dir / "state.json";
  const auto r = RunFootplate({"--headless", "--scene", "BendySandBox", "--seconds", "1", "--data-dir", dir.string(),
                               "--dump-state", file.string()});
  // Stops the test here on failure, as parsing a dump that was never written would throw and hide
  // the program's own error.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(file);
  const nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["scene"], "BendySandBox");
  // One second gives 60 frames, so this also pins the default frame time at 1/60 s. The time is
  // compared with a tolerance because a sum of such steps need not be exactly 1.
  EXPECT_EQ(j["frame"], 60);
  EXPECT_NEAR(j["time"].get<double>(), 1.0, 1e-3);
  for (const char* key : {"train", "totals", "achievements", "cameras", "interface", "log"})
    EXPECT_TRUE(j.contains(key)) << key;
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

TEST(CliTest, UnknownSceneListsTheScenesThereAre) {
  const auto r = RunFootplate({"--headless", "--scene", "Atlantis", "--frames", "1"});
  EXPECT_NE(r.err.find("EnglishCountry"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("BendySandBox"), std::string::npos) << r.err;
}

TEST(CliTest, HelpSaysWhenAHeadlessRunStops) {
  const auto r = RunFootplate({"--help"});
  EXPECT_NE(r.out.find("10 s of game time"), std::string::npos) << r.out;
}

TEST(CliTest, AScriptOfBinaryBytesGetsAnEscapedMessage) {
  const auto dir = FreshDataDir("binary-script");
  const auto script = dir / "noise.bin";
  // The length is given by hand and must follow the text: 4 characters up to the first space, 2
  // control bytes, 4 for "[31m", 2 high bytes and 5 for " key" with its line end make 17.
  std::ofstream(script, std::ios::binary) << std::string("0.5 \x01\x1b[31m\xff\xfe key\n", 17);
  const auto r = RunFootplate({"--headless", "--script", script.string(), "--data-dir", dir.string()});
  EXPECT_EQ(r.exitCode, 2);
  // The doubled backslash searches for the four visible characters \x1b, not for the escape byte
  // itself.
  EXPECT_NE(r.err.find("\\x1b"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\\xff"), std::string::npos) << r.err;
  // Printable ASCII and line ends may pass. A byte such as 0xff fails whether char is signed (it
  // is negative, so below 0x20) or unsigned (it is above 0x7e), and the cast prints it as 255
  // either way.
  for (const char c : r.err)
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "raw byte " << int(static_cast<unsigned char>(c));
}

// --print-prefs opens the store to read it and nothing else.
TEST(CliTest, PrintPrefsOnlyReads) {
  // A damaged file is reported and left where and as it is.
  const auto damaged = FreshDataDir("print-damaged");
  const std::string junk = "this is not an SQLite database, not even close to one";
  std::ofstream(damaged / "prefs.db", std::ios::binary) << junk;
  auto r = RunFootplate({"--data-dir", damaged.string(), "--print-prefs"});
  // A damaged store gives 1, apart from the 2 that a wrong command line gives.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("is damaged"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("left as it is"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("set aside"), std::string::npos) << r.err;
  std::ifstream in(damaged / "prefs.db", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(damaged)) ++files;
  // The one entry is prefs.db itself; a backup copy or a journal left beside it would raise the
  // count.
  EXPECT_EQ(files, 1) << "nothing moved, nothing made";

  // A store that cannot be written to is still read.
  const auto readOnly = FreshDataDir("print-read-only");
  // The program makes the store itself, so what follows reads a real one whose write permission is
  // then taken away.
  ASSERT_EQ(RunFootplate({"--data-dir", readOnly.string(), "--set-pref", "Lang", "string", "de"}).exitCode, 0);
  std::filesystem::permissions(readOnly / "prefs.db",
                               std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  r = RunFootplate({"--data-dir", readOnly.string(), "--print-prefs"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Lang\tstring\tde\n");
  // Reading a write-protected store is an ordinary case, so not even a warning may appear.
  EXPECT_EQ(r.err, "");

  // A folder with no store prints nothing and stays without one.
  const auto none = FreshDataDir("print-none") / "missing";
  // FreshDataDir is asked for the parent alone, and "missing" is just a path below it. The last
  // check would catch a run that creates its data folder before looking for a store.
  r = RunFootplate({"--data-dir", none.string(), "--print-prefs"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(none));
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

TEST(CliTest, ABrokenLevelIsNamedAndTheGameStillStartsAtTheMenu) {
  const auto dir = FreshDataDir("broken-level");
  // The damage is done to a copy, so the source data that other tests may read stays whole.
  std::filesystem::copy(FOOTPLATE_SOURCE_DATA_DIR, dir / "data", std::filesystem::copy_options::recursive);
  // The object is opened and never closed, so the parser reaches the end of the text too early.
  std::ofstream(dir / "data" / "levels" / "EnglishCountry.json", std::ios::trunc) << "{\"name\": \"EnglishCountry\",";
  const std::string before = std::getenv("FOOTPLATE_DATA") ? std::getenv("FOOTPLATE_DATA") : "";
  // The child inherits this variable and so reads its levels from the copy. It is put back right
  // after the run, with an empty earlier value treated as not set.
  setenv("FOOTPLATE_DATA", (dir / "data").c_str(), 1);
  const auto r = RunFootplate({"--headless", "--frames", "2", "--data-dir", dir.string()});
  if (before.empty())
    unsetenv("FOOTPLATE_DATA");
  else
    setenv("FOOTPLATE_DATA", before.c_str(), 1);
  // Two messages are wanted: this one names the file and what is wrong with it, the next says what
  // that means for the player.
  EXPECT_NE(r.err.find("EnglishCountry.json: not valid JSON"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the level EnglishCountry could not be loaded (see above); it cannot be played in this run"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.exitCode, 0) << "the game itself starts, at the menu";
}

}  // namespace
}  // namespace fp
