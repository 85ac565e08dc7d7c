/*
 * Derives achievements from the flags on the roster entries and keeps the interface's name, speed
 * and panel texts current. Update recounts the whole roster each frame and passes the tally to the
 * achievement thresholds, while LateUpdate writes the labels from the train's speed. Both do
 * nothing without a train or on an opposite train. The description lookups need only a roster
 * index, so they also work in the chooser, where no train is set.
 */
#include "game/train/train_info.h"

#include "game/menu/key_bindings.h"
#include "game/train/descriptions.h"
#include "game/train/seams.h"
#include "game/train/train_controller.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

namespace fp {

namespace {

// Does nothing while no achievement hook is set. Thresholds are tested every frame, so the hook
// receives the same id again for as long as its condition holds.
void Earn(AchievementId id) {
  if (auto& earn = TrainSeams::Get().achievements.EarnAchievements) earn(id);
}

}  // namespace

void TrainInfo::Start() {
  thisLanguageManager = I18n::CurrentLanguage();
  speedWord_ = I18n::Text("MobileGUI.Speed");
  Metric = MetricChosen();
  for (auto& entry : TrainInformation)
    if (entry) entry->LoadEngineInfo();
}

// Empty slots are skipped, and one entry can raise several counts: a crashed steam engine without
// a lap adds to CrashedAll, CrashedSteam and SteamLeft.
RosterCounts TrainInfo::CountRoster() const {
  RosterCounts n;
  for (const auto& handle : TrainInformation) {
    const EngineInfo* e = handle.get();
    if (!e) continue;
    if (e->Inside) ++n.Inside;
    if (e->Crashed) {
      ++n.CrashedAll;
      if (e->Steam) ++n.CrashedSteam;
      if (e->Electric) ++n.CrashedElectric;
      if (e->Diesel) ++n.CrashedDiesel;
    }
    if (e->Driven && e->Kids) ++n.KidsDriven;
    // These counts run toward zero: with three non-toy diesels, two of them lapped, DieselLeft is
    // 1.
    if (!e->LoopCompleted && !e->Kids) {
      if (e->Steam) ++n.SteamLeft;
      if (e->Diesel) ++n.DieselLeft;
      if (e->Electric) ++n.ElectricLeft;
    }
  }
  return n;
}

void TrainInfo::EarnRosterAchievements(const RosterCounts& n) const {
  if (n.Inside >= 20) {
    Earn(AchievementId::TwentyCabs);
    // The bound is strict, so 48 cabs earn only the first achievement and 49 earn both.
    if (n.Inside > 48) Earn(AchievementId::EveryCab);
  }
  if (n.CrashedAll > 48) Earn(AchievementId::AllCrashed);
  if (n.CrashedSteam >= 20) Earn(AchievementId::SteamCrashes);
  if (n.CrashedDiesel >= 20) Earn(AchievementId::DieselCrashes);
  if (n.CrashedElectric >= 20) Earn(AchievementId::ElectricCrashes);
  if (n.KidsDriven > 6) Earn(AchievementId::ToyDriver);
  if (n.DieselLeft == 0) Earn(AchievementId::EveryDiesel);
  if (n.SteamLeft == 0) Earn(AchievementId::EverySteam);
  if (n.ElectricLeft == 0) Earn(AchievementId::EveryElectric);
}

void TrainInfo::Show(const Handle<Text>& label, const std::string& text) {
  // Labels are set every frame; only a change is passed on, so the interface re-lays out text
  // only when it differs.
  if (label && label->text != text) label->text = text;
}

void TrainInfo::Update() {
  if (!Engine || Engine->IsOppositeTrain) return;
  if (bindings::KeyDown(bindings::Named("EngineInfo"))) ToggleEngineInfo();

  EarnRosterAchievements(CountRoster());
}

void TrainInfo::LateUpdate() {
  if (!Engine || Engine->IsOppositeTrain) return;
  // After every speed step of the frame, as the cab's needle reads it: the two never disagree.
  const TrainController& train = *Engine;
  const SpeedReadout readout = MakeSpeedReadout(train.CurrentSpeed, Metric, speedWord_);
  const int index = train.SelectedEngine;
  // With an index outside the roster or an empty slot the name labels keep their last text, while
  // the speed is still written below.
  if (index >= 0 && static_cast<size_t>(index) < TrainInformation.size() &&
      TrainInformation[static_cast<size_t>(index)]) {
    const std::string& name = TrainInformation[static_cast<size_t>(index)]->EngineName;
    Show(NameText, name);
    Show(NewNameText, name);
  }
  Show(SpeedText, readout.Line);
  Show(NewSpeedText, std::to_string(readout.Number));
  Show(NewSpeedMeasure, readout.Measure);
}

void TrainInfo::ToggleEngineInfo() {
  if (TrainInfoPanel) TrainInfoPanel->SetActive(!TrainInfoPanel->activeSelf());
  const int index = Engine ? Engine->SelectedEngine : -1;
  // The text is refreshed on closing as well as opening. Without a train the index is -1, which
  // has no sheet, so the panel text becomes empty.
  Show(TrainInfoText, TrainDescription(index).value_or(""));
}

// A stored preference wins over the field, and any stored text other than exactly "True" selects
// mph.
bool TrainInfo::MetricChosen() const { return Prefs::HasKey("Metric") ? Prefs::GetString("Metric") == "True" : Metric; }

const TrainDescriptions& TrainInfo::Sheets() const {
  if (Descriptions) return *Descriptions;
  // The chooser asks before this component has started.
  return TrainDescriptions::ForLanguage(thisLanguageManager.empty() ? I18n::CurrentLanguage() : thisLanguageManager);
}

const EngineInfo* TrainInfo::Entry(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= TrainInformation.size()) return nullptr;
  return TrainInformation[static_cast<size_t>(index)].get();
}

std::optional<std::string> TrainInfo::TrainDescription(int index) const {
  const EngineInfo* engine = Entry(index);
  if (!engine) return std::nullopt;
  return Sheets().Sheet(*engine, MetricChosen());
}

std::string TrainInfo::KindLine(int index) const {
  const EngineInfo* engine = Entry(index);
  return engine ? Sheets().KindLine(*engine) : std::string();
}

}  // namespace fp
