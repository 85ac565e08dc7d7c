/*
 * Keeps the chosen design and the on/off state in the preferences and pushes both onto the decal
 * objects found by tag. Start restores the stored choice; from then on every change of design or
 * visibility ends in ApplyDesign. The list of decals is a snapshot, so TrainChanged rebuilds it
 * before applying the state to a new set of vehicles.
 */
#include "game/graffiti/graffiti_controller.h"

#include "game/progress/achievement_status.h"
#include "platform/prefs/prefs.h"
#include "platform/render/effects.h"

namespace fp {

void GraffitiController::Awake() { FindDecals(); }

void GraffitiController::FindDecals() {
  MyDecals.clear();
  for (GameObject* decal : world().FindGameObjectsWithTag(kDecalTag)) MyDecals.push_back(decal);
}

void GraffitiController::Start() {
  if (Prefs::HasKey("GraffitiIndex")) GraffitiIndex = Prefs::GetInt("GraffitiIndex");
  if (Prefs::HasKey("GraffitiOn")) GraffitiEnabled = Prefs::GetInt("GraffitiOn") == 1;
  // A stored design from a longer list starts over at the first.
  if (GraffitiIndex < 0 || GraffitiIndex >= static_cast<int>(GraffitiMats.size())) GraffitiIndex = 0;
  started_ = true;
  // The full toggle runs here, so a stored "on" also counts towards the achievement at each start.
  ToggleGraffiti(GraffitiEnabled);
}

// An index outside the materials, as with an empty list, gives the decals a null material; one
// outside the pictures leaves the preview as it was.
void GraffitiController::ApplyDesign() {
  const std::shared_ptr<Material> material = GraffitiIndex >= 0 && GraffitiIndex < static_cast<int>(GraffitiMats.size())
                                                 ? GraffitiMats[static_cast<size_t>(GraffitiIndex)]
                                                 : nullptr;
  for (const Handle<GameObject>& handle : MyDecals)
    if (GameObject* decal = handle.get())
      if (Decal* d = decal->GetComponent<Decal>()) d->material = material;
  if (ui::Image* preview = GraffitiButtonSprite.get())
    if (GraffitiIndex >= 0 && GraffitiIndex < static_cast<int>(GraffitiSprites.size()))
      preview->sprite = GraffitiSprites[static_cast<size_t>(GraffitiIndex)];
}

void GraffitiController::ShowDecals(bool on) {
  for (const Handle<GameObject>& handle : MyDecals)
    if (GameObject* decal = handle.get()) decal->SetActive(on);
  // Runs when hiding too, so the preview and the hidden decals still take on the current design.
  ApplyDesign();
}

void GraffitiController::ToggleGraffiti(bool GraffitiOn) {
  GraffitiEnabled = GraffitiOn;
  ShowDecals(GraffitiOn);
  if (GraffitiOn) {
    Prefs::SetInt("GraffitiOn", 1);
    AchievementStatus::EnsureInitiated();
    ++AchievementStatus::GraffitiCount;
    if (AchievementStatus::GraffitiCount > 30)
      AchievementStatus::EarnAchievements(AchievementId::Graffiti);
    else
      AchievementStatus::SaveAchievements();
  } else {
    Prefs::SetInt("GraffitiOn", 0);
  }
}

void GraffitiController::NextDecal() {
  const int count = static_cast<int>(GraffitiMats.size());
  if (count == 0) return;
  // With four designs, index 3 steps to 0.
  GraffitiIndex = GraffitiIndex + 1 >= count ? 0 : GraffitiIndex + 1;
  ApplyDesign();
  Prefs::SetInt("GraffitiIndex", GraffitiIndex);
}

void GraffitiController::PrevDecal() {
  const int count = static_cast<int>(GraffitiMats.size());
  if (count == 0) return;
  // With four designs, index 0 steps back to 3.
  GraffitiIndex = GraffitiIndex - 1 < 0 ? count - 1 : GraffitiIndex - 1;
  ApplyDesign();
  Prefs::SetInt("GraffitiIndex", GraffitiIndex);
}

void GraffitiController::TrainChanged() {
  // Hidden decals are invisible to the search by tag: show them first.
  for (const Handle<GameObject>& handle : MyDecals)
    if (GameObject* decal = handle.get()) decal->SetActive(true);
  FindDecals();
  // Too early to apply anything: the decals shown above stay visible until Start sets them to the
  // stored state.
  if (!started_) return;
  const uint64_t frame = Time::frameCount();
  if (frame == lastChangeFrame_) {
    ShowDecals(GraffitiEnabled);
    return;
  }
  lastChangeFrame_ = frame;
  ToggleGraffiti(GraffitiEnabled);
}

// Replaces the receivers rather than adding to them, so the previous vehicle no longer counts as
// one; a null target leaves the decals with none. Hidden decals are in the list and change too.
void GraffitiController::SetNewTarget(GameObject* target) {
  for (const Handle<GameObject>& handle : MyDecals)
    if (GameObject* decal = handle.get())
      if (Decal* d = decal->GetComponent<Decal>()) {
        d->receivers.clear();
        if (target) d->AddReceiver(target);
      }
}

}  // namespace fp
