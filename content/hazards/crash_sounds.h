// The second crash sound: metal dragged over ballast and rail, made from code like every sound
// of the game.
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"

namespace fp::content {

// "AudioCrash2": a grinding scrape with a few late bangs, 2 s, mono.
std::shared_ptr<AudioClip> MakeCrashScrape();

}  // namespace fp::content
