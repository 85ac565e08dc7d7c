// Runs the footplate program as a player or a tester would: arguments, exit code, output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace fp::testing {

struct ProgramResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs a command (argv[0] a path, no shell); output goes through temporary files.
inline ProgramResult RunCommand(std::vector<std::string> all) {
  static int counter = 0;
  const auto dir = std::filesystem::temp_directory_path();
  const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(counter++);
  const std::filesystem::path outFile = dir / ("fp-out-" + tag), errFile = dir / ("fp-err-" + tag);

  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ProgramResult r;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  r.out = slurp(outFile);
  r.err = slurp(errFile);
  std::filesystem::remove(outFile);
  std::filesystem::remove(errFile);
  return r;
}

// Runs the program with these arguments (no shell); output goes through temporary files.
inline ProgramResult RunFootplate(const std::vector<std::string>& args) {
  std::vector<std::string> all = {FOOTPLATE_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  return RunCommand(std::move(all));
}

// The folders FreshDataDir made; removed when the test program ends, so that test runs do not
// fill the system's temporary folder.
class MadeDataDirs {
 public:
  static void Add(const std::filesystem::path& dir) { Get().dirs_.push_back(dir); }
  ~MadeDataDirs() {
    std::error_code ec;
    for (const auto& dir : dirs_) std::filesystem::remove_all(dir, ec);
  }

 private:
  static MadeDataDirs& Get() {
    static MadeDataDirs made;
    return made;
  }
  std::vector<std::filesystem::path> dirs_;
};

// A fresh, empty folder for stored data.
inline std::filesystem::path FreshDataDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("fp-data-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  MadeDataDirs::Add(dir);
  return dir;
}

// A headless run of `seconds` on the stored data in `dir`, with `script` (written into `dir`) as
// its input and `extra` arguments (the scene, a quality level...); its dump, or a discarded
// value when it wrote none. A run that fails is a test failure.
inline nlohmann::json PlayHeadless(const std::filesystem::path& dir, const std::string& script, double seconds,
                                   const std::vector<std::string>& extra = {}) {
  std::ofstream(dir / "script.txt") << script;
  std::vector<std::string> args = {"--headless",
                                   "--seconds",
                                   std::to_string(seconds),
                                   "--data-dir",
                                   dir.string(),
                                   "--script",
                                   (dir / "script.txt").string(),
                                   "--dump-state",
                                   (dir / "dump.json").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const ProgramResult r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return nlohmann::json::parse(std::ifstream(dir / "dump.json"), nullptr, false);
}

// How many times the program's output says `what` (a message meant to be said once, say).
inline size_t TimesSaid(const std::string& output, const std::string& what) {
  size_t count = 0;
  for (size_t at = output.find(what); !what.empty() && at != std::string::npos; at = output.find(what, at + 1)) ++count;
  return count;
}

}  // namespace fp::testing
