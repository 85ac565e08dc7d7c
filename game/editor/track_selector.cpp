#include "game/editor/track_selector.h"

#include <algorithm>

#include "game/editor/custom_environment.h"
#include "game/editor/modify_track.h"
#include "game/editor/terrain_painter.h"
#include "game/menu/scene_loading.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

namespace fp {

namespace {

void LoadIfThere(World& world, const char* scene) {
  if (world.scenes().Has(scene)) world.scenes().LoadScene(scene);
}

}  // namespace

void TrackSelector::Start() {
  // An interstitial asked for now is ready by the time the player starts the editor.
  if (GameObject* holder = GameObject::FindWithTag("AdController"))
    if ((AdController = holder->GetComponent<AdControllerScene>())) AdController->LoadIntestitial();
  TrackIndex = std::clamp(TrackIndex, 0, std::max(0, static_cast<int>(TrackSprites.size()) - 1));
  HideClearQuestion();
  Show();
}

void TrackSelector::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) BackToMenu();
}

void TrackSelector::Show() {
  const int n = static_cast<int>(TrackSprites.size());
  if (n == 0) return;
  if (PreviewImage) PreviewImage->sprite = TrackSprites[static_cast<size_t>(TrackIndex)];
  if (TrackName && TrackIndex < static_cast<int>(TrackNames.size())) TrackName->text = TrackNames[static_cast<size_t>(TrackIndex)];
}

void TrackSelector::NextTrack() {
  const int n = static_cast<int>(TrackSprites.size());
  if (n == 0) return;
  TrackIndex = (TrackIndex + 1) % n;
  Show();
}

void TrackSelector::PrevTrack() {
  const int n = static_cast<int>(TrackSprites.size());
  if (n == 0) return;
  TrackIndex = (TrackIndex - 1 + n) % n;
  Show();
}

void TrackSelector::StartCustomizationLevel() {
  Prefs::SetInt("TrackRequested", TrackIndex);
  Prefs::SetString("LevelRequested", "CustomEnvironment");
  if (AdControllerScene* loader = AdController.get())
    loader->ShowAd();
  else
    LoadIfThere(world(), "CustomEnvironment");
}

void TrackSelector::ShowClearQuestion() {
  if (ClearQuestion) ClearQuestion->SetActive(true);
}

void TrackSelector::HideClearQuestion() {
  if (ClearQuestion) ClearQuestion->SetActive(false);
}

void TrackSelector::ClearAllEnvironments() {
  HideClearQuestion();
  // Every entry of every track goes, however many a track holds: a clear that left the
  // hundredth object and those after it would bring them back on the next visit. Only the keys
  // there are are visited, so a damaged count costs nothing.
  PrefStore& store = Prefs::Current();
  int i = 0, t = 0;
  for (const PrefEntry& e : store.Entries())
    for (const char* what : CustomEnvironment::kPlacedEntryKeys)
      if (CustomEnvironment::ParseKey(e.Key, what, i, t)) store.DeleteKey(e.Key);
  ModifyTrack::DeleteStoredMarkers();
  TerrainPainter::DeleteAllStoredHeights();
  Prefs::Save();
}

void TrackSelector::BackToMenu() { LoadIfThere(world(), "Menu3d"); }

}  // namespace fp
