// TrackSelector: the "TrackChooser" screen before the editor. The player pages through the
// premade tracks' pictures and starts the editor on one; the choice goes to the editor under
// "TrackRequested". A button clears every stored custom environment; two more write the chosen
// track's environment to a shared-line file in the data folder's shared-lines/ and read one back
// (asking before it replaces what a player made there).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "game/editor/shared_track.h"
#include "platform/core/game_object.h"
#include "platform/ui/controls.h"

namespace fp {

class AdControllerScene;

class TrackSelector : public Component {
 public:
  FP_COMPONENT(TrackSelector)

  Handle<ui::Image> PreviewImage;                                // shows the chosen track
  std::vector<std::shared_ptr<const ui::Picture>> TrackSprites;  // one picture per track
  std::vector<std::string> TrackNames;                           // shown under the picture
  Handle<Text> TrackName;                                        // the chosen track's name
  int TrackIndex = 0;                                            // the chosen track
  Handle<GameObject> ClearQuestion;                              // asks before clearing
  Handle<AdControllerScene> AdController;                        // the scene loader, found at start
  std::vector<SharedTrackLimits> TrackLimits;                    // what a shared line of each track may hold
  Handle<GameObject> ImportQuestion;                             // asks before an import replaces entries
  Handle<Text> SharedLineMessage;                                // what the last export or import did

  // The next track, wrapping to the first.
  void NextTrack();
  // The previous track, wrapping to the last.
  void PrevTrack();
  // Opens the editor on the chosen track, through the scene loader (an interstitial may come
  // first).
  void StartCustomizationLevel();
  // Asks whether to clear every environment.
  void ShowClearQuestion();
  void HideClearQuestion();
  // Deletes every stored environment's objects, markers and heights (the question's yes).
  void ClearAllEnvironments();
  // Writes the chosen track's environment to its shared-line file.
  void ExportTrack();
  // Reads the chosen track's shared-line file; asks first when the track has entries.
  void ImportTrack();
  // The import question's yes: the file replaces the track's entries.
  void ConfirmImport();
  void HideImportQuestion();
  // Where the shared line of `track` is written and read.
  static std::filesystem::path SharedLinePath(int track);
  // Back to the main menu.
  void BackToMenu();

  void Start() override;
  void Update() override;

 private:
  void Show();
  void Import(bool replace);
};

// Adds the chooser's section ("trackChooser") to the state dump.
void InstallTrackSelector();

}  // namespace fp
