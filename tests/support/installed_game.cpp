// Linked into suites that read the shipped levels: every subsystem is installed before the first
// test, so that the level files' features are known, as they are when the game starts.
#include <gtest/gtest.h>

#include "content/install.h"

namespace {

class InstalledGame : public ::testing::Environment {
 public:
  void SetUp() override { fp::content::InstallGame(); }
};

[[maybe_unused]] ::testing::Environment* const kInstalledGame = ::testing::AddGlobalTestEnvironment(new InstalledGame);

}  // namespace
