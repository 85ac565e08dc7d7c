// TrackSelector: the "TrackChooser" screen before the editor. The player pages through the
// premade tracks' pictures and starts the editor on one; the choice goes to the editor under
// "TrackRequested". A button clears every stored custom environment.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/controls.h"

namespace fp {

class AdControllerScene;

class TrackSelector : public Component {
 public:
  FP_COMPONENT(TrackSelector)

  Handle<ui::Image> PreviewImage;                          // shows the chosen track
  std::vector<std::shared_ptr<const ui::Picture>> TrackSprites;  // one picture per track
  std::vector<std::string> TrackNames;                     // shown under the picture
  Handle<Text> TrackName;                                  // the chosen track's name
  int TrackIndex = 0;                                      // the chosen track
  Handle<GameObject> ClearQuestion;                        // asks before clearing
  Handle<AdControllerScene> AdController;                  // the scene loader, found at start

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
  // Back to the main menu.
  void BackToMenu();

  void Start() override;
  void Update() override;

 private:
  void Show();
};

}  // namespace fp
