// ConnectionController: the player's junction choice (straight on or diverging) and the
// junction button. Nothing is pushed to the track: every follower's ConnectionHandler reads
// Straight when it reaches a junction. The button is refused while a moving shunting group
// straddles a junction, so that the group cannot be split between two ways.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/spline/spline.h"
#include "platform/ui/controls.h"

namespace fp {

class CoupleController;
class TrainController;

class ConnectionController : public Component {
 public:
  FP_COMPONENT(ConnectionController)

  Handle<TrainController> Train;                 // the player's train
  std::shared_ptr<const Picture> TrackStraight;  // button face for straight on
  std::shared_ptr<const Picture> TrackCurved;    // button face for diverging
  Handle<ui::Image> ToggleTrackButton;           // the junction button
  Handle<ui::Image> TrackBackButton;             // its backing, shown and hidden with it
  Handle<ui::Image> DisabledImage;               // shown while switching is blocked
  std::shared_ptr<AudioClip> ChangeTrackSound;   // the switching sound
  Handle<AudioSource> ChangeTrackSoundSource;    // plays the switching sound
  Handle<CoupleController> coupleController;     // kept with the component
  bool Straight = true;                          // the player's choice: straight on
  std::vector<Handle<GameObject>> ShuntingCars;  // every object tagged "ShuntingCar"
  std::string levelName;                         // the active scene's name, taken at start
  bool CanSwitch = true;                         // switching is allowed now

  // The junction button's handler: flips the choice and sounds, unless switching is blocked.
  void ToggleTrack();
  // Flips the choice and shows it on the button.
  void ChangeConnection();
  // False while a moving shunting car straddles a junction or its links.
  bool CanSwitchTrack() const;
  // The engine has passed the junction that still lies ahead of this follower.
  bool BetweenConnection(const SplineFollower& follower) const;
  // The levels whose track has junctions the player may switch.
  bool IsTrackSwitchable() const;
  // Hides the junction button and its backing.
  void HideTrackButton();
  // Shows the junction button and its backing.
  void ShowTrackButton();
  // Refills ShuntingCars from the scene.
  void FindShuntingCars();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  uint64_t changedCarsId_ = 0;
};

}  // namespace fp
