/*
 * Pages through the track pictures with a wrapping index and hands the choice to the editor scene
 * through stored preferences. Paging changes TrackIndex and then calls Show, which copies the
 * picture and name to the screen. Clearing deletes the stored object entries track by track, has
 * the terrain painter drop its heights and saves once at the end.
 */
#include "game/editor/track_selector.h"

#include <algorithm>

#include "game/editor/custom_environment.h"
#include "game/editor/terrain_painter.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

namespace fp {

namespace {

// How many tracks and object entries the clear reaches at the least.
constexpr int kClearedTracks = 9;
constexpr int kClearedEntries = 99;

// Does nothing when the scene is not available, so the player stays on this screen.
void LoadIfThere(World& world, const char* scene) {
  if (world.scenes().Has(scene)) world.scenes().LoadScene(scene);
}

}  // namespace

void TrackSelector::Start() {
  // With 5 pictures an index of 7 becomes 4; with none the upper bound is held at 0, so the clamp
  // range stays valid.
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
  // The name list may be shorter than the picture list; the label then keeps its earlier text.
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
  // Adding n keeps the remainder from going negative: with 5 tracks, index 0 gives (0 - 1 + 5) % 5
  // = 4.
  TrackIndex = (TrackIndex - 1 + n) % n;
  Show();
}

void TrackSelector::StartCustomizationLevel() {
  Prefs::SetInt("TrackRequested", TrackIndex);
  Prefs::SetString("LevelRequested", "CustomEnvironment");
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
  // Every entry goes, however many a track holds: a clear that left the hundredth object and
  // those after it would bring them back on the next visit.
  for (int t = 0; t < kClearedTracks; ++t) {
    // A stored count of 20 still clears entries 0 to 98, while a count of 150 clears 0 to 149.
    const int entries = std::max(kClearedEntries, Prefs::GetInt(CustomEnvironment::Key("PlacedObjectsCount", -1, t), 0));
    for (int i = 0; i < entries; ++i)
      for (const char* what : {"PlacedObjectsPosition", "PlacedObjectsIndex", "PlacedObjectsRotate"})
        Prefs::DeleteKey(CustomEnvironment::Key(what, i, t));
  }
  TerrainPainter::DeleteAllStoredHeights();
  Prefs::Save();
}

void TrackSelector::BackToMenu() { LoadIfThere(world(), "Menu3d"); }

}  // namespace fp
