// The pictures on the driving interface's picture buttons, drawn from code: a rounded dark
// plate with a light symbol in its upper part (the lower part is left for the button's label).
//
// Names (registered with Pictures, so the state dump can name what a button shows):
//   TrackStraight, TrackCurved   the junction button: straight on, or the diverging way
//   TrackBack                    the plate behind the junction button
//   TrackDisabled                the "blocked" overlay over the junction button
//   CoupleSprite, DeCoupleSprite the coupling lock closed, and open
//   DoorOpenSprite, DoorCloseSprite  the door button offering to open, and to close
//   DoubleEngineSprite           two engines nose to tail
//   TrainInfoSprite              the engine data sheet
//   ShareSprite                  the score screen's share button
//   PhotoSprite                  photo mode's camera
#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls.h"

namespace fp {

// The picture of that name (one of the names above), drawn once and registered on first use;
// nullptr for a name it does not draw.
std::shared_ptr<const Picture> ButtonPicture(const std::string& name);

}  // namespace fp
