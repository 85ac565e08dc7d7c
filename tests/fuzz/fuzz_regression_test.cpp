// Every input a fuzzer found a fault with (fuzz/regressions/<target>/), and every seed of the
// corpora (fuzz/corpus/<target>/), goes through its target again: none may crash or trip a
// sanitizer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/entries.h"

namespace fp {
namespace {

void ReplayFolder(const std::filesystem::path& root) {
  if (!std::filesystem::is_directory(root)) return;
  for (const auto& target : std::filesystem::directory_iterator(root)) {
    if (!target.is_directory()) continue;
    const fuzz::Entry* entry = fuzz::FindEntry(target.path().filename().string());
    ASSERT_NE(entry, nullptr) << "no fuzz target named " << target.path().filename();
    for (const auto& input : std::filesystem::directory_iterator(target.path())) {
      if (!input.is_regular_file()) continue;
      SCOPED_TRACE(input.path().string());
      std::ifstream in(input.path(), std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      entry->Run(bytes.data(), bytes.size());
    }
  }
}

TEST(FuzzRegressions, SavedFaultsStayFixed) { ReplayFolder(std::filesystem::path(FOOTPLATE_FUZZ_DIR) / "regressions"); }

TEST(FuzzRegressions, SeedsRunClean) { ReplayFolder(std::filesystem::path(FOOTPLATE_FUZZ_DIR) / "corpus"); }

}  // namespace
}  // namespace fp
