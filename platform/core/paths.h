// Where the game's shipped data and the player's stored data live.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fp {

class Paths {
 public:
  // One place the shipped data may be, and why it is looked for there.
  struct Candidate {
    std::string what;  // "FOOTPLATE_DATA", "installed", "build tree", "app bundle"
    std::filesystem::path dir;
  };

  // The folder of shipped data (levels, roster, languages): the first of AssetCandidates() that
  // holds the data marker. Empty when none does; AssetDirProblem() then names every path tried.
  static std::filesystem::path AssetDir();
  static std::string AssetDirProblem();
  static void SetAssetDir(std::filesystem::path dir);

  // Where the data is looked for, in order: FOOTPLATE_DATA when set (and then only there, so
  // that a wrong setting is reported instead of quietly passed over); else the installed layout
  // beside the program (<prefix>/bin/footplate and <prefix>/share/footplate); else the build
  // tree's data link beside the program; else the folder the app's packaged assets were unpacked
  // to (SetBundleDir, on a phone). Every candidate is found from the running program, never from
  // a path fixed at build time, so an unpacked package runs wherever it is put.
  static std::vector<Candidate> AssetCandidates();
  static std::vector<Candidate> AssetCandidates(const std::filesystem::path& exeDir, const char* env,
                                                const std::filesystem::path& bundleDir);
  // The first candidate that holds the data, else empty.
  static std::filesystem::path FindAssetDir(const std::vector<Candidate>& candidates);
  static std::string DescribeMissing(const std::vector<Candidate>& candidates);
  // The folder a platform without a program file (Android) unpacked its assets into.
  static void SetBundleDir(std::filesystem::path dir);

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
