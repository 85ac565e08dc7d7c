// TrackManager: keeps the track mesh at the gauge of the chosen engine (the cars follow the
// same gauge through their spacer's scaling).
#pragma once

#include "platform/core/component.h"
#include "platform/spline/spline.h"

namespace fp {

class TrainController;

class TrackManager : public Component {
 public:
  FP_COMPONENT(TrackManager)

  Handle<TrainController> Train;              // the player's train; found by the tag "Player" if not set
  Handle<fp::TrackExtrusion> TrackExtrusion;  // the track mesh generator; found on this object if not set

  void Start() override;
  void Update() override;

 private:
  bool warned_ = false;
};

}  // namespace fp
