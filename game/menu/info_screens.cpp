#include "game/menu/info_screens.h"

#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/menu/scene_loading.h"
#include "game/progress/achievement_status.h"
#include "platform/i18n/i18n.h"
#include "platform/core/json_text.h"
#include "platform/core/paths.h"
#include "platform/services/device.h"

namespace fp {

// =============================================================================================
// Links

namespace {
// An empty optional means that nothing has been loaded or supplied yet. Links::Current fills it on
// demand, and Links::Use fills it directly, so a call to Use beforehand keeps the file from being
// read.
std::optional<Links>& CurrentLinks() {
  static std::optional<Links> links;
  return links;
}

// Reads an optional string field; false with a message when it is there but not a string.
bool ReadString(const nlohmann::json& object, const char* key, const std::string& where, std::string& out,
                std::string& error) {
  if (!object.contains(key)) return true;
  if (!object[key].is_string()) {
    error = where + "." + key + ": expected a string";
    return false;
  }
  out = object[key].get<std::string>();
  return true;
}

bool ReadSocial(const nlohmann::json& root, const char* key, const std::string& file, SocialLink& out,
                std::string& error) {
  if (!root.contains(key)) return true;
  const nlohmann::json& o = root[key];
  const std::string where = file + ": " + key;
  if (!o.is_object()) {
    error = where + ": expected an object";
    return false;
  }
  // The && chain stops at the first bad field, so the error text names that field and is not
  // overwritten by a later one.
  return ReadString(o, "AppPackage", where, out.AppPackage, error) &&
         ReadString(o, "AppAddress", where, out.AppAddress, error) &&
         ReadString(o, "WebAddress", where, out.WebAddress, error);
}
}  // namespace

bool Links::Load(const std::filesystem::path& path, Links& out, std::string& error) {
  const std::string file = path.filename().string();
  std::string problem;
  const std::optional<std::string> text = ReadDataFile(path, kMostDataFileBytes, "links file", problem);
  if (!text) {
    error = file + ": " + problem;
    return false;
  }
  // With the last argument false the parser reports bad syntax through a discarded value instead
  // of an exception, hence the is_discarded test.
  nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = file + ": not a JSON object";
    return false;
  }
  Links links;
  if (root.contains("Games")) {
    const nlohmann::json& games = root["Games"];
    // The size is checked before the loop because Games is a fixed array of three. A shorter list
    // is accepted, and the remaining entries stay empty.
    if (!games.is_array() || games.size() > links.Games.size()) {
      error = file + ": Games: expected a list of at most 3 addresses";
      return false;
    }
    for (size_t i = 0; i < games.size(); ++i) {
      if (!games[i].is_string()) {
        error = file + ": Games[" + std::to_string(i) + "]: expected a string";
        return false;
      }
      links.Games[i] = games[i].get<std::string>();
    }
  }
  if (!ReadString(root, "AllGames", file + ": ", links.AllGames, error) ||
      !ReadString(root, "CopyrightHolder", file + ": ", links.CopyrightHolder, error) ||
      !ReadSocial(root, "Twitter", file, links.Twitter, error) ||
      !ReadSocial(root, "Facebook", file, links.Facebook, error))
    return false;
  // The result is built in a local value and moved out at the end, so a failed load leaves the
  // caller's object as it was.
  out = std::move(links);
  return true;
}

const Links& Links::Current() {
  auto& links = CurrentLinks();
  if (!links) {
    Links loaded;
    std::string error;
    const auto file = Paths::AssetDir() / "links.json";
    if (!Load(file, loaded, error)) {
      Log::Error(error);
      loaded = Links{};
    }
    // The value is stored after a failure too, as a fresh Links with empty addresses. Later calls
    // then find it present and neither read the file nor log again.
    links = std::move(loaded);
  }
  return *links;
}

void Links::Use(Links links) { CurrentLinks() = std::move(links); }

// =============================================================================================
// SocialMediaShare

bool SocialMediaShare::checkPackageAppIsPresent(const std::string& package) {
  return !package.empty() && Device::IsAppInstalled(package);
}

bool SocialMediaShare::OpenSocial(const SocialLink& link) {
  // The app is preferred, but it needs both an address and an installed package. With an
  // AppAddress and an empty AppPackage, for instance, the check fails and the web page is tried.
  if (!link.AppAddress.empty() && checkPackageAppIsPresent(link.AppPackage)) return Device::OpenUrl(link.AppAddress);
  if (!link.WebAddress.empty()) return Device::OpenUrl(link.WebAddress);
  Log::Warning("SocialMediaShare found no address to open");
  return false;
}

void SocialMediaShare::OpenTwitterPage() { OpenSocial(Links::Current().Twitter); }
void SocialMediaShare::OpenFacebookPage() { OpenSocial(Links::Current().Facebook); }

// =============================================================================================
// MoreInfoController

std::string MoreInfoController::CopyrightFor(int year) {
  return "Copyright \u00a9 " + std::to_string(year) + " " + Links::Current().CopyrightHolder + ". " +
         I18n::Text("About.RightsReserved");
}

void MoreInfoController::Start() {
  if (Text* copyright = CopyrightText.get()) copyright->text = CopyrightFor(Device::Now().Year);
  if (Text* version = VersionText.get()) version->text = "Version: " + Device::ApplicationVersion();
}

void MoreInfoController::LoadMainMenu() {
  if (GameObject* loading = LoadingObjects.get()) loading->SetActive(true);
  if (world().scenes().Has("Menu3d")) world().scenes().LoadScene("Menu3d");
}

// =============================================================================================
// MoreGamesHelper

void MoreGamesHelper::Start() {
  for (const Handle<ui::Image>& handle : GameButtons)
    if (ui::Image* image = handle.get()) image->sprite = StoreIcon;
  // The loader is looked up once here and kept as a handle, which BackToMenu tests before use.
  AdController = AdControllerScene::Instance();
  AchievementStatus::EarnAchievements(AchievementId::MoreGames);
}

namespace {
void OpenStorePage(const std::string& address) {
  if (address.empty()) {
    Log::Warning("MoreGamesHelper found no store address");
    return;
  }
  Device::OpenUrl(address);
}
}  // namespace

void MoreGamesHelper::ClickGame1() { OpenStorePage(Links::Current().Games[0]); }
void MoreGamesHelper::ClickGame2() { OpenStorePage(Links::Current().Games[1]); }
void MoreGamesHelper::ClickGame3() { OpenStorePage(Links::Current().Games[2]); }
void MoreGamesHelper::EvenMoreGames() { OpenStorePage(Links::Current().AllGames); }

void MoreGamesHelper::BackToMenu() {
  if (AdControllerScene* loader = AdController.get()) loader->SetLoading();
  if (world().scenes().Has("Menu3d")) world().scenes().LoadScene("Menu3d");
}

}  // namespace fp
