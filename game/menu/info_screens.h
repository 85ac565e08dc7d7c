// The screens and buttons around the main menu that point outside the game: the information
// screen, the more-games screen and the two social buttons. Their addresses are configuration
// (data/links.json); a button whose address is empty is hidden rather than pointed anywhere.
//
// Sections: Links · SocialMediaShare · MoreInfoController · MoreGamesHelper
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace fp {

class AdControllerScene;

// ---------------------------------------------------------------------------------------------
// Links: where the outward buttons go.
struct SocialLink {
  std::string AppPackage;  // the official app's package name
  std::string AppAddress;  // the profile in that app's own link scheme
  std::string WebAddress;  // the profile's web page
  // Something to open.
  bool any() const { return !AppAddress.empty() || !WebAddress.empty(); }
};
struct Links {
  std::array<std::string, 3> Games;  // store pages of three other apps of the maker
  std::string AllGames;              // the store page listing all the maker's apps
  SocialLink Twitter, Facebook;
  std::string CopyrightHolder = "Footplate";  // named in the copyright notice

  // Reads a links file; false with a message naming the file and the field when it is bad.
  static bool Load(const std::filesystem::path& file, Links& out, std::string& error);
  // The links the game uses: data/links.json, read once (a bad or missing file logs one
  // error and leaves every address empty).
  static const Links& Current();
  // Replaces the current links (tests).
  static void Use(Links links);
};

// ---------------------------------------------------------------------------------------------
// SocialMediaShare: the main menu's two social buttons.
class SocialMediaShare : public Behaviour {
 public:
  FP_COMPONENT(SocialMediaShare)
  // Opens the maker's profile in the social app when it is installed, else its web page.
  void OpenTwitterPage();
  void OpenFacebookPage();
  // True when an app with exactly that package name is installed.
  static bool checkPackageAppIsPresent(const std::string& package);
  // Opens a social link as the two buttons do; false when there was nothing to open.
  static bool OpenSocial(const SocialLink& link);
};

// ---------------------------------------------------------------------------------------------
// MoreInfoController: scene "MoreInfo", the copyright notice and the version.
class MoreInfoController : public Behaviour {
 public:
  FP_COMPONENT(MoreInfoController)
  Handle<Text> CopyrightText, VersionText;
  Handle<GameObject> LoadingObjects;  // loading overlay
  // Back button.
  void LoadMainMenu();
  // The notice for a year.
  static std::string CopyrightFor(int year);
  void Start() override;
};

// ---------------------------------------------------------------------------------------------
// MoreGamesHelper: scene "MoreGames", links to other apps of the maker.
class MoreGamesHelper : public Behaviour {
 public:
  FP_COMPONENT(MoreGamesHelper)
  std::shared_ptr<const ui::Picture> StoreIcon;   // shown on every app button
  std::shared_ptr<const ui::Picture> SecondIcon;  // unused
  Handle<AdControllerScene> AdController;
  std::vector<Handle<ui::Image>> GameButtons;

  void ClickGame1();
  void ClickGame2();
  void ClickGame3();
  void EvenMoreGames();
  void BackToMenu();

  void Start() override;
};

}  // namespace fp
