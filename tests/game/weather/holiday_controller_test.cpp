// The seasonal decorations by date, at the edges of each season.
#include "game/weather/holiday_controller.h"

#include <gtest/gtest.h>

#include "platform/services/device.h"
#include "tests/support/headless_world.h"

namespace fp::testing {
namespace {

// Sets the device's clock to a date, starts a HolidayController and checks which decorations are
// switched on. Each DateCase holds a date and what it should show, and the one test body runs once
// per case. The clock has to be set before Start, which applies the date to the decorations.
struct DateCase {
  int month, day;
  bool tree, eggs, pumpkin;
};

class HolidayTest : public WorldTest, public ::testing::WithParamInterface<DateCase> {
 protected:
  // The clock override is static and would outlive this test's world, so it is dropped here before
  // another test reads the date.
  ~HolidayTest() override { Device::ResetOverrides(); }
};

TEST_P(HolidayTest, EachDecorationShowsOnlyInItsSeason) {
  const DateCase c = GetParam();
  Device::SetNow(LocalDateTime{2026, c.month, c.day, 12, 0, 0});
  GameObject* holder = world.CreateGameObject("Holiday");
  auto* holiday = holder->AddComponent<HolidayController>();
  holiday->ChristmasTree = world.CreateGameObject("Tree");
  holiday->EasterEggs = world.CreateGameObject("Eggs");
  // The empty second handle checks that a gap in the list of lights does not stop the rest from
  // being switched.
  holiday->ChristmasLights = {Handle<GameObject>(world.CreateGameObject("Lights")), Handle<GameObject>()};
  // The pumpkin is missing on purpose: the others still work.
  holiday->Start();
  EXPECT_EQ(holiday->ChristmasTree->activeSelf(), c.tree);
  EXPECT_EQ(holiday->ChristmasLights[0]->activeSelf(), c.tree);
  EXPECT_EQ(holiday->EasterEggs->activeSelf(), c.eggs);
  EXPECT_EQ(HolidayController::IsHalloween(Device::Now()), c.pumpkin);

  // The pumpkin arrives only after Start has run, so TogglePumpkin is called by hand to apply the
  // date to it.
  holiday->Pumpkin = world.CreateGameObject("Pumpkin");
  holiday->TogglePumpkin();
  EXPECT_EQ(holiday->Pumpkin->activeSelf(), c.pumpkin);
}

// The dates come in pairs on either side of each edge. The tree shows from 1 December over the
// year's end to 3 January, the eggs from 26 March to 21 April, and the pumpkin from 27 to 31
// October.
INSTANTIATE_TEST_SUITE_P(Dates, HolidayTest,
                         ::testing::Values(DateCase{1, 3, true, false, false}, DateCase{1, 4, false, false, false},
                                           DateCase{12, 1, true, false, false}, DateCase{11, 30, false, false, false},
                                           DateCase{3, 25, false, false, false}, DateCase{3, 26, false, true, false},
                                           DateCase{4, 21, false, true, false}, DateCase{4, 22, false, false, false},
                                           DateCase{10, 26, false, false, false}, DateCase{10, 27, false, false, true},
                                           DateCase{10, 31, false, false, true}, DateCase{11, 1, false, false, false}));

}  // namespace
}  // namespace fp::testing
