// The player's progress survives what a desktop does to a game: a kill in the middle of a
// drive, and another program holding the preferences file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>
#include <thread>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// Starts the program without waiting for it.
pid_t Start(const std::vector<std::string>& args) {
  std::vector<std::string> all = {FOOTPLATE_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

TEST(DurabilityTest, AKillInTheMiddleOfADriveKeepsWhatWasStoredSecondsBefore) {
  const auto dir = FreshDataDir("durability-kill");
  // Real time is slow enough here: a windowless run paced by its own frames takes a while for
  // five minutes of game time.
  const pid_t pid = Start({"--headless", "--scene", "EnglishCountry", "--seconds", "300", "--data-dir", dir.string()});
  ASSERT_GT(pid, 0);
  // The engine shown at start marks itself driven; the mark is only ever stored, never saved
  // by the game itself until it leaves the level.
  bool stored = false;
  for (int i = 0; i < 60 && !stored; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const auto r = RunFootplate({"--data-dir", dir.string(), "--print-prefs"});
    stored = r.out.find("ACDrivenFlying Scotsman\tstring\tTrue") != std::string::npos;
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(stored) << "committed within moments of being set, while the drive went on";
  const auto after = RunFootplate({"--data-dir", dir.string(), "--print-prefs"});
  EXPECT_EQ(after.exitCode, 0) << after.err;
  EXPECT_NE(after.out.find("ACDrivenFlying Scotsman"), std::string::npos) << after.out;
}

TEST(DurabilityTest, ALockedFileIsRetriedAndThenReportedWithItsReason) {
  const auto dir = FreshDataDir("durability-lock");
  ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "Score", "int", "1"}).exitCode, 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto r = RunFootplate({"--data-dir", dir.string(), "--set-pref", "Score", "int", "2"});
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("could not save: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("locked"), std::string::npos) << "the reason is given: " << r.err;
  EXPECT_NE(RunFootplate({"--data-dir", dir.string(), "--print-prefs"}).out.find("Score\tint\t1"), std::string::npos);
}

// Another program holds the file the whole time while the player starts a level: the menu and
// the chooser save inside frames, and no frame waits for the lock (one that did would take the
// two seconds SQLite waits); the changes are tried again and again, the problem is said once,
// and the exit says what could not be saved.
TEST(DurabilityTest, PlayingWithTheFileLockedNeverWaitsForItAndSaysWhatWasNotSaved) {
  const auto dir = FreshDataDir("durability-play-locked");
  ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "Score", "int", "1"}).exitCode, 0);
  std::ofstream(dir / "start.txt") << "0.5 click StartButton\n1.5 click StartButton\n";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto dump = dir / "state.json";
  const auto r = RunFootplate({"--headless", "--seconds", "4", "--data-dir", dir.string(), "--script",
                               (dir / "start.txt").string(), "--dump-state", dump.string()});
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("preference changes could not be saved: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("locked"), std::string::npos) << r.err;
  const std::string said = "cannot save preferences";
  EXPECT_EQ(testing::TimesSaid(r.err, said), 1u) << "said once, however many tries: " << r.err;

  std::ifstream in(dump);
  const auto state = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(state.is_object());
  EXPECT_NE(state["scene"].dump().find("EnglishCountry"), std::string::npos) << "the level started: " << state["scene"];
  EXPECT_NE(state["log"].dump().find(said), std::string::npos) << "saves were tried during the run";
  EXPECT_LT(state["prefs"]["longestSaveMs"].get<double>(), 1000.0) << "a save inside a frame waited for the lock";
  EXPECT_GT(state["prefs"]["unsavedChanges"].get<int>(), 0);
  EXPECT_NE(state["prefs"]["saveError"].get<std::string>().find("locked"), std::string::npos) << state["prefs"];
  EXPECT_NE(RunFootplate({"--data-dir", dir.string(), "--print-prefs"}).out.find("Score\tint\t1"), std::string::npos)
      << "what was saved before is still there";
}

}  // namespace
}  // namespace fp
