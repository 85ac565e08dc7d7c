#include "game/menu/scene_loading.h"

#include <array>

#include "game/menu/controls_screen.h"
#include "game/menu/music_controller.h"
#include "game/menu/settings.h"
#include "game/train/line_traits.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/services/device.h"
#include "platform/terrain/terrain.h"
#include "platform/ui/ui_system.h"

namespace fp {

// =============================================================================================
// AdControllerScene

namespace {
// Returns a reference, so that Awake and OnDestroy can register and clear the loader through it.
Handle<AdControllerScene>& TheLoader() {
  static Handle<AdControllerScene> loader;
  return loader;
}
}  // namespace

AdControllerScene* AdControllerScene::Instance() { return TheLoader().get(); }

LocalAdProvider& AdControllerScene::Provider() {
  static LocalAdProvider provider;
  // The static initialiser runs the lambda once, on the first call, so the provider is configured
  // before a caller gets it and later calls don't reset it.
  static const bool configured = [] {
    // A shown card waits for the player's close button, as a real interstitial does.
    provider.SetCloseAtOnce(false);
    return true;
  }();
  (void)configured;
  return provider;
}

void AdControllerScene::Awake() {
  // Scenes may each carry a loader; the first one lives on and keeps its state.
  if (AdControllerScene* first = Instance(); first && first != this) {
    duplicate_ = true;
    gameObject()->SetActive(false);
    world().Destroy(gameObject());
    return;
  }
  TheLoader() = this;
  world().DontDestroyOnLoad(gameObject());
  FindMusicPlayer();
  ShowingAd = false;
  if (GameObject* picture = LoadingImage.get()) picture->SetActive(false);
  if (GameObject* card = InterstitialCard.get()) card->SetActive(false);
  world().scenes().activeSceneChanged.Add(
      [this](const std::string&, const std::string&) {
        if (GameObject* picture = LoadingImage.get()) picture->SetActive(false);
        ShowingAd = false;
        SceneLeavesByItsOwnKeys = false;
      },
      this);
  if (Device::NetworkReachable()) InitiateInterstitial();
}

void AdControllerScene::Update() {
  if (duplicate_) return;
  // With the interface put away (a photo being taken) Escape belongs to what put it away.
  const UiSystem* ui = UiSystem::Of(world());
  // Nor while the Controls panel takes the keys: there Escape is a key to bind, or closes it.
  if (Input::GetKeyDown(KeyCode::Escape) && !(ui && ui->hidden) && !ControlsScreen::TakesKeys(world())) {
    // Back closes a shown advertisement first, as on a phone; the load it held up goes on.
    if (interstitialShowing())
      CloseInterstitial();
    else if (world().scenes().activeSceneName() != "Menu3d" && !SceneLeavesByItsOwnKeys)
      LoadMainMenu();  // in the menu itself the key is the menu's: it asks before quitting
  }
  if (!InitiatedInterstitial && Device::NetworkReachable()) InitiateInterstitial();
  // The card stays up for exactly as long as the advertisement shows.
  if (GameObject* card = InterstitialCard.get()) {
    const bool showing = interstitialShowing();
    if (card->activeSelf() != showing) card->SetActive(showing);
  }
}

void AdControllerScene::OnDestroy() {
  // Clears the registration only when it is this loader's own, so that a later scene's loader can
  // take over.
  if (!duplicate_ && Instance() == this) TheLoader() = nullptr;
}

void AdControllerScene::FindMusicPlayer() {
  if (!MyMusicController) MyMusicController = MusicController::Instance();
}

void AdControllerScene::ShowAd() {
  ShowingAd = true;
  FindMusicPlayer();
  if (MusicController* music = MyMusicController.get()) music->SetStopMusic();
  // The card is loaded as ever, but no one pays for it on a desktop: it shows only on request.
  const bool wanted = Prefs::GetString(settings::kShowInterstitials) == "True";
  if (wanted && Device::NetworkReachable() && interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
    if (GameObject* card = InterstitialCard.get()) card->SetActive(interstitial->IsShowing());
    return;  // HandleOnAdClosed goes on
  }
  LoadNextLevel();
}

void AdControllerScene::LoadNextLevel() {
  SetLoading();
  ShowingAd = false;
  FindMusicPlayer();
  if (MusicController* music = MyMusicController.get()) music->SetStopMusic();
  // Without the key, LevelRequested keeps its last value, at first "Menu3d". A stored "Japan"
  // gives the target "Japan"; a stored empty string gives "Menu3d".
  if (Prefs::HasKey("LevelRequested")) LevelRequested = Prefs::GetString("LevelRequested");
  std::string target = LevelRequested.empty() ? std::string("Menu3d") : LevelRequested;
  fp::SceneManager& scenes = world().scenes();
  // A level this build does not have would leave the player on the loading picture for good.
  if (!scenes.Has(target)) {
    Log::Warning("AdControllerScene cannot load \"" + target + "\"; going back to \"Menu3d\"");
    target = "Menu3d";
    if (!scenes.Has(target)) {
      // With not even the menu to load, no scene change will come to hide the picture, so it is
      // hidden here and the player stays in the current scene.
      if (GameObject* picture = LoadingImage.get()) picture->SetActive(false);
      return;
    }
  }
  scenes.LoadSceneAsync(target);
}

void AdControllerScene::InitiateInterstitial() {
  // The InitiatedInterstitial check keeps the interstitial from being replaced and its handlers
  // from being added again.
  if (!Device::NetworkReachable() || InitiatedInterstitial) return;
  interstitial = Provider().CreateInterstitial(AdUnitId);
  interstitial->OnAdClosed.Add([this] { HandleOnAdClosed(); }, this);
  interstitial->OnAdFailedToLoad.Add([this](const std::string& reason) { HandleOnAdFailedToLoad(reason); }, this);
  // Must be set before LoadIntestitial(), which returns early while it is false.
  request = true;
  InitiatedInterstitial = true;
  LoadIntestitial();
}

void AdControllerScene::LoadIntestitial() {
  if (!Device::NetworkReachable() || !request || !interstitial) return;
  Provider().SetReachable(true);
  if (!interstitial->IsLoaded()) interstitial->Load();
}

void AdControllerScene::HandleOnAdClosed() {
  if (GameObject* card = InterstitialCard.get()) card->SetActive(false);
  LoadNextLevel();
}

void AdControllerScene::HandleOnAdFailedToLoad(const std::string& reason) {
  // Only logs. InitiatedInterstitial stays true, so Update doesn't create another; while nothing
  // is loaded, ShowAd goes straight to LoadNextLevel.
  Log::Info("AdControllerScene: no interstitial this time (" + reason + ")");
}

void AdControllerScene::SetLoading() {
  if (GameObject* picture = LoadingImage.get()) picture->SetActive(true);
}

void AdControllerScene::LoadMainMenu() {
  if (world().scenes().Has("Menu3d")) world().scenes().LoadScene("Menu3d");
}

void AdControllerScene::CloseInterstitial() {
  if (interstitialShowing()) Provider().CloseShowing();
}

bool AdControllerScene::loadingShown() const {
  const GameObject* picture = LoadingImage.get();
  return picture && picture->activeSelf();
}

bool AdControllerScene::interstitialShowing() const { return interstitial && interstitial->IsShowing(); }

// =============================================================================================
// SceneManager

namespace menu {

void SceneManager::Start() {
  performanceLevel = Prefs::GetString(settings::kPerformanceLevel);
  world().ReleaseUnusedAssets();
  Screen::sleepTimeout = SleepTimeout::NeverSleep;
  // The level's quality holds from the scene's first frame, not only after the editor asks.
  UpdateQualitySettings();
}

// Repeated every frame, so a main camera that appears or changes after Start gets the far plane
// too.
void SceneManager::Update() { CameraQualitySettings(); }

void SceneManager::CameraQualitySettings() {
  Camera* camera = Camera::main();
  if (!camera) return;
  if (const auto far = FarClipFor(performanceLevel, world().scenes().activeSceneName())) camera->farClipPlane = *far;
}

void SceneManager::UpdateQualitySettings() {
  const QualityRow* row = QualityRowFor(performanceLevel);
  if (!row) return;
  // Comes before the terrain check, so scenes without an active terrain still get their quality
  // level.
  settings::ApplyQualityLevel(row->EngineQuality, true);
  Terrain* terrain = world().FindObjectOfType<Terrain>();
  if (!terrain || !terrain->isActiveAndEnabled()) return;
  if (row->BasemapDistance) terrain->basemapDistance = *row->BasemapDistance;
  if (row->TreeDistance) terrain->treeDistance = *row->TreeDistance;
}

}  // namespace menu

// =============================================================================================
// Tables

namespace {
struct FarClipRow {
  std::string_view Level;
  float CustomEnvironment, Japan, Other;
};
constexpr std::array<FarClipRow, 5> kFarClip = {{
    {"Very Low", 460, 200, 200},
    {"Low", 460, 460, 460},
    {"Medium", 500, 460, 460},
    {"High", 500, 1000, 430},
    {"Very High", 1200, 1200, 1200},
}};
// "Very Low" and "Low" share engine quality 1 and differ only in terrain distances. "Medium" sets
// quality 2 and leaves both distances as the scene has them.
constexpr std::array<QualityRow, 5> kQuality = {{
    {"Very Low", 1, 60.0f, 100.0f},
    {"Low", 1, 80.0f, 300.0f},
    {"Medium", 2, std::nullopt, std::nullopt},
    {"High", 3, 430.0f, std::nullopt},
    {"Very High", 4, 800.0f, std::nullopt},
}};
}  // namespace

std::optional<float> FarClipFor(std::string_view performanceLevel, std::string_view scene) {
  for (const FarClipRow& row : kFarClip)
    if (row.Level == performanceLevel) switch (TraitsOfLine(scene).FarClip) {
        case FarClipColumn::Editor:
          return row.CustomEnvironment;
        case FarClipColumn::Japan:
          return row.Japan;
        case FarClipColumn::Other:
          return row.Other;
      }
  return std::nullopt;
}

// The pointer refers into the constant table, so it stays valid for the whole run and the caller
// must not free it.
const QualityRow* QualityRowFor(std::string_view performanceLevel) {
  for (const QualityRow& row : kQuality)
    if (row.Level == performanceLevel) return &row;
  return nullptr;
}

}  // namespace fp
