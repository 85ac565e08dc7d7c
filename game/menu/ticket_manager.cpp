/*
 * Fills a ticket's date and route texts from the clock, a stored scene name and the lines table; a
 * text or panel whose handle is empty is skipped.
 */
#include "game/menu/ticket_manager.h"

#include "game/train/line_traits.h"
#include "platform/prefs/prefs.h"
#include "platform/services/device.h"

namespace fp {

TicketRoute TicketRouteFor(std::string_view level) {
  const LineTraits& line = TraitsOfLine(level);
  return {line.Name, line.TicketFrom, line.TicketTo};
}

void TicketManager::Refresh() {
  // Without a stored key the name already in LevelRequested stays in use.
  if (Prefs::HasKey("LevelRequested")) LevelRequested = Prefs::GetString("LevelRequested");
  if (Text* date = DateText.get()) date->text = TicketDate(Device::Now(), Device::CurrentCulture());
  const TicketRoute& route = TicketRouteFor(LevelRequested);
  if (Text* from = FromCity.get()) from->text = std::string(route.From);
  if (Text* to = ToCity.get()) to->text = std::string(route.To);
  if (TraitsOfLine(LevelRequested).Editor)
    if (GameObject* panel = BuilderLoading.get()) panel->SetActive(true);
}

}  // namespace fp
