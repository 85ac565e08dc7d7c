// ControlsScreen: the settings' panel of your own keys. A row per action shows what it is bound
// to, a page at a time (driving; views and the rest of the ride; the editor and the program);
// pressing a row waits for the next key (or controller control, for the pad's actions) and binds
// it, or says which action already has it. Reset gives every action the game's own keys again.
// While the panel is open its keys are its own: Escape is bound like any key while a row waits,
// and otherwise closes the panel. The controller's rumble strength is chosen here too.
#pragma once

#include <vector>

#include "platform/core/core.h"
#include "platform/ui/controls.h"

namespace fp {

class ControlsScreen : public Behaviour {
 public:
  FP_COMPONENT(ControlsScreen)

  Handle<GameObject> Panel;        // the panel, hidden until opened
  std::vector<Handle<Text>> Rows;  // one label per action of bindings::kActions, inside its row's button
  int Page = 0;                    // the page of bindings::kPages shown
  Handle<Text> PageLabel;          // the page button's text: the page shown
  Handle<Text> Message;            // what the last press did
  int Waiting = -1;                // the action waiting for its key, -1 for none
  Handle<Text> RumbleLabel;        // the controller's rumble: "Rumble: Full"
  // The buttons a game controller walks, in its order: every row, then the page, Reset, rumble
  // and Done buttons; those hidden (the other pages' rows) are stepped over.
  std::vector<Handle<Button>> Buttons;
  int Focus = 0;  // the controller's selection among the shown ones, 1-based; 0 none

  void Open();
  void Close();
  // Waits for the key or button of action `index`.
  void Listen(int index);
  // Every action back to the game's own keys.
  void ResetAll();
  // The rumble setting's next value: Off, Low, Full.
  void ChangeRumble();
  // The next page of actions.
  void NextPage();
  bool isOpen() const;
  // Whether the keys of this frame are the panel's, so that the screen under it and the scene
  // loader leave them alone.
  bool TakesKeys() const;
  // The same for the panel of this world, if it has one.
  static bool TakesKeys(World& world);

  void Start() override;
  void Update() override;

 private:
  void Refresh();
  std::vector<Button*> Walkable() const;
  int PadStep();
  void ShowFocus();

  int lastPad_ = 0;                   // the D-pad's and sticks' direction last frame
  uint64_t keyFrame_ = ~uint64_t{0};  // the frame the panel last took a key in
};

// Adds the panel's section ("controls") to the state dump.
void InstallControlsScreen();

}  // namespace fp
