#include "game/train/firebox.h"

#include "game/train/train_controller.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace fp {

namespace {

constexpr int kOpeningsForFireman = 9;

void Turn(const Handle<GameObject>& part, float degrees) {
  if (part) part->transform()->SetLocalRotation(part->transform()->localRotation() * Quaternion::Euler(0, degrees, 0));
}

}  // namespace

void OpenSteamEngineFurnace::Start() {
  rotateSpeedLever = rotMaxDoor > 0.0f ? rotateSpeedDoor * (rotMaxLever / rotMaxDoor) : 0.0f;
  if (!MyTrainController)
    if (GameObject* player = GameObject::FindWithTag("Player")) MyTrainController = player->GetComponent<TrainController>();
}

void OpenSteamEngineFurnace::Toggle() {
  doorsOpen = !doorsOpen;
  if (EarnAchievement) EarnAchievement(AchievementId::FireLit);
  const TrainController* train = MyTrainController.get();
  if (train && train->InsideCab && doorsOpen && CountOpening && CountOpening() > kOpeningsForFireman && EarnAchievement)
    EarnAchievement(AchievementId::Fireman);
}

void OpenSteamEngineFurnace::Update() {
  const float dt = Time::deltaTime();
  if (doorsOpen && rot < rotMaxDoor) {
    Turn(doorL, rotateSpeedDoor * dt);
    Turn(doorR, -rotateSpeedDoor * dt);
    Turn(lever, -rotateSpeedLever * dt);
    rot += rotateSpeedDoor * dt;
  } else if (!doorsOpen && rot > 0.0f) {
    Turn(doorL, -rotateSpeedDoor * dt);
    Turn(doorR, rotateSpeedDoor * dt);
    Turn(lever, rotateSpeedLever * dt);
    rot -= rotateSpeedDoor * dt;
  }
  for (auto& coal : psCoals)
    if (coal && coal->activeSelf() != (rot > 0.0f)) coal->SetActive(rot > 0.0f);
}

}  // namespace fp
