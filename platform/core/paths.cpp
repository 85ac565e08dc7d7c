#include "platform/core/paths.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace fp {

namespace {
std::filesystem::path gAssetOverride;
std::filesystem::path gUserOverride;

std::filesystem::path ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

// A folder counts as the data folder when it has the marker every build ships.
bool LooksLikeData(const std::filesystem::path& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_regular_file(dir / "footplate-data.json", ec);
}
}  // namespace

std::filesystem::path Paths::AssetDir() {
  if (!gAssetOverride.empty()) return gAssetOverride;
  if (const char* env = std::getenv("FOOTPLATE_DATA"); env && *env)
    return LooksLikeData(env) ? std::filesystem::path(env) : std::filesystem::path();
  const auto exeDir = ExecutableDir();
  if (!exeDir.empty() && LooksLikeData(exeDir / "../share/footplate"))
    return std::filesystem::weakly_canonical(exeDir / "../share/footplate");
#ifdef FOOTPLATE_SOURCE_DATA_DIR
  if (LooksLikeData(FOOTPLATE_SOURCE_DATA_DIR)) return FOOTPLATE_SOURCE_DATA_DIR;
#endif
  return {};
}

std::string Paths::AssetDirProblem() {
  if (const char* env = std::getenv("FOOTPLATE_DATA"); env && *env)
    return std::string("no game data in FOOTPLATE_DATA=") + env + " (footplate-data.json missing)";
  std::string tried = (ExecutableDir() / "../share/footplate").lexically_normal().string();
#ifdef FOOTPLATE_SOURCE_DATA_DIR
  tried += std::string(" and ") + FOOTPLATE_SOURCE_DATA_DIR;
#endif
  return "no game data found; tried " + tried + " (set FOOTPLATE_DATA to the data folder)";
}

void Paths::SetAssetDir(std::filesystem::path dir) { gAssetOverride = std::move(dir); }

std::filesystem::path Paths::UserDataDir() {
  if (!gUserOverride.empty()) return gUserOverride;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "footplate";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/footplate";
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
    if (line.rfind(key, 0) != 0 || line.size() <= key.size() || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0) return home / std::filesystem::path(value.substr(5)).relative_path();
    if (!value.empty() && value.front() == '/') return value;
  }
  return home / "Pictures";
}
}  // namespace

std::filesystem::path Paths::PhotoDir() {
  if (!gUserOverride.empty()) return gUserOverride / "photos";
  const char* home = std::getenv("HOME");
  return PicturesDir(home && *home ? std::filesystem::path(home) : std::filesystem::path(".")) / "Footplate";
}

}  // namespace fp
