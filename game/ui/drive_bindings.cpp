/*
 * Matches live input against the two binding tables and hands back the result, leaving the caller
 * to run the command.
 */
#include "game/ui/drive_bindings.h"

namespace fp {

const KeyLine& KeyLineDown(std::size_t from, std::size_t& index) {
  for (index = from; index < kKeyLines.size(); ++index)
    for (KeyCode key : kKeyLines[index].keys)
      if (key != KeyCode::None && Input::GetKeyDown(key)) return kKeyLines[index];
  index = kKeyLines.size();
  return kNoKeyLine;
}

bool RowMatches(const ControllerRow& row) {
  switch (row.test) {
    case ControllerTest::Held: return Input::GetButton(row.input);
    case ControllerTest::AxisAbove: return Input::GetAxis(row.input) > row.threshold;
    case ControllerTest::AxisBelow: return Input::GetAxis(row.input) < row.threshold;
  }
  return false;
}

}  // namespace fp
