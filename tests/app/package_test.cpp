// The Debian package as a player gets it: unpacked anywhere, the program inside starts from its
// own data; the package holds what desktops and software centres look for; the manual page
// documents the options the program has.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "tests/app/run_program.h"

namespace fp {
namespace {

namespace fs = std::filesystem;
using testing::FreshDataDir;
using testing::RunCommand;
using testing::RunFootplate;

// The first program of that name on PATH, else empty.
fs::path Tool(const std::string& name) {
  // getenv returns null when PATH is unset, and a stream must not be built from null. The empty
  // string in its place yields no directories, so the search ends with an empty path.
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0) return fs::path(dir) / name;
  return {};
}

// The package `make deb` made, unpacked once into a scratch root for every test here.
class PackageTest : public ::testing::Test {
 protected:
  // Runs once, before the first fixture object exists, so what it finds has to live in static
  // members. A skip is not raised here: the reason is stored, and SetUp skips each test with it.
  static void SetUpTestSuite() {
    const fs::path dpkg = Tool("dpkg-deb");
    if (dpkg.empty()) {
      skipReason_ = "dpkg-deb is not installed (scripts/bootstrap installs the packaging tools)";
      return;
    }
    // With an error code the iterator does not throw on a missing directory but starts at its end,
    // so a build without packages falls through to the skip below. If several .deb files lie
    // there, the last one visited wins, and directory order is unspecified.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(FOOTPLATE_PACKAGE_DIR, ec))
      if (entry.path().extension() == ".deb") package_ = entry.path();
    if (package_.empty()) {
      skipReason_ = std::string("no package in ") + FOOTPLATE_PACKAGE_DIR + " (make deb makes it; make test does too)";
      return;
    }
    root_ = FreshDataDir("package-root");
    // The -x option only extracts the file tree: nothing is installed and no maintainer script
    // runs, so the test needs no root rights and leaves the system's package database alone.
    const auto r = RunCommand({dpkg.string(), "-x", package_.string(), root_.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  // GTEST_SKIP returns from here and the test body is not run, but TearDown still is. It then
  // finds savedData_ empty and leaves the environment as it was.
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    // The unpacked program must need nothing from the test's own environment.
    if (const char* data = std::getenv("FOOTPLATE_DATA")) savedData_ = data;
    ::unsetenv("FOOTPLATE_DATA");
  }
  // The environment belongs to the whole process, so the variable goes back for the tests that run
  // after this one.
  void TearDown() override {
    if (!savedData_.empty()) ::setenv("FOOTPLATE_DATA", savedData_.c_str(), 1);
  }

  // root_ stands in for "/" of an installed system, so paths below it are the installed paths
  // without their leading slash.
  static fs::path Program() { return root_ / "usr/games/footplate"; }

  // Empty means there is a package to test; any text skips every test of the fixture and is shown
  // as the reason.
  static inline std::string skipReason_;
  static inline fs::path package_, root_;
  // Holds the caller's FOOTPLATE_DATA between SetUp and TearDown. Each test has its own fixture
  // object, so it starts out empty.
  std::string savedData_;
};

// SetUp has cleared FOOTPLATE_DATA and no argument names the shipped data, so the level can load
// only if the program finds the data by itself. The empty problem list shows that the packaged
// levels are readable too.
TEST_F(PackageTest, TheUnpackedProgramStartsHeadlessFromItsOwnData) {
  const auto dir = FreshDataDir("package-run");
  const auto r = RunCommand({Program().string(), "--headless", "--scene", "EnglishCountry", "--frames", "30",
                             "--data-dir", dir.string(), "--dump-state", (dir / "state.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dir / "state.json");
  const auto state = nlohmann::json::parse(in);
  EXPECT_EQ(state["scene"], "EnglishCountry");
  EXPECT_EQ(state["train"]["CurrentLevelName"], "EnglishCountry");
  EXPECT_TRUE(state["levelProblems"]["Levels"].empty()) << state["levelProblems"];
}

TEST_F(PackageTest, WithoutItsDataTheProgramNamesEveryPlaceItLooked) {
  const fs::path data = root_ / "usr/share/footplate", away = root_ / "usr/share/footplate-away";
  fs::rename(data, away);
  const auto r = RunCommand(
      {Program().string(), "--headless", "--frames", "1", "--data-dir", FreshDataDir("package-nodata").string()});
  // The tree is shared by the whole suite, so the data goes back before anything is checked; left
  // away, it would make the tests that follow fail for the wrong reason.
  fs::rename(away, data);
  EXPECT_EQ(r.exitCode, 1);
  for (const fs::path& tried : {data, root_ / "usr/games/data"})
    EXPECT_NE(r.err.find(tried.string()), std::string::npos) << r.err;
  // One newline means one line of error output, so both places tried must be named in a single
  // message.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(PackageTest, HoldsWhatDesktopsAndSoftwareCentresLookFor) {
  const fs::path share = root_ / "usr/share";
  std::vector<fs::path> expected = {share / "footplate/footplate-data.json",
                                    share / "applications/footplate.desktop",
                                    share / "icons/hicolor/scalable/apps/footplate.svg",
                                    share / "metainfo/io.github.footplate.Footplate.metainfo.xml",
                                    share / "man/man6/footplate.6.gz",
                                    share / "doc/footplate/copyright"};
  for (const char* shot : {"menu", "english-country", "mountain-trail", "japan", "editor"})
    expected.push_back(share / "footplate/screenshots" / (std::string(shot) + ".png"));
  for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"})
    expected.push_back(share / "icons/hicolor" / size / "apps/footplate.png");
  // EXPECT rather than ASSERT, so one run lists every missing file instead of stopping at the
  // first.
  for (const auto& file : expected) EXPECT_TRUE(fs::is_regular_file(file)) << file;

  std::ifstream entry(share / "applications/footplate.desktop");
  const std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
  // The newlines on both sides pin the whole line: "TryExec=/usr/games/footplate" or an Exec line
  // with arguments after the path would not match.
  EXPECT_NE(text.find("\nExec=/usr/games/footplate\n"), std::string::npos) << text;

  // The validators, where this machine has them, judge the unpacked files as a store would.
  struct Check {
    const char* tool;
    std::vector<std::string> args;
  };
  const Check checks[] = {
      {"appstreamcli",
       {"validate", "--no-net", (share / "metainfo/io.github.footplate.Footplate.metainfo.xml").string()}},
      {"desktop-file-validate", {(share / "applications/footplate.desktop").string()}},
  };
  for (const Check& c : checks) {
    const fs::path tool = Tool(c.tool);
    // A validator that is absent is only reported. Skipping the test here would hide the result of
    // the file checks already made above.
    if (tool.empty()) {
      std::printf("%s is not installed: not checked\n", c.tool);
      continue;
    }
    std::vector<std::string> all = {tool.string()};
    all.insert(all.end(), c.args.begin(), c.args.end());
    const auto r = RunCommand(all);
    EXPECT_EQ(r.exitCode, 0) << c.tool << ": " << r.out << r.err;
  }
}

// Every option that starts a line of text: "  --frames N" in the help, ".BI \-\-frames" in roff.
std::set<std::string> OptionsIn(const std::string& text, const std::regex& line) {
  // A set, so an option matched twice counts once and the two sources compare regardless of their
  // order.
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
    // Group 1 of the pattern must be the option itself, dashes included. Removing the backslashes
    // turns roff's "\-\-data\-dir" into "--data-dir", the spelling the help uses; names from the
    // help pass through unchanged.
    std::string name = (*it)[1];
    name.erase(std::remove(name.begin(), name.end(), '\\'), name.end());
    found.insert(name);
  }
  return found;
}

TEST(ManualPageTest, ListsExactlyTheOptionsTheHelpLists) {
  const auto help = RunFootplate({"--help"});
  ASSERT_EQ(help.exitCode, 0);
  std::ifstream in(FOOTPLATE_MANUAL_PAGE);
  ASSERT_TRUE(in) << FOOTPLATE_MANUAL_PAGE;
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Exactly two spaces must stand between the line start and the dashes, so options mentioned
  // within a description or on deeper indented lines are not collected. The match ends with the
  // name and leaves the next newline for the following match.
  const auto inHelp = OptionsIn(help.out, std::regex(R"((?:^|\n)  (--[a-z][a-z-]*))"));
  // An option's entry in the page: a tagged paragraph whose tag line starts with the option.
  const auto inPage = OptionsIn(page, std::regex(R"(\.TP\n\.B[IR]? (\\-\\-[a-z][a-z\\-]*))"));
  // Guards against a changed help layout: if the pattern matched nothing, the first loop below
  // would pass without checking a single option.
  ASSERT_GT(inHelp.size(), 10u) << help.out;
  for (const auto& option : inHelp) EXPECT_TRUE(inPage.count(option)) << option << " is missing from the manual page";
  for (const auto& option : inPage)
    EXPECT_TRUE(inHelp.count(option)) << option << " is in the manual page but not in --help";
}

}  // namespace
}  // namespace fp
