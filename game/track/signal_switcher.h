// Lineside signals. They are scenery: no train reads them. A signal shows green until a train
// comes within 10 units, turns red, and goes back to green 20 s after the last frame a train
// was that close.
//
// SignalSwitcher switches a red and a green lamp; SignalSwitcherNew switches a multi-aspect
// head whose aspect objects are listed together; SignalSwitchReal only marks a signal head.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace fp {

// What the two kinds share: the watch for trains and the timed return to green.
class SignalWatch : public Component {
 public:
  int minWait = 20;                // shortest wait before green again
  int maxWait = 20;                // longest wait (exclusive)
  int waitTime = 20;               // seconds until green again
  bool Switch = false;             // a train has come close: turn red this frame
  Handle<GameObject> Train;        // the player's train; found by the tag "Player" if not set
  Handle<GameObject> SecondTrain;  // another train to react to, or none

  // A whole number of seconds from minWait up to but not including maxWait.
  void NewWaitTime();
  // Waits waitTime seconds, then shows green.
  Routine SwitchBackGreen();
  // True while the signal shows red.
  virtual bool isRed() const = 0;

  void Start() override;
  void OnEnable() override { Switch = false; }
  void Update() override;

 protected:
  virtual void ShowRed() = 0;
  virtual void ShowGreen() = 0;

 private:
  uint64_t redGeneration_ = 0;  // bumped by every frame that shows red
};

// Two lamp objects, one red, one green.
class SignalSwitcher : public SignalWatch {
 public:
  FP_COMPONENT(SignalSwitcher)
  Handle<GameObject> SignalRed;    // the red lamp
  Handle<GameObject> SignalGreen;  // the green lamp

  bool isRed() const override;
  void Start() override;

 protected:
  void ShowRed() override;
  void ShowGreen() override;
};

// A multi-aspect head: every aspect is listed in Signals; one of them shows at a time.
class SignalSwitcherNew : public SignalWatch {
 public:
  FP_COMPONENT(SignalSwitcherNew)
  std::vector<Handle<GameObject>> Signals;  // every aspect of the head
  Handle<GameObject> RedLight;              // the red aspect
  Handle<GameObject> GreenLight;            // the green aspect

  bool isRed() const override;

 protected:
  void ShowRed() override;
  void ShowGreen() override;
};

// Marks a signal head; it has no behaviour.
class SignalSwitchReal : public Component {
 public:
  FP_COMPONENT(SignalSwitchReal)
};

}  // namespace fp
