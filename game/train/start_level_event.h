// The analytics event a driving level sends when the player's train sets out.
#pragma once

#include <string>

namespace fp {

// Sends "StartLevel" with "Scene" = the level's scene name to the analytics sink.
void SendStartLevelEvent(const std::string& sceneName);

}  // namespace fp
