// CoupleController: the coupling state of the player's train and its coupling button.
//
// The flags say how the cars hang on the engine; the car spacer moves them from what it sees
// the train do (reversing onto the cars, pulling away, running up to their rear). The lock is
// the player's: while it is closed the cars stay attached whatever the train does.
#pragma once

#include <memory>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/ui/controls.h"

namespace fp {

class CoupleController : public Component {
 public:
  FP_COMPONENT(CoupleController)

  std::shared_ptr<const Picture> CoupleSprite;    // button face while the coupling is locked
  std::shared_ptr<const Picture> DeCoupleSprite;  // button face while it is open
  Handle<Button> CoupleButton;                    // coupling button of the new interface
  Handle<Button> CoupleButtonOldInterface;        // coupling button of the old interface
  bool IsFrontCoupled = true;                     // cars attached behind the engine, pulled or pushed by it
  bool IsBackCoupled = false;                     // the engine is up against the rear of its own cars
  bool IsFlexibleCoupled = false;                 // a yard car is linked to a car of the train
  bool CoupleLocked = true;                       // the coupling is locked
  bool IsShuntingFrontCoupled = false;            // a shunting car is coupled straight behind the engine
  bool IsShuntingBackCoupled = false;             // a shunting car is coupled straight ahead of the engine
  Handle<AudioSource> CouplekSoundSource;         // plays the coupling sound

  // The coupling button's handler: opens or closes the lock.
  void ToggleCouple();
  // The engine has come up against the rear coupler of its last car while moving forward.
  void BackCouple();
  // Plays the coupling sound.
  void PlayCoupleSound();
  // Sets the flags a consist change leaves behind (the lock only when given).
  void ResetCoupling(bool frontCoupled, bool backCoupled, const bool* locked);

  void Start() override;
  void Update() override;

 private:
  void ShowLockState(const Handle<Button>& button) const;
};

}  // namespace fp
