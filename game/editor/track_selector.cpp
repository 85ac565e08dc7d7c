/*
 * Lets the player step through the custom tracks, open the editor on one, clear the stored
 * environments of all tracks, and write or read one track's shared file. TrackIndex ties these
 * together: it picks the preview, reaches the editor through the TrackRequested preference, and
 * selects both the file and the limits for an import. An import may take two passes: the first
 * will not overwrite existing entries and raises a question instead, and confirming runs it again
 * with replacing allowed.
 */
#include "game/editor/track_selector.h"

#include <algorithm>
#include <fstream>

#include "game/editor/custom_environment.h"
#include "game/editor/modify_track.h"
#include "game/editor/terrain_painter.h"
#include "game/menu/scene_loading.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/state_sections.h"
#include "platform/core/world.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

namespace fp {

namespace {

// Problems of a refused file named on the screen; the log has every one.
constexpr size_t kProblemsShown = 3;

void LoadIfThere(World& world, const char* scene) {
  if (world.scenes().Has(scene)) world.scenes().LoadScene(scene);
}

}  // namespace

void TrackSelector::Start() {
  // An interstitial asked for now is ready by the time the player starts the editor.
  if (GameObject* holder = GameObject::FindWithTag("AdController"))
    if ((AdController = holder->GetComponent<AdControllerScene>())) AdController->LoadIntestitial();
  // The inner max keeps the upper bound at 0 when there are no sprites, since std::clamp needs low
  // <= high. With 4 sprites, an index of 9 becomes 3.
  TrackIndex = std::clamp(TrackIndex, 0, std::max(0, static_cast<int>(TrackSprites.size()) - 1));
  HideClearQuestion();
  HideImportQuestion();
  Show();
}

void TrackSelector::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) BackToMenu();
}

void TrackSelector::Show() {
  const int n = static_cast<int>(TrackSprites.size());
  if (n == 0) return;
  if (PreviewImage) PreviewImage->sprite = TrackSprites[static_cast<size_t>(TrackIndex)];
  // TrackIndex is kept in range for the sprites only, so the names need a bound of their own.
  if (TrackName && TrackIndex < static_cast<int>(TrackNames.size()))
    TrackName->text = TrackNames[static_cast<size_t>(TrackIndex)];
}

void TrackSelector::NextTrack() {
  const int n = static_cast<int>(TrackSprites.size());
  if (n == 0) return;
  // Wraps past the end: with 4 tracks, 3 goes to 0. The return above also keeps the modulo from
  // dividing by zero.
  TrackIndex = (TrackIndex + 1) % n;
  Show();
}

void TrackSelector::PrevTrack() {
  const int n = static_cast<int>(TrackSprites.size());
  if (n == 0) return;
  // Adding n first keeps the dividend from going negative, as % takes its sign from there: with 4
  // tracks, 0 gives (0 - 1 + 4) % 4 = 3.
  TrackIndex = (TrackIndex - 1 + n) % n;
  Show();
}

void TrackSelector::StartCustomizationLevel() {
  // Both requests are stored before either branch below runs, so that they are in place whichever
  // way is taken.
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
  // ParseKey needs somewhere to put the numbers it reads; only its answer matters here, so entries
  // of any track match.
  int i = 0, t = 0;
  for (const PrefEntry& e : store.Entries())
    for (const char* what : CustomEnvironment::kPlacedEntryKeys)
      if (CustomEnvironment::ParseKey(e.Key, what, i, t)) store.DeleteKey(e.Key);
  ModifyTrack::DeleteStoredMarkers();
  TerrainPainter::DeleteAllStoredHeights();
  Prefs::Save();
}

// One file per track, such as shared-lines/track2.json for index 2, so a new export replaces the
// last. Export and import must both take the path from here.
std::filesystem::path TrackSelector::SharedLinePath(int track) {
  return Paths::UserDataDir() / "shared-lines" / ("track" + std::to_string(track) + ".json");
}

void TrackSelector::ExportTrack() {
  const std::filesystem::path path = SharedLinePath(TrackIndex);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << shared_track::Export(Prefs::Current(), TrackIndex);
  out.close();
  // The stream is closed before it is tested, so that a failure while flushing the last bytes
  // counts too. An existing folder leaves ec clear, which is why ec is tested and not the call's
  // result.
  const bool written = !ec && out;
  if (!written) Log::Warning("TrackSelector could not write " + path.string());
  if (SharedLineMessage)
    SharedLineMessage->text =
        I18n::Text(written ? "TrackChooser.Exported" : "TrackChooser.NotExported") + " " + path.string();
}

void TrackSelector::ImportTrack() { Import(false); }

void TrackSelector::ConfirmImport() {
  HideImportQuestion();
  // Reads and checks the file afresh, so one changed while the question was up is judged as it
  // stands now.
  Import(true);
}

void TrackSelector::HideImportQuestion() {
  if (ImportQuestion) ImportQuestion->SetActive(false);
}

void TrackSelector::Import(bool replace) {
  const std::filesystem::path path = SharedLinePath(TrackIndex);
  std::string text, problem;
  std::string message;
  // Guards the index into TrackLimits below; without limits no entry could be checked.
  if (TrackIndex >= static_cast<int>(TrackLimits.size())) {
    Log::Warning("TrackSelector found no limits for track " + std::to_string(TrackIndex));
    return;
  }
  if (!std::filesystem::exists(path)) {
    message = I18n::Text("TrackChooser.NoSharedLine") + " " + path.string();
  } else if (!shared_track::ReadFile(path.string(), text, problem)) {
    Log::Warning("TrackSelector: " + problem);
    message = problem;
  } else {
    const shared_track::ImportResult result =
        shared_track::Import(Prefs::Current(), TrackIndex, text, TrackLimits[static_cast<size_t>(TrackIndex)], replace);
    // Nothing has been written at this point. Returning early leaves the message as it was while
    // the question waits for an answer.
    if (result.NeedsReplace) {
      if (ImportQuestion) ImportQuestion->SetActive(true);
      return;
    }
    if (result.ok()) {
      Prefs::Save();
      message = I18n::Text("TrackChooser.Imported");
    } else {
      message = I18n::Text("TrackChooser.NotImported");
      for (const std::string& p : result.Problems) Log::Warning("TrackSelector: " + path.string() + ": " + p);
      // With 5 problems the message shows three of them and then "(+2)".
      for (size_t i = 0; i < result.Problems.size() && i < kProblemsShown; ++i) message += "\n" + result.Problems[i];
      if (result.Problems.size() > kProblemsShown)
        message += "\n(+" + std::to_string(result.Problems.size() - kProblemsShown) + ")";
    }
  }
  if (SharedLineMessage) SharedLineMessage->text = message;
}

void InstallTrackSelector() {
  RegisterStateSection("trackChooser", [](World& world) -> nlohmann::json {
    TrackSelector* s = world.FindObjectOfType<TrackSelector>(true);
    if (!s) return nullptr;
    return {{"TrackIndex", s->TrackIndex},
            {"clearQuestion", s->ClearQuestion && s->ClearQuestion->activeSelf()},
            {"importQuestion", s->ImportQuestion && s->ImportQuestion->activeSelf()},
            {"sharedLineMessage", s->SharedLineMessage ? s->SharedLineMessage->text : std::string()},
            {"sharedLinePath", TrackSelector::SharedLinePath(s->TrackIndex).string()}};
  });
}

void TrackSelector::BackToMenu() { LoadIfThere(world(), "Menu3d"); }

}  // namespace fp
