/*
 * Reads and adjusts the clock of the current world, looked up again on each call so that nothing
 * is kept here. Inside a fixed step deltaTime and time answer with the fixed values, so the same
 * rule code works in both phases.
 */
#include "platform/core/time.h"

#include "platform/core/world.h"

namespace fp {

namespace {
Clock& C() { return World::Current().clock(); }
}  // namespace

float Time::deltaTime() {
  const Clock& c = C();
  return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // Zero and negative steps are ignored and the old step stays.
  if (seconds > 0.0f) C().fixedDeltaTime = seconds;
}
float Time::timeScale() { return C().timeScale; }
void Time::SetTimeScale(float scale) { C().timeScale = scale < 0.0f ? 0.0f : scale; }
float Time::time() {
  const Clock& c = C();
  return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
float Time::timeSinceLevelLoad() {
  const Clock& c = C();
  return static_cast<float>(c.time - c.sceneStartTime);
}
float Time::realtimeSinceStartup() { return static_cast<float>(C().realtime); }
uint64_t Time::frameCount() { return C().frameCount; }

}  // namespace fp
