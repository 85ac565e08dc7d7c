// TicketManager: the travel ticket on the loading picture, today's date and a journey between
// two places of the level that loads.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace fp {

// A journey on the ticket (its texts live as long as the program).
struct TicketRoute {
  std::string_view Level;  // scene name; empty for a scene without a row of the lines table
  std::string_view From, To;
};
// The route of a level, from the lines table; levels without their own get the default one.
TicketRoute TicketRouteFor(std::string_view level);

class TicketManager : public Behaviour {
 public:
  FP_COMPONENT(TicketManager)
  Handle<Text> FromCity, ToCity, DateText;
  Handle<GameObject> BuilderLoading;  // extra panel for the custom environment (optional)
  std::string LevelRequested;         // the level's scene name

  // Fills the three texts (every frame, so that they follow the key and the clock).
  void Refresh();
  void Update() override { Refresh(); }
  void OnEnable() override { Refresh(); }
};

}  // namespace fp
