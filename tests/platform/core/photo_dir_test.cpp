// Where photos go: the data folder's photos/ when one was given, else the desktop's pictures
// folder as the user's settings name it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/paths.h"

namespace fp {
namespace {

// Sets (or, with nothing, clears) an environment variable for the test's length.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PhotoDir, FollowsTheDataFolderThenTheDesktopsPicturesFolder) {
  const auto home = std::filesystem::temp_directory_path() / ("fp-photo-home-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / ".config");
  EnvVar homeVar("HOME", home.string());
  EnvVar config("XDG_CONFIG_HOME", std::nullopt);
  EnvVar pictures("XDG_PICTURES_DIR", std::nullopt);

  Paths::SetUserDataDir("/data/given");
  EXPECT_EQ(Paths::PhotoDir(), std::filesystem::path("/data/given/photos"));
  Paths::SetUserDataDir({});

  // No settings at all: ~/Pictures.
  EXPECT_EQ(Paths::PhotoDir(), home / "Pictures" / "Footplate");
  // The desktop's own name for it, relative to $HOME or absolute.
  std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                        "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(Paths::PhotoDir(), home / "Bilder" / "Footplate");
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/pictures\"\n";
  EXPECT_EQ(Paths::PhotoDir(), std::filesystem::path("/srv/pictures/Footplate"));
  {
    EnvVar set("XDG_PICTURES_DIR", "/mnt/photos");
    EXPECT_EQ(Paths::PhotoDir(), std::filesystem::path("/mnt/photos/Footplate")) << "the environment wins";
  }
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace fp
