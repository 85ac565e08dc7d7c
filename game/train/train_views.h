// TrainViews: the cab and camera views of the player's train.
//
// It sits on the train's object beside TrainController and knows every camera, cab interior and
// outside part of the views by name. Every view switch starts with the reset (HideCabs), which
// returns all of them to their outside state, so at most one view is on at a time; the current
// view is simply whichever camera object is active. Which view the camera button shows next is
// decided by the camera selection in game/ui.
//
// Sections: scene references · views · lookups
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class TrainController;

class TrainViews : public Component {
 public:
  FP_COMPONENT(TrainViews)

  // --- scene references ---
  // Every view object by name (cameras, cab interiors, hoods, AllCabs, the metro car's pair).
  std::map<std::string, Handle<GameObject>, std::less<>> Objects;

  // Called once each time the player enters a cab (counts towards the cab achievement): a seam
  // up to the progress registry (game/progress), filled at install.
  static inline std::function<void()> OnEnteredCab;

  // --- views ---
  // Every view object back to its outside state; the chase camera on unless in subway mode.
  void HideCabs();
  // The inside view of the shown engine, or back outside.
  void ToggleInsiteCabView(bool inside);
  // The inside view of the shown car set (the generic coach is modern or old).
  void ToggleCoachCabView(bool Modern);
  // The second coach camera of car set 39.
  void ToggleCoachCabView2();
  // The camera looking along the train from behind it.
  void ToggleRearView();
  // The trackside camera beside the line ahead.
  void ToggleGroundView();
  // The camera above the train.
  void TopCameraView();
  // The camera at the front of the engine.
  void FrontCameraView();
  // The far clipping distance of the cab, rear, front and station cameras becomes 600.
  void IncreaseViewDistance();
  // The inside view a subway unit shows right after the subway engine step.
  void ShowSubwayInside(int rosterIndex);

  // --- lookups ---
  // The object of that name, or nullptr (logged once per name).
  GameObject* Find(std::string_view name);
  // Sets an object active or inactive by name.
  void SetActive(std::string_view name, bool active);
  // Switches the drawing of an object (and its children) on or off, keeping it active.
  void SetRendered(std::string_view name, bool rendered);
  // True when the named object is active in the scene.
  bool IsActive(std::string_view name) const;
  // True when the named object is active and draws.
  bool IsShown(std::string_view name) const;
  // The train on the same object.
  TrainController* Train() const;

  // The views of a train (nullptr when its object carries none).
  static TrainViews* Of(TrainController& train);

 private:
  // The top and front views: out of the cab, and only that camera on.
  void ShowFromOutsideCab(GameObject* camera);
  void StationCameraOff();
  void MainCameraOff();
  std::set<std::string, std::less<>> warned_;
};

}  // namespace fp
