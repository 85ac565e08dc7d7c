// ControlsScreen: the settings' panel of your own keys. A row per driving action shows what it is
// bound to; pressing a row waits for the next key (or controller button, for the pad's actions)
// and binds it, or says which action already has it. Reset gives every action the game's own
// keys again. The controller's rumble strength is chosen here too.
#pragma once

#include <vector>

#include "platform/core/core.h"
#include "platform/ui/controls.h"

namespace fp {

class ControlsScreen : public Behaviour {
 public:
  FP_COMPONENT(ControlsScreen)

  Handle<GameObject> Panel;         // the panel, hidden until opened
  std::vector<Handle<Text>> Rows;   // one label per action of bindings::kActions
  Handle<Text> Message;             // what the last press did
  int Waiting = -1;                 // the action waiting for its key, -1 for none
  Handle<Text> RumbleLabel;         // the controller's rumble: "Rumble: Full"

  void Open();
  void Close();
  // Waits for the key or button of action `index`.
  void Listen(int index);
  // Every action back to the game's own keys.
  void ResetAll();
  // The rumble setting's next value: Off, Low, Full.
  void ChangeRumble();
  bool isOpen() const;

  void Start() override;
  void Update() override;

 private:
  void Refresh();
};

// Adds the panel's section ("controls") to the state dump.
void InstallControlsScreen();

}  // namespace fp
