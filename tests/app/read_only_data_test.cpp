// A data folder the game may read but not write (a copied profile, a locked-down account): what
// is stored is read and used, nothing on disk changes, and only saving is off, said once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/app/journal.h"
#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::ProgramResult;
using testing::RunFootplate;

// A folder is only read-only to the program when it cannot override the permissions: as root,
// the program runs as the user nobody (setpriv), otherwise the folder's write bits are removed.
// Either way the answer says how, or why it cannot be done here.
class ReadOnlyRunner {
 public:
  explicit ReadOnlyRunner(const std::filesystem::path& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      ::chmod(folder_.c_str(), 0555);
      usable_ = true;
      return;
    }
    if (::access("/usr/bin/setpriv", X_OK) != 0) {
      why_ = "running as root without setpriv to become an unprivileged user";
      return;
    }
    // The program and its data may lie where only their owner can reach them (a private clone):
    // the unprivileged runs use copies anyone may read.
    gameData_ = FreshDataDir("read-only-game-data") / "data";
    std::filesystem::copy(FOOTPLATE_SOURCE_DATA_DIR, gameData_, std::filesystem::copy_options::recursive);
    program_ = gameData_.parent_path() / "footplate";
    std::filesystem::copy_file(FOOTPLATE_PROGRAM, program_);
    for (const auto& e : std::filesystem::recursive_directory_iterator(gameData_.parent_path()))
      ::chmod(e.path().c_str(), e.is_directory() || e.path() == program_ ? 0755 : 0644);
    ::chmod(gameData_.parent_path().c_str(), 0755);
    const ProgramResult probe = Run({"--version"});
    usable_ = probe.exitCode == 0;
    if (!usable_) why_ = "the user nobody cannot run " + program_.string() + ": " + probe.err;
  }
  ~ReadOnlyRunner() { ::chmod(folder_.c_str(), 0755); }

  bool usable() const { return usable_; }
  const std::string& why() const { return why_; }

  // Runs the program where it cannot write the folder.
  ProgramResult Run(const std::vector<std::string>& args) const {
    if (::geteuid() != 0) return RunFootplate(args);
    std::vector<std::string> all = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                    "--clear-groups",   "/usr/bin/env",  "FOOTPLATE_DATA=" + gameData_.string(),
                                    program_.string()};
    all.insert(all.end(), args.begin(), args.end());
    return testing::RunCommand(std::move(all));
  }

 private:
  std::filesystem::path folder_;
  std::filesystem::path gameData_;
  std::filesystem::path program_;
  bool usable_ = false;
  std::string why_;
};

std::vector<std::string> FolderListing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ReadOnlyDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = FreshDataDir("read-only-data");
    out = FreshDataDir("read-only-out");
    ::chmod(out.c_str(), 0777);  // where the program, whoever it runs as, writes its dump
    ASSERT_EQ(RunFootplate({"--data-dir", data.string(), "--set-pref", "ShowFps", "string", "True", "--set-pref",
                            "CurrentLevel", "int", "3", "--set-pref", "Score", "int", "1200"})
                  .exitCode,
              0);
    runner = std::make_unique<ReadOnlyRunner>(data);
    if (!runner->usable()) GTEST_SKIP() << "no read-only folder can be made here: " << runner->why();
    filesBefore = FolderListing(data);
    dbBefore = Bytes(data / "prefs.db");
  }
  void TearDown() override {
    if (!runner || !runner->usable()) return;
    EXPECT_EQ(FolderListing(data), filesBefore) << "nothing was created beside the file";
    EXPECT_TRUE(Bytes(data / "prefs.db") == dbBefore) << "the file is as it was";
  }

  std::filesystem::path data, out;
  std::unique_ptr<ReadOnlyRunner> runner;
  std::vector<std::string> filesBefore;
  std::string dbBefore;
};

TEST_F(ReadOnlyDataTest, APlayedRunUsesWhatIsStoredAndSaysOnceThatNothingWillBeSaved) {
  const auto dump = out / "state.json";
  const auto r =
      runner->Run({"--headless", "--seconds", "1", "--data-dir", data.string(), "--dump-state", dump.string()});
  const std::string said = "its preferences are read, but nothing will be saved";
  EXPECT_EQ(testing::TimesSaid(r.err, "PrefStore: cannot use preferences file"), 1u) << "logged once: " << r.err;
  EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
  // The menu counted the day's visit, which could not be kept: the exit says so.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("preference changes could not be saved: "), std::string::npos) << r.err;
  std::ifstream in(dump);
  const auto state = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(state.is_object()) << r.err;
  EXPECT_EQ(state["performance"]["showFps"], true) << "the stored frame counter choice is used";
  EXPECT_EQ(state["menu"]["CurrentLevel"], 3) << "the stored level is shown";
  EXPECT_NE(state["prefs"]["problem"].get<std::string>().find("read-only"), std::string::npos) << state["prefs"];
}

TEST_F(ReadOnlyDataTest, PrintingListsTheStoredValues) {
  const auto r = runner->Run({"--data-dir", data.string(), "--print-prefs"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Score\tint\t1200"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.out.find("ShowFps\tstring\tTrue"), std::string::npos) << r.out;
}

TEST_F(ReadOnlyDataTest, TheLastCommitStillInTheJournalIsReadWithoutASharedMemoryFile) {
  // Made as the folder's owner, then left as it is for the reader who may not write it.
  ::chmod(data.c_str(), 0755);
  ASSERT_TRUE(testing::LeaveCommitInJournal(
      data,
      "UPDATE prefs SET value = 4321 WHERE key = 'Score'; UPDATE prefs SET value = 5 WHERE key = 'CurrentLevel'"));
  if (::geteuid() != 0) ::chmod(data.c_str(), 0555);
  filesBefore = FolderListing(data);
  dbBefore = Bytes(data / "prefs.db");
  ASSERT_EQ(filesBefore, (std::vector<std::string>{"prefs.db", "prefs.db-wal"}));

  const auto printed = runner->Run({"--data-dir", data.string(), "--print-prefs"});
  EXPECT_EQ(printed.exitCode, 0) << printed.err;
  EXPECT_NE(printed.out.find("Score\tint\t4321"), std::string::npos) << printed.out << printed.err;
  const auto dump = out / "journal-state.json";
  runner->Run({"--headless", "--seconds", "0.5", "--data-dir", data.string(), "--dump-state", dump.string()});
  std::ifstream in(dump);
  const auto state = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["menu"]["CurrentLevel"], 5) << "the level of the last commit is shown";
}

TEST_F(ReadOnlyDataTest, StoringFailsWithTheReasonAndChangesNothing) {
  const auto r = runner->Run({"--data-dir", data.string(), "--set-pref", "Score", "int", "5"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("could not save: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace fp
