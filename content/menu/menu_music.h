// The menu's tune: a cheerful loop of melody, bass and chords made by code.
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"

namespace fp::content {

// The tune, "MenuMusic", made on first use; its end runs straight into its start.
std::shared_ptr<AudioClip> MenuMusicClip();

}  // namespace fp::content
