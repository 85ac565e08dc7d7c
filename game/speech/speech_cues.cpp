/*
 * Turns changes in the game's state into spoken lines. Update compares the doors, the crash flag,
 * the next station and the count of earned achievements with remembered values, and passes a line
 * to Say when one of them calls for it. Say only queues; SpeakNext takes at most one line a frame,
 * and only while the voice is silent. Start has to record the current state first, or doors
 * already open at that moment would be announced as news.
 */
#include "game/speech/speech_cues.h"

#include "game/menu/key_bindings.h"
#include "game/progress/achievement_status.h"
#include "game/ui/driver_aids.h"
#include "game/menu/settings.h"
#include "game/train/train_controller.h"
#include "platform/core/core.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/speech/speech.h"

namespace fp {

namespace {

size_t EarnedCount() {
  size_t n = 0;
  for (const Achievement& a : AchievementStatus::AchievementList) n += a.Earned ? 1 : 0;
  return n;
}

}  // namespace

void SpeechCues::Start() {
  Enabled = Prefs::GetString("Speech", "False") == "True";
  if (!Train)
    if (GameObject* player = world().FindWithTag("Player")) Train = player->GetComponent<TrainController>();
  if (!Aids) Aids = world().FindObjectOfType<DriverAids>();
  if (!Voice) {
    Voice = gameObject()->GetComponent<AudioSource>();
    if (!Voice) Voice = gameObject()->AddComponent<AudioSource>();
  }
  Voice->playOnAwake = false;
  Voice->spatialBlend = 0.0f;
  // The list may not be loaded yet; the count taken here is then provisional, and Update takes it
  // again once Initiated turns true.
  listSeen_ = AchievementStatus::Initiated;
  earnedSeen_ = EarnedCount();
  if (const TrainController* train = Train.get()) doorsWereOpen_ = train->DoorOpen;
  wasCrashed_ = TrainController::Crashed;
}

void SpeechCues::Say(const std::string& line) {
  if (!Enabled || line.empty()) return;
  // Logged when queued, so a line can stand here before it is heard. Trimming this log drops
  // nothing from waiting_.
  Lines.push_back(line);
  while (Lines.size() > kKeptLines) Lines.pop_front();
  waiting_.push_back(line);
}

void SpeechCues::SpeakNext() {
  if (waiting_.empty() || (Voice && Voice->isPlaying())) return;
  const std::string line = waiting_.front();
  // Removed before synthesis, so a line that yields no clip is dropped, not retried every frame,
  // and is not counted in LinesSpoken.
  waiting_.pop_front();
  if (auto clip = Speech::Say(line, I18n::CurrentLanguage())) {
    Voice->clip = clip;
    Voice->loop = false;
    Voice->Play();
    ++LinesSpoken;
  }
}

void SpeechCues::Update() {
  if (!Enabled) return;
  const TrainController* train = Train.get();
  if (train) {
    if (bindings::KeyDown(bindings::Named("SaySpeed")))
      Say(I18n::Fill(I18n::Text("Speech.Speed"), "speed",
                     DriverAids::SpeedText(train->CurrentSpeed, settings::Metric())));
    if (train->DoorOpen != doorsWereOpen_) Say(I18n::Text(train->DoorOpen ? "Speech.DoorsOpen" : "Speech.DoorsClosed"));
    doorsWereOpen_ = train->DoorOpen;
  }
  // Only the change from false to true speaks; a flag that stays set is silent.
  if (TrainController::Crashed && !wasCrashed_) Say(I18n::Text("Speech.Crash"));
  wasCrashed_ = TrainController::Crashed;
  if (const DriverAids* aids = Aids.get()) {
    // Once per approach: a station called stays called until another one is next.
    if (!aids->NextStation.empty() && aids->NextStationDistance >= 0.0f &&
        aids->NextStationDistance < kStationCallDistance && aids->NextStation != calledStation_ && train &&
        std::abs(train->CurrentSpeed) > 0.5f) {
      calledStation_ = aids->NextStation;
      Say(I18n::Fill(I18n::Text("Speech.NextStation"), "station", aids->NextStation));
    }
  }
  // Achievements earned before this level (loaded with the list) are old news.
  if (!listSeen_ && AchievementStatus::Initiated) {
    listSeen_ = true;
    earnedSeen_ = EarnedCount();
  }
  // With 3 seen and 5 now earned, two lines are queued.
  if (const size_t earned = EarnedCount(); earned > earnedSeen_) {
    for (size_t i = earnedSeen_; i < earned; ++i) Say(I18n::Text("Speech.Achievement"));
    earnedSeen_ = earned;
  }
  SpeakNext();
}

}  // namespace fp
