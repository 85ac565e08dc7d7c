// The way from one playing scene to the next: the loader that lives for the whole run, the
// per-scene view distance and quality fitting, and the small per-scene record.
//
// Sections: AdControllerScene · SceneManager · SceneProperties · tables
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/core.h"
#include "platform/services/ads.h"

namespace fp {

class MusicController;

// ---------------------------------------------------------------------------------------------
// AdControllerScene: every change of playing scene goes through here. The scene that is left
// writes the next scene's name under "LevelRequested" and calls ShowAd(); an interstitial may
// show first, then the scene loads in the background behind the loading picture.
class AdControllerScene : public Behaviour {
 public:
  FP_COMPONENT(AdControllerScene)

  std::string AdUnitId = "footplate-between-scenes";  // the advertisement slot
  std::unique_ptr<InterstitialAd> interstitial;       // created once, with the network
  Handle<GameObject> LoadingImage;                    // full-screen loading picture, a child
  std::string LevelRequested = "Menu3d";              // the last target scene
  bool request = false;                               // the advertisement request is built
  bool ShowingAd = false;                             // an advertisement shows or the scene is left
  bool InitiatedInterstitial = false;                 // the interstitial has been created
  Handle<MusicController> MyMusicController;          // the menu music player
  Handle<GameObject> InterstitialCard;                // the card an advertisement is drawn as
  // Set by a scene whose own keys lead out of it (the driving interface, the editor), for the
  // scene's life: Escape is then only what the player bound it to there.
  bool SceneLeavesByItsOwnKeys = false;

  // The way out of a scene: an interstitial when one is ready, then LoadNextLevel().
  void ShowAd();
  // Shows the loading picture and loads the scene in "LevelRequested" in the background.
  void LoadNextLevel();
  // Creates the interstitial (only with the network) and loads one.
  void InitiateInterstitial();
  // Asks for an interstitial so that one is ready when the scene is left.
  void LoadIntestitial();
  // The player closed the advertisement: the load goes on.
  void HandleOnAdClosed();
  // A failed advertisement load is ignored: the next ShowAd() loads at once.
  void HandleOnAdFailedToLoad(const std::string& reason);
  // Shows the loading picture.
  void SetLoading();
  // Loads the main menu directly.
  void LoadMainMenu();
  // Closes a shown interstitial, as its close button does.
  void CloseInterstitial();

  // Whether the loading picture and an interstitial are on screen.
  bool loadingShown() const;
  bool interstitialShowing() const;

  // The loader that survives scene loads, or nullptr before the first scene that has one.
  static AdControllerScene* Instance();
  // The advertising provider every loader uses (the local one: it never touches the network).
  static LocalAdProvider& Provider();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FindMusicPlayer();
  bool duplicate_ = false;
};

// ---------------------------------------------------------------------------------------------
namespace menu {

// SceneManager: fits the main camera's far distance and the engine's quality to the stored
// performance level, per scene. (The engine's own scene list is fp::SceneManager.)
class SceneManager : public Behaviour {
 public:
  FP_COMPONENT(SceneManager)

  std::string performanceLevel;  // "PerformanceLevel", read at start

  // Sets the main camera's far clip plane from the level and the scene.
  void CameraQualitySettings();
  // Applies the quality level and the terrain's distances of the level.
  void UpdateQualitySettings();

  void Start() override;
  void Update() override;
};

}  // namespace menu

// ---------------------------------------------------------------------------------------------
// SceneProperties: what a scene says about itself.
class SceneProperties : public Behaviour {
 public:
  FP_COMPONENT(SceneProperties)
  bool TrackSwitchable = false;                 // the player may switch junctions here
  float OppositePassengerSpawnDistance = 0.0f;  // how far opposite passengers appear
  // TrackSwitchable.
  bool IsTrackSwitchable() const { return TrackSwitchable; }
};

// ---------------------------------------------------------------------------------------------
// Tables.

// The main camera's far clip plane for a performance level in a scene; none for an unknown level.
std::optional<float> FarClipFor(std::string_view performanceLevel, std::string_view scene);

// What a performance level does to the engine's quality and the terrain.
struct QualityRow {
  std::string_view Level;
  int EngineQuality;
  std::optional<float> BasemapDistance;  // unchanged when empty
  std::optional<float> TreeDistance;     // unchanged when empty
};
// The row of a performance level, or nullptr for an unknown one.
const QualityRow* QualityRowFor(std::string_view performanceLevel);

}  // namespace fp
