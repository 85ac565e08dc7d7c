// Trackside fences and overhead wires: which pieces show, and at what height the wires hang.
//
// FenceController owns its direct children (fence pieces): on lower performance levels they are
// removed for the level, while certain engines are driven they are hidden, otherwise only the
// pieces near the train show. ElectricalWireController shows its wire pieces only while the
// driven engine has a pantograph (all of them on electric lines, else those near the train).
// ElectricalWirePositioner keeps a wire at the driven engine's wire height.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class TrainController;

class FenceController : public Component {
 public:
  FP_COMPONENT(FenceController)
  // The engines whose views a fence would block: ChS4, EP1, 390, TGV, GG1, X72500, X73500.
  static constexpr std::array<int, 7> kFencelessEngines{3, 8, 18, 27, 39, 43, 44};
  Handle<TrainController> Trains;  // the player's train, set in the level
  double CullDistance = 100.0;     // pieces farther than this are hidden; 0: no fences at all

  void Start() override;
  void Update() override;
};

class ElectricalWireController : public Component {
 public:
  FP_COMPONENT(ElectricalWireController)
  Handle<TrainController> Train;  // the train tagged "Player", found at start
  double CullDistance = 200.0;    // pieces farther than this are hidden
  bool IsElectricLines = false;   // every piece shows for pantograph engines, however far

  void Start() override;
  void Update() override;
};

class ElectricalWirePositioner : public Component {
 public:
  FP_COMPONENT(ElectricalWirePositioner)
  Handle<TrainController> Train;  // the train tagged "Player", found at start
  float splineY = 0.0f;           // the height of the train's track line, taken at start

  void Start() override;
  void Update() override;
};

// The contact wire of a wire group as pantographs meet it: straight runs from hanger to hanger, in
// the group's own coordinates (its positioner only ever lifts it). Pantographs read these rather
// than the drawn spans, which the controller hides by their distance from the player: the
// opposite train's pantograph, far from the player, still presses its wire.
class ContactWire : public Component {
 public:
  FP_COMPONENT(ContactWire)
  struct Run {
    Vector3 from, to;
  };
  std::vector<Run> Runs;

  void Add(Vector3 from, Vector3 to);
  // The world height of the wire over `at` where a run passes within `sway` of it across the
  // ground (or ends no more than `sway` short of it); nothing elsewhere.
  std::optional<float> HeightOver(Vector3 at, float sway) const;

 private:
  // The runs' extent across the ground, so that most groups are passed over at a glance.
  float minX_ = std::numeric_limits<float>::infinity(), minZ_ = minX_;
  float maxX_ = -std::numeric_limits<float>::infinity(), maxZ_ = maxX_;
};

// The player's train, by its tag; null when there is none.
TrainController* FindPlayerTrain();

}  // namespace fp
