// The "TrackChooser" scene: a picture of each premade track drawn from its own file (the ground,
// the lines and the stations seen from above), paging, start, back, and the clear-everything
// button with its question.
//
// Objects: TrackChooserCanvas with TrackPreview, TrackNameText, PrevTrackButton, NextTrackButton,
// StartButton, ClearButton, BackButton; ClearQuestion with ClearYesButton and ClearNoButton.
#pragma once

#include <memory>

#include "platform/core/world.h"
#include "platform/ui/controls.h"

namespace fp::content {

// Builds the scene into the world.
void BuildTrackChooserScene(World& world);

// The picture of premade track `track` seen from above (null when its file cannot be read).
std::shared_ptr<ui::Picture> TrackPicture(int track, int width, int height);

}  // namespace fp::content
