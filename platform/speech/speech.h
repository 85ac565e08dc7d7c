// Speech: text turned into a sound clip by eSpeak NG, in the voice of a language.
//
// The library is opened the first time something is said; a machine without it (or without
// its voices) says so once in the log and every later request answers nothing, so speech is an
// optional layer that never stops the game. A language without a voice falls back to English.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace fp {

class Speech {
 public:
  // A clip of the text spoken in the language (ISO 639-1 code, "de"); nullptr when speech is
  // not available or the text is empty.
  static std::shared_ptr<AudioClip> Say(std::string_view text, std::string_view language);
  // True once the library is open (tries to open it).
  static bool available();
  // Why speech is off ("" while it works or before it was tried).
  static const std::string& problem();
  // The voice a language code is spoken with ("cmn" for "zh"; "en" for an unknown code).
  static std::string VoiceFor(std::string_view language);
};

}  // namespace fp
