// Finding the shipped data from where the program is, in every layout it runs from.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/paths.h"

namespace fp {
namespace {

namespace fs = std::filesystem;

// Lays out small folder trees under the system's temporary folder and checks which one the data
// lookup picks. The fixture makes and clears the tree around each test, and MakeData adds the
// marker file that makes a folder count as data. Tests hand the program folder, environment value
// and bundle folder to AssetCandidates, pass the resulting list to FindAssetDir, and read
// DescribeMissing when nothing is found.
class AssetLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("fp_paths_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same id may have left behind.
    fs::remove_all(root_);
    fs::create_directories(root_ / "usr/bin");
    fs::create_directories(root_ / "build");
  }
  void TearDown() override { fs::remove_all(root_); }

  // A folder with the marker every build ships.
  fs::path MakeData(const fs::path& dir) {
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the marker is on disk before any
    // lookup.
    std::ofstream(dir / "footplate-data.json") << "{}";
    return dir;
  }

  fs::path root_;
};

TEST_F(AssetLookupTest, EachLayoutFindsItsOwnData) {
  const fs::path installed = MakeData(root_ / "usr/share/footplate");
  const fs::path buildTree = MakeData(root_ / "build/data");
  const fs::path bundle = MakeData(root_ / "files/assets");
  struct Case {
    const char* layout;
    fs::path exeDir;
    fs::path bundleDir;
    fs::path expected;
  };
  // All three data folders exist throughout, so a case passes only if the folders it hands in lead
  // to the right one.
  const Case cases[] = {
      {"installed", root_ / "usr/bin", {}, installed},
      {"build tree", root_ / "build", {}, buildTree},
      {"app bundle (no program file)", {}, bundle, bundle},
      {"installed wins over a bundle", root_ / "usr/bin", bundle, installed},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Paths::FindAssetDir(Paths::AssetCandidates(c.exeDir, nullptr, c.bundleDir)),
              fs::weakly_canonical(c.expected))
        << c.layout;
}

TEST_F(AssetLookupTest, TheEnvironmentIsTheOnlyPlaceTriedWhenSet) {
  MakeData(root_ / "usr/share/footplate");
  // Kept in a named string so that the pointer from c_str stays valid during the call below.
  const std::string wrong = (root_ / "nowhere").string();
  const auto candidates = Paths::AssetCandidates(root_ / "usr/bin", wrong.c_str(), {});
  EXPECT_TRUE(Paths::FindAssetDir(candidates).empty());
  const std::string problem = Paths::DescribeMissing(candidates);
  EXPECT_NE(problem.find(wrong), std::string::npos) << problem;
  // Installed data does exist here, but it was never a candidate, so the message must not mention
  // it.
  EXPECT_EQ(problem.find("usr/share/footplate"), std::string::npos) << problem;
}

TEST_F(AssetLookupTest, NoDataNamesEveryPathTried) {
  // A folder without the marker is not taken for the data, however it is named.
  fs::create_directories(root_ / "usr/share/footplate");
  const auto candidates = Paths::AssetCandidates(root_ / "usr/bin", "", root_ / "files");
  EXPECT_TRUE(Paths::FindAssetDir(candidates).empty());
  const std::string problem = Paths::DescribeMissing(candidates);
  for (const char* tried : {"usr/share/footplate (installed)", "usr/bin/data (build tree)", "files (app bundle)"})
    EXPECT_NE(problem.find(tried), std::string::npos) << problem;
  EXPECT_NE(problem.find("FOOTPLATE_DATA"), std::string::npos) << problem;
}

}  // namespace
}  // namespace fp
