// Slow motion and the camera shake.
#include <gtest/gtest.h>

#include <cmath>

#include "game/hazards/crash_effects.h"
#include "tests/support/headless_world.h"

namespace fp::testing {
namespace {

// Runs the slow-motion and camera-shake components in a headless world and reads the results back
// from the global time scale, the noise values and the camera's position. BulletTime changes a
// time scale that outlives the test's world, so the destructor puts it back to 1; otherwise a
// slowed clock would carry over into the next test.
class CrashEffectsTest : public WorldTest {
 protected:
  ~CrashEffectsTest() override { Time::SetTimeScale(1.0f); }
};

TEST_F(CrashEffectsTest, BulletTimeSlowsTheGameWhileEnabled) {
  auto* slow = Make("Slow")->AddComponent<BulletTime>();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
  slow->SetEnabled(false);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  slow->SetEnabled(true);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
}

TEST_F(CrashEffectsTest, NoiseDriftsSmoothlyWithinOneEitherSide) {
  Noise noise(Vector2{0.3f, 0.7f}, 2.0f);
  float previous = noise.Next(0.0f);
  for (int i = 0; i < 600; ++i) {
    const float v = noise.Next(1.0f / 60.0f);
    EXPECT_GE(v, -1.0f);
    EXPECT_LE(v, 1.0f);
    EXPECT_LT(std::fabs(v - previous), 0.2f) << "smooth from frame to frame";
    previous = v;
  }
  // The seed moves by rate times elapsed time: 600 steps of 2/60 add 20, so x ends near 20.3. The
  // tolerance covers the rounding of 600 float additions.
  EXPECT_NEAR(noise.seed.x, 0.3f + 600 * 2.0f / 60.0f, 1e-3f);
}

TEST_F(CrashEffectsTest, TheShakeStaysWithinItsRadiiAroundTheStart) {
  GameObject* camera = Make("Camera");
  camera->transform()->SetPosition({10, 5, -3});
  camera->AddComponent<CameraShake>();
  float moved = 0.0f;
  for (int i = 0; i < 300; ++i) {
    Frames(1);
    const Vector3 p = camera->transform()->position();
    EXPECT_LE(std::fabs(p.x - 10.0f), 3.5f + 1e-3f);
    EXPECT_LE(std::fabs(p.y - 5.0f), 3.5f + 1e-3f);
    EXPECT_FLOAT_EQ(p.z, -3.0f);
    moved = std::max(moved, std::fabs(p.x - 10.0f));
  }
  // A shake that never moved the camera would pass all the bounds above.
  EXPECT_GT(moved, 0.01f);
}

}  // namespace
}  // namespace fp::testing
