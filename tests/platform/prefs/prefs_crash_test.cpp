// Killing the game never costs a save: a child process is killed between and during saves and
// the file is reopened.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/prefs/prefs_fixture.h"

namespace fp {
namespace {

class PrefCrashTest : public testing::PrefsTempDir {};

TEST_F(PrefCrashTest, AKillBetweenSavesLosesOnlyWhatWasNeverSaved) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto store = PrefStore::OpenFile(db);
    store->SetInt("Score", 1);
    store->SetString("Lang", "fr");
    if (!store->Save()) _exit(3);
    store->SetInt("Score", 2);
    store->SetInt("Unsaved", 1);
    store->DeleteKey("Lang");
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

  auto store = PrefStore::OpenFile(db);
  EXPECT_EQ(store->Problem(), "");
  EXPECT_EQ(store->GetInt("Score"), 1);
  EXPECT_EQ(store->GetString("Lang"), "fr");
  EXPECT_FALSE(store->HasKey("Unsaved"));
}

// The child rewrites every key with a new generation and saves, over and over; it is killed at
// several moments into a save. Afterwards every key must come from one generation, the last one
// it finished saving or the one it was saving, never a mix and never a damaged file.
TEST_F(PrefCrashTest, AKillDuringASaveLeavesThePreviousSaveWhole) {
  constexpr int Keys = 20000;
  const std::string padding(150, 'p');
  const int delaysUs[] = {0, 300, 2000, 8000, 20000};
  for (const int delayUs : delaysUs) {
    SCOPED_TRACE("killed " + std::to_string(delayUs) + " us into a save");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      auto store = PrefStore::OpenFile(db);
      const int first = store->GetInt("Generation") + 1;
      for (int gen = first;; ++gen) {
        const std::string prefix = std::to_string(gen) + ":";
        for (int k = 0; k < Keys; ++k) store->SetString("K" + std::to_string(k), prefix + padding);
        store->SetInt("Generation", gen);
        const int starting[2] = {gen, first};
        if (write(fds[1], starting, sizeof starting) != sizeof starting) _exit(5);
        if (!store->Save()) _exit(3);
        const int saved[2] = {-gen, first};
        if (write(fds[1], saved, sizeof saved) != sizeof saved) _exit(5);
      }
    }
    close(fds[1]);
    int lastSaved = 0;
    int msg[2];
    while (read(fds[0], msg, sizeof msg) == sizeof msg) {
      if (msg[0] < 0) {
        lastSaved = -msg[0];
      } else if (msg[0] >= msg[1] + 1) {  // the second save of this child has begun
        usleep(static_cast<useconds_t>(delayUs));
        kill(pid, SIGKILL);
        break;
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

    auto store = PrefStore::OpenFile(db);
    ASSERT_EQ(store->Problem(), "");
    const int gen = store->GetInt("Generation");
    EXPECT_GE(gen, lastSaved);
    EXPECT_LE(gen, lastSaved + 1);
    ASSERT_EQ(store->Count(), static_cast<std::size_t>(Keys) + 1);
    const std::string expected = std::to_string(gen) + ":" + padding;
    int mixed = 0;
    for (int k = 0; k < Keys; ++k) mixed += store->GetString("K" + std::to_string(k)) != expected;
    EXPECT_EQ(mixed, 0);
  }
  EXPECT_TRUE(FilesStartingWith("prefs.db.damaged").empty());
}

}  // namespace
}  // namespace fp
