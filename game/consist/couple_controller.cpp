#include "game/consist/couple_controller.h"

#include <string_view>

#include "game/progress/achievement_status.h"
#include "game/train/line_traits.h"
#include "game/train/rumble.h"
#include "platform/core/world.h"

namespace fp {

namespace {

// The master title comes with the twenty-fifth back coupling.
constexpr int kMasterAfter = 24;

}  // namespace

void CoupleController::Start() {
  // Some lines' new interface has no room (or no use) for the coupling button.
  if (TraitsOfLine(World::Current().scenes().activeSceneName()).NoCoupleButton && CoupleButton)
    CoupleButton->gameObject()->SetActive(false);
  for (const Handle<Button>* button : {&CoupleButton, &CoupleButtonOldInterface})
    if (*button) (*button)->onClick.Add([this] { ToggleCouple(); }, this);
}

void CoupleController::Update() {
  ShowLockState(CoupleButton);
  ShowLockState(CoupleButtonOldInterface);
}

void CoupleController::ShowLockState(const Handle<Button>& button) const {
  if (!button) return;
  ui::Image* face = button->GetComponent<ui::Image>();
  if (!face) face = dynamic_cast<ui::Image*>(button->target());
  if (face) face->sprite = CoupleLocked ? CoupleSprite : DeCoupleSprite;
}

void CoupleController::ToggleCouple() {
  CoupleLocked = !CoupleLocked;
  PlayCoupleSound();
  AchievementStatus::EarnAchievements(AchievementId::Uncouple);
}

void CoupleController::BackCouple() {
  IsFrontCoupled = false;
  IsBackCoupled = true;
  // The count is stored with the registry: load it before counting on top of it.
  AchievementStatus::EnsureInitiated();
  ++AchievementStatus::BackCoupleCount;
  AchievementStatus::EarnAchievements(AchievementId::BackCouple);
  if (AchievementStatus::BackCoupleCount > kMasterAfter)
    AchievementStatus::EarnAchievements(AchievementId::BackCoupleMaster);
  PlayCoupleSound();
  rumble::Feel(Jolt::Coupling);
}

void CoupleController::PlayCoupleSound() {
  if (CouplekSoundSource) CouplekSoundSource->Play();
}

void CoupleController::ResetCoupling(bool frontCoupled, bool backCoupled, const bool* locked) {
  IsFrontCoupled = frontCoupled;
  IsBackCoupled = backCoupled;
  if (locked) CoupleLocked = *locked;
}

}  // namespace fp
