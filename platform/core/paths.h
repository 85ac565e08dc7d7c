// Where the game's shipped data and the player's stored data live.
#pragma once

#include <filesystem>
#include <string>

namespace fp {

class Paths {
 public:
  // The folder of shipped data (levels, roster, languages): FOOTPLATE_DATA when set, else the
  // install prefix's share/footplate beside the program, else the source tree's data/ the
  // program was built from. Empty when none exists; AssetDirProblem() then says what was tried.
  static std::filesystem::path AssetDir();
  static std::string AssetDirProblem();
  static void SetAssetDir(std::filesystem::path dir);

  // The folder of stored data (preferences, leaderboards, screenshots): --data-dir when given,
  // else $XDG_DATA_HOME/footplate, else ~/.local/share/footplate. Not created here.
  static std::filesystem::path UserDataDir();
  static void SetUserDataDir(std::filesystem::path dir);

  // Where photos go: the data folder's photos/ when a data folder was given (SetUserDataDir),
  // else Footplate/ in the user's pictures folder ($XDG_PICTURES_DIR, else the entry in
  // $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Pictures). Not created here.
  static std::filesystem::path PhotoDir();
};

}  // namespace fp
