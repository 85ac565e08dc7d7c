/*
 * Presses and releases a pointer over a small physics scene and checks which callbacks a scene
 * object receives. The fixture gives the picker a fake camera and a fake interface check; a test
 * feeds it pointer events and runs a frame, and Clickable appends what arrived to gEvents for the
 * test to compare. Assertions follow Frames, so they see the outcome of a whole frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/physics/physics_scene.h"

namespace fp::testing {
namespace {

std::vector<std::string> gEvents;

struct Clickable : Behaviour {
  FP_COMPONENT(Clickable)
  void OnPointerDown() override { gEvents.push_back(gameObject()->name + " down"); }
  void OnPointerUp() override { gEvents.push_back(gameObject()->name + " up"); }
};

class PickerTest : public PhysicsTest {
 protected:
  PickerTest() : picker(world.AddSubsystem<PointerPicker>(world)) {
    // gEvents outlives a single test, so each new fixture has to empty it.
    gEvents.clear();
    // A camera looking straight down: screen (x, y) is world (x, z).
    picker->screenPointToRay = [](Vector2 p) -> std::optional<Ray> { return Ray({p.x, 50, p.y}, Vector3::down()); };
    picker->pointerOverInterface = [this] { return overInterface; };
    button = Box("Button", {0, 0, 0}, {2, 1, 2}, 0.0f);
    button->AddComponent<Clickable>();
  }
  PointerPicker* picker;
  GameObject* button;
  bool overInterface = false;
};

TEST_F(PickerTest, PressAndReleaseReachTheObjectUnderThePointer) {
  // The fake camera turns this into a ray from (0.5, 50, 0.5) pointing down, which meets the box
  // at the origin.
  picker->PointerDown({0.5f, 0.5f});
  Frames(1);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"Button down"}));
  EXPECT_EQ(picker->pressedObject(), button);
  // Released elsewhere: still the pressed object's release.
  picker->PointerUp({30, 30});
  Frames(1);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"Button down", "Button up"}));
  EXPECT_EQ(picker->pressedObject(), nullptr);
}

TEST_F(PickerTest, PressAndReleaseInOneFrameComeInThatOrder) {
  picker->PointerDown({0, 0});
  picker->PointerUp({0, 0});
  Frames(1);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"Button down", "Button up"}));
}

TEST_F(PickerTest, NothingReachesTheSceneWhileTheInterfaceHasThePointer) {
  overInterface = true;
  picker->PointerDown({0, 0});
  picker->PointerUp({0, 0});
  Frames(1);
  EXPECT_TRUE(gEvents.empty());
}

TEST_F(PickerTest, MissesIgnoredLayersDisabledComponentsAndEmptySpace) {
  picker->PointerDown({10, 10});  // nothing there
  Frames(1);
  button->layer = 2;
  picker->PointerDown({0, 0});
  Frames(1);
  // Back on layer 0, so the disabled component is the only reason left for the next press to be
  // ignored.
  button->layer = 0;
  button->GetComponent<Clickable>()->SetEnabled(false);
  picker->PointerDown({0, 0});
  Frames(1);
  EXPECT_TRUE(gEvents.empty());
  picker->screenPointToRay = [](Vector2) -> std::optional<Ray> { return std::nullopt; };
  // Enabled again, which leaves the missing ray as the only thing that can stop this press.
  button->GetComponent<Clickable>()->SetEnabled(true);
  picker->PointerDown({0, 0});
  Frames(1);
  EXPECT_TRUE(gEvents.empty());
}

TEST_F(PickerTest, ADestroyedPressedObjectGetsNoRelease) {
  picker->PointerDown({0, 0});
  Frames(1);
  world.Destroy(button);
  Frames(1);
  picker->PointerUp({0, 0});
  Frames(1);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"Button down"}));
}

}  // namespace
}  // namespace fp::testing
