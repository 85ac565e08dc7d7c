// TicketManager: the travel ticket on the loading picture, today's date and a journey between
// two places of the level that loads.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace fp {

// A journey on the ticket.
struct TicketRoute {
  std::string_view Level;  // scene name; empty in the default row
  std::string_view From, To;
};
// The route of a level; levels without their own row get the default one.
const TicketRoute& TicketRouteFor(std::string_view level);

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
