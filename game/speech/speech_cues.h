// SpeechCues: the game says what a driver needs to hear, for a player who would rather not read
// the screen: the speed on request (key V), the next station as it comes near, the doors, a
// crash and every new achievement, in the player's language.
//
// The setting "Speech" ("False" when absent) turns it on. Lines are spoken one after another
// through the cue's own audio source; the last few are kept for the state dump.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class DriverAids;
class TrainController;

class SpeechCues : public Component {
 public:
  FP_COMPONENT(SpeechCues)

  static constexpr float kStationCallDistance = 400.0f;  // announce the next station this far out, units
  static constexpr size_t kKeptLines = 12;               // lines kept for the dump

  Handle<TrainController> Train;  // the player's train, found by the tag "Player" when empty
  Handle<DriverAids> Aids;        // where the next station comes from, found at start when empty
  Handle<AudioSource> Voice;      // plays the lines; on this object when empty
  bool Enabled = false;           // the setting "Speech"

  std::deque<std::string> Lines;  // spoken lines, oldest first
  int LinesSpoken = 0;            // lines turned into sound this run

  void Start() override;
  void Update() override;

  // Speaks one line now (queued behind a line still playing).
  void Say(const std::string& line);

 private:
  void SpeakNext();

  std::deque<std::string> waiting_;
  std::string calledStation_;
  bool doorsWereOpen_ = false;
  bool wasCrashed_ = false;
  size_t earnedSeen_ = 0;
  bool listSeen_ = false;
};

}  // namespace fp
