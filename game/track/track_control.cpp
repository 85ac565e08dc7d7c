/*
 * Draws a labelled toolbar on each GUI pass and keeps the selected index in mPreferredTrack, so 0
 * means Main and 2 means Lower.
 */
#include "game/track/track_control.h"

#include <string>
#include <vector>

#include "platform/ui/gui.h"

namespace fp {

void TrackControl::OnGUI() {
  static const std::vector<std::string> kTracks{"Main", "Upper", "Lower"};
  GUILayout::BeginHorizontal();
  GUILayout::EndHorizontal();
  GUILayout::BeginHorizontal();
  GUILayout::Label("                                    Follow Track: ");
  mPreferredTrack = GUILayout::Toolbar(mPreferredTrack, kTracks);
  GUILayout::EndHorizontal();
}

}  // namespace fp
