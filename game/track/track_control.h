// TrackControl: a development overlay offering a preferred track. Nothing reads the choice.
#pragma once

#include "platform/core/component.h"

namespace fp {

class TrackControl : public Component {
 public:
  FP_COMPONENT(TrackControl)

  int mPreferredTrack = 0;  // the overlay's selected entry

  void OnGUI() override;
};

}  // namespace fp
