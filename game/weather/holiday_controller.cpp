#include "game/weather/holiday_controller.h"

#include "platform/services/device.h"

namespace fp {

namespace {

// Off first, then on when the date says so: a decoration left on by the scene never shows out
// of season.
void ShowBy(const Handle<GameObject>& object, bool (*season)(const LocalDateTime&)) {
  if (!object) return;
  object->SetActive(false);
  if (season(Device::Now())) object->SetActive(true);
}

}  // namespace

bool HolidayController::IsChristmas(const LocalDateTime& d) { return d.Month == 12 || (d.Month == 1 && d.Day <= 3); }

bool HolidayController::IsEaster(const LocalDateTime& d) {
  return (d.Month == 3 && d.Day >= 26) || (d.Month == 4 && d.Day <= 21);
}

bool HolidayController::IsHalloween(const LocalDateTime& d) { return d.Month == 10 && d.Day >= 27; }

void HolidayController::ToggleChristmasTree() { ShowBy(ChristmasTree, IsChristmas); }
void HolidayController::ToggleEasterEggs() { ShowBy(EasterEggs, IsEaster); }
void HolidayController::TogglePumpkin() { ShowBy(Pumpkin, IsHalloween); }

void HolidayController::ToggleChristmasLights() {
  for (const auto& lights : ChristmasLights) ShowBy(lights, IsChristmas);
}

void HolidayController::Start() {
  ToggleChristmasTree();
  ToggleEasterEggs();
  TogglePumpkin();
  ToggleChristmasLights();
}

}  // namespace fp
