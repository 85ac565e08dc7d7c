// StateTally: how a piece of the lineside has behaved over the whole run, for the state dump,
// which is taken only once at the end: how often a signal has turned red, a crossing has closed
// or a road vehicle has been held, and on how many frames a pantograph had its wire.
#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp::content {

class StateTally : public Component {
 public:
  FP_COMPONENT(StateTally)
  std::function<bool()> On;  // the state watched; false while what it watches is gone
  int Turns = 0;             // times it has come on
  int FramesOn = 0;          // frames it was on
  int FramesOff = 0;         // frames it was off

  // Late in the frame: after the rules and their timed routines have had their say.
  void LateUpdate() override {
    const bool on = On && On();
    if (on && !was_) ++Turns;
    ++(on ? FramesOn : FramesOff);
    was_ = on;
  }

 private:
  bool was_ = false;
};

// Puts a tally of `on` on an object.
inline StateTally* Tally(GameObject& go, std::function<bool()> on) {
  auto* t = go.AddComponent<StateTally>();
  t->On = std::move(on);
  return t;
}

}  // namespace fp::content
