// A copy of the shipped data folder with one level file taken out or replaced, which the
// programs started while it lives read instead of the shipped one.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fp::testing {

class DataWithLevelChanged {
 public:
  // Copies the data into dir/data; the level's file is removed, or replaced by `contents`.
  DataWithLevelChanged(const std::filesystem::path& dir, const std::string& level, const char* contents = nullptr)
      : root_(dir / "data") {
    std::filesystem::copy(FOOTPLATE_SOURCE_DATA_DIR, root_, std::filesystem::copy_options::recursive);
    const auto file = root_ / "levels" / (level + ".json");
    std::filesystem::remove(file);
    if (contents) std::ofstream(file) << contents;
    if (const char* old = std::getenv("FOOTPLATE_DATA")) old_ = old;
    setenv("FOOTPLATE_DATA", root_.c_str(), 1);
  }
  ~DataWithLevelChanged() {
    if (old_.empty())
      unsetenv("FOOTPLATE_DATA");
    else
      setenv("FOOTPLATE_DATA", old_.c_str(), 1);
  }
  DataWithLevelChanged(const DataWithLevelChanged&) = delete;
  DataWithLevelChanged& operator=(const DataWithLevelChanged&) = delete;

 private:
  std::filesystem::path root_;
  std::string old_;
};

}  // namespace fp::testing
