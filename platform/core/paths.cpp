/*
 * Works out where game data, player data and photos live, from overrides, environment variables
 * and fixed fallbacks. For game data, a list of candidate folders is built and the first one
 * holding the marker file wins; the same list feeds the message shown when none does. Nothing is
 * cached, so a changed override or variable counts from the next call.
 */
#include "platform/core/paths.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace fp {

namespace {
std::filesystem::path gAssetOverride;
std::filesystem::path gUserOverride;
std::filesystem::path gBundleDir;

std::filesystem::path ExecutableDir() {
  std::error_code ec;
  // This link exists on Linux; where it cannot be read the result is empty, and the candidates
  // relative to the program are left out.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

// A folder counts as the data folder when it has the marker every build ships.
bool LooksLikeData(const std::filesystem::path& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_regular_file(dir / "footplate-data.json", ec);
}
}  // namespace

std::vector<Paths::Candidate> Paths::AssetCandidates(const std::filesystem::path& exeDir, const char* env,
                                                     const std::filesystem::path& bundleDir) {
  // A set variable replaces every other candidate, so a wrong value leads to no data rather than
  // to a fallback. An empty value counts as unset.
  if (env && *env) return {{"FOOTPLATE_DATA", env}};
  std::vector<Candidate> out;
  if (!exeDir.empty()) {
    // A program in /usr/bin gives /usr/share/footplate; the ".." is removed from the text alone,
    // without following links.
    out.push_back({"installed", (exeDir / "../share/footplate").lexically_normal()});
    out.push_back({"build tree", exeDir / "data"});
  }
  if (!bundleDir.empty()) out.push_back({"app bundle", bundleDir});
  return out;
}

std::vector<Paths::Candidate> Paths::AssetCandidates() {
  return AssetCandidates(ExecutableDir(), std::getenv("FOOTPLATE_DATA"), gBundleDir);
}

std::filesystem::path Paths::FindAssetDir(const std::vector<Candidate>& candidates) {
  for (const auto& c : candidates)
    if (LooksLikeData(c.dir)) return std::filesystem::weakly_canonical(c.dir);
  return {};
}

std::string Paths::DescribeMissing(const std::vector<Candidate>& candidates) {
  std::string tried;
  for (const auto& c : candidates) tried += (tried.empty() ? "" : ", ") + c.dir.string() + " (" + c.what + ")";
  if (tried.empty()) tried = "nothing: the program cannot tell where it is";
  return "no game data found (footplate-data.json); tried " + tried + "; set FOOTPLATE_DATA to the data folder";
}

std::filesystem::path Paths::AssetDir() {
  // The override is returned without looking for the marker file.
  if (!gAssetOverride.empty()) return gAssetOverride;
  return FindAssetDir(AssetCandidates());
}

// Meaningful only after AssetDir came back empty, as the message is built without testing the
// folders.
std::string Paths::AssetDirProblem() { return DescribeMissing(AssetCandidates()); }

void Paths::SetBundleDir(std::filesystem::path dir) { gBundleDir = std::move(dir); }

void Paths::SetAssetDir(std::filesystem::path dir) { gAssetOverride = std::move(dir); }

std::filesystem::path Paths::UserDataDir() {
  if (!gUserOverride.empty()) return gUserOverride;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "footplate";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/footplate";
  // With neither variable set, the folder is relative to the working directory.
  return std::filesystem::path(".footplate");
}

void Paths::SetUserDataDir(std::filesystem::path dir) { gUserOverride = std::move(dir); }

namespace {
// The pictures folder the desktop names: XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs.
std::filesystem::path PicturesDir(const std::filesystem::path& home) {
  if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) return env;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path dirs =
      (config && *config ? std::filesystem::path(config) : home / ".config") / "user-dirs.dirs";
  std::ifstream in(dirs);
  for (std::string line; std::getline(in, line);) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    // The bare key also ends in a quote, so the size test is what rejects it; otherwise the length
    // computed below would wrap around.
    if (line.rfind(key, 0) != 0 || line.size() <= key.size() || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // For "$HOME/Pictures" the rest is "/Pictures". Its leading slash must go, because appending
    // an absolute path would discard home.
    if (value.rfind("$HOME", 0) == 0) return home / std::filesystem::path(value.substr(5)).relative_path();
    // Other relative values are passed over and the scan goes on, ending at the Pictures folder
    // under home.
    if (!value.empty() && value.front() == '/') return value;
  }
  return home / "Pictures";
}
}  // namespace

std::filesystem::path Paths::PhotoDir() {
  // With a user folder override, photos stay inside it and the desktop's setting is not consulted.
  if (!gUserOverride.empty()) return gUserOverride / "photos";
  const char* home = std::getenv("HOME");
  return PicturesDir(home && *home ? std::filesystem::path(home) : std::filesystem::path(".")) / "Footplate";
}

}  // namespace fp
