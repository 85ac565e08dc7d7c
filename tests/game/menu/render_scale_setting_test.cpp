// The "Resolution" row of both settings screens: what it shows, what a press or a choice stores,
// and that the renderer draws the next frame with it.
#include <gtest/gtest.h>

#include "game/menu/render_scale_setting.h"
#include "platform/render/render_scale.h"
#include "tests/game/menu/options_fixture.h"

namespace fp::testing {
namespace {

// The render scale is held outside the world and would outlast a test, so the fixture keeps the
// setting it found and puts it back at the end.
class RenderScaleRowTest : public OptionsSceneTest {
 protected:
  RenderScaleRowTest() : saved_(RenderScaleSettings::Get()) {}
  ~RenderScaleRowTest() override { RenderScaleSettings::Set(saved_); }
  // Returns null when the open scene has no such dropdown, as the caller must check.
  Dropdown* List() const {
    GameObject* o = world.Find("ResolutionDropdown");
    return o ? o->GetComponent<Dropdown>() : nullptr;
  }
  RenderScaleSetting saved_;
};

TEST_F(RenderScaleRowTest, TheButtonStepsThroughEveryScaleStoringAndApplyingEach) {
  Open();
  EXPECT_EQ(Shown("ButtonResolutionText"), "Resolution: Auto");
  EXPECT_FALSE(Prefs::HasKey("RenderScale")) << "showing the screen writes nothing";
  // Six presses go full circle from Auto down through the fixed scales and back to Auto. Each step
  // builds on the one before, so the order of the rows matters.
  const struct {
    const char* stored;
    const char* shown;
    bool automatic;
    float scale;
  } steps[] = {{"100", "Resolution: 100 %", false, 1.0f}, {"85", "Resolution: 85 %", false, 0.85f},
               {"75", "Resolution: 75 %", false, 0.75f},  {"60", "Resolution: 60 %", false, 0.6f},
               {"50", "Resolution: 50 %", false, 0.5f},   {"Auto", "Resolution: Auto", true, 1.0f}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.stored);
    Click("ButtonResolution");
    EXPECT_EQ(Prefs::GetString("RenderScale"), s.stored);
    EXPECT_FALSE(store_->HasUnsavedChanges()) << "saved at once";
    EXPECT_EQ(Shown("ButtonResolutionText"), s.shown);
    const RenderScaleSetting applied = RenderScaleSettings::Get();
    EXPECT_EQ(applied.automatic, s.automatic);
    EXPECT_TRUE(applied.chosen);
    // With Auto the fixed scale is not compared, so the 1.0 in the last row is a mere filler.
    if (!s.automatic) {
      EXPECT_FLOAT_EQ(applied.fixed, s.scale);
    }
  }
}

// A value such as 80 is not rounded to its neighbours 85 or 75. It counts as Auto, so the next
// press gives 100.
TEST_F(RenderScaleRowTest, AStoredValueNoneOfTheSixShowsAutoAndStepsOnFromIt) {
  Prefs::SetString("RenderScale", "80");
  Open();
  EXPECT_EQ(Shown("ButtonResolutionText"), "Resolution: Auto");
  Click("ButtonResolution");
  EXPECT_EQ(Prefs::GetString("RenderScale"), "100");
}

TEST_F(RenderScaleRowTest, TheDropdownListsTheScalesAndStoresTheChosenOne) {
  Prefs::SetString("RenderScale", "85");
  Open("OptionsDropdowns");
  Dropdown* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->options, (std::vector<std::string>{"Auto", "100 %", "85 %", "75 %", "60 %", "50 %"}));
  EXPECT_EQ(list->shownText(), "85 %");
  EXPECT_EQ(Shown("ResolutionLabel"), "Resolution");
  // The choice is given as a position counted from 0, so "4" picks "60 %", which is stored as "60"
  // without the sign.
  Choose("ResolutionDropdown", "4");
  EXPECT_EQ(Prefs::GetString("RenderScale"), "60");
  EXPECT_FLOAT_EQ(RenderScaleSettings::Get().fixed, 0.6f);
  Choose("ResolutionDropdown", "0");
  EXPECT_EQ(Prefs::GetString("RenderScale"), "Auto");
  EXPECT_TRUE(RenderScaleSettings::Get().automatic);
}

}  // namespace
}  // namespace fp::testing
