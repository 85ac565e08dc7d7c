// The way a game controller walks the buttons of a menu screen: the D-pad or the left stick
// moves a 1-based focus one button at a time, and moving past either end selects nothing (0).
#pragma once

namespace fp::ui {

// The focus after this frame's pad and stick: "Vertical3", "Horizontal3" and "Horizontal" step
// it forward when pushed past half (backward below minus half), "Vertical" the other way round;
// beyond `last` or below 1 it becomes 0.
int StepControllerFocus(int focus, int last);

}  // namespace fp::ui
