#include "game/menu/ticket_manager.h"

#include "game/train/line_traits.h"
#include "platform/prefs/prefs.h"
#include "platform/services/device.h"

namespace fp {

namespace {
// The default row comes last.
constexpr std::array<TicketRoute, 10> kRoutes = {{
    {"Desert", "Tucson", "Yuma"},
    {"MountainTrail", "Banff", "Jasper"},
    {"City", "Boston", "New York"},
    {"FarmLand", "Denver", "Indianapolis"},
    {"Subway", "City Hall", "Central Terminal"},
    {"AirportRun", "Terminal 1", "Terminal 3"},
    {"EnglishCountry", "Brendam", "Knapford"},
    {"IndianScene", "Mathura", "Jhansi"},
    {"Japan", "Ōmiya", "Utsunomiya"},
    {"", "Plymouth", "Exeter"},
}};
}  // namespace

const TicketRoute& TicketRouteFor(std::string_view level) {
  for (const TicketRoute& route : kRoutes)
    if (!route.Level.empty() && route.Level == level) return route;
  return kRoutes.back();
}

void TicketManager::Refresh() {
  if (Prefs::HasKey("LevelRequested")) LevelRequested = Prefs::GetString("LevelRequested");
  if (Text* date = DateText.get()) date->text = TicketDate(Device::Now(), Device::CurrentCulture());
  const TicketRoute& route = TicketRouteFor(LevelRequested);
  if (Text* from = FromCity.get()) from->text = std::string(route.From);
  if (Text* to = ToCity.get()) to->text = std::string(route.To);
  if (TraitsOfLine(LevelRequested).Editor)
    if (GameObject* panel = BuilderLoading.get()) panel->SetActive(true);
}

}  // namespace fp
