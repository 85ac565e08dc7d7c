// Builders of the settings scene: the button screen (what the scene "Options" shows) and the
// dropdown screen, laid out on a 1280x720 canvas that keeps finger-sized controls from 16:9
// down to 4:3.
#pragma once

namespace fp {

class World;

// The button screen: value buttons in two columns, in the controller's order, and "ButtonExit".
void BuildOptionsScene(World& world);
// The dropdown screen: a captioned dropdown per setting and a back button "ButtonExit".
void BuildOptionsDropdownScene(World& world);

}  // namespace fp
