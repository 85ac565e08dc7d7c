// HolidayController: the seasonal decorations of a level, shown by the device's local date
// when the level starts (nothing changes while it runs). Each object may be missing.
//   Christmas tree and lights  December, and 1 to 3 January
//   Easter eggs                26 March to 21 April
//   Pumpkin                    27 to 31 October
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/services/datetime.h"

namespace fp {

class HolidayController : public Component {
 public:
  FP_COMPONENT(HolidayController)

  Handle<GameObject> ChristmasTree;                 // the decorated tree
  Handle<GameObject> EasterEggs;                    // the eggs in the grass
  Handle<GameObject> Pumpkin;                       // the lantern pumpkin
  std::vector<Handle<GameObject>> ChristmasLights;  // strings of coloured lamps

  // The tree by today's date.
  void ToggleChristmasTree();
  // The eggs by today's date.
  void ToggleEasterEggs();
  // The pumpkin by today's date.
  void TogglePumpkin();
  // The lights by today's date.
  void ToggleChristmasLights();

  void Start() override;

  // Whether each decoration belongs to this date.
  static bool IsChristmas(const LocalDateTime& date);
  static bool IsEaster(const LocalDateTime& date);
  static bool IsHalloween(const LocalDateTime& date);
};

}  // namespace fp
