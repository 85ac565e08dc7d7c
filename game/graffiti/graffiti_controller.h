// GraffitiController: graffiti on the train, projected by decals onto the engine and cars. The player
// switches it on and picks a design in the chooser; the choice is kept and re-applied whenever
// the shown engine or cars change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/render/material.h"
#include "platform/ui/ui.h"

namespace fp {

class GraffitiController : public Behaviour {
 public:
  FP_COMPONENT(GraffitiController)

  // The tag of the decal objects.
  static constexpr std::string_view kDecalTag = "Graffiti";
  // The achievement of the 31st switching-on.

  std::vector<Handle<GameObject>> MyDecals;                         // the decal objects, found by their tag
  std::vector<std::shared_ptr<Material>> GraffitiMats;              // one material per design
  int GraffitiIndex = 0;                                            // the chosen design
  bool GraffitiEnabled = false;                                     // graffiti shown
  Handle<ui::Image> GraffitiButtonSprite;                           // previews the chosen design (may be missing)
  std::vector<std::shared_ptr<const ui::Picture>> GraffitiSprites;  // one preview per design

  // Shows or hides graffiti with the chosen design; switching on counts towards the achievement.
  void ToggleGraffiti(bool GraffitiOn);
  // Button: the other state.
  void ToggleGraffiti() { ToggleGraffiti(!GraffitiEnabled); }
  // Buttons: the next or previous design, wrapping.
  void NextDecal();
  void PrevDecal();
  // The shown engine or cars changed: find the decals again and re-apply.
  void TrainChanged();
  // Points every decal at another vehicle.
  void SetNewTarget(GameObject* target);

  void Awake() override;
  void Start() override;

 private:
  void FindDecals();
  void ApplyDesign();
  // Shows or hides every decal with the chosen design, without counting a switching-on.
  void ShowDecals(bool on);
  // Start has read the stored choice; before that a train change must not overwrite it.
  bool started_ = false;
  // A new engine brings its cars along, and both report the change in the same frame: that is
  // one change, and counts once towards the achievement.
  uint64_t lastChangeFrame_ = UINT64_MAX;
};

}  // namespace fp
