/*
 * Wraps the analytics call so that callers pass only the scene name.
 */
#include "game/train/start_level_event.h"

#include "platform/services/analytics.h"

namespace fp {

void SendStartLevelEvent(const std::string& sceneName) { Analytics::CustomEvent("StartLevel", {{"Scene", sceneName}}); }

}  // namespace fp
