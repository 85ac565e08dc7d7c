/*
 * Swings the firehole doors of the steam cabs a little each frame and shows the coal behind them.
 * Toggle flips doorsOpen and deals with the achievements; Update then moves rot towards the wanted
 * end and turns the parts by the same steps. Nothing here reads the doors' real rotation back, so
 * rot alone says how far open they are, and ShowCoals goes by it.
 */
#include "game/train/firebox.h"

#include "game/train/train_controller.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace fp {

namespace {

constexpr int kOpeningsForFireman = 9;

// Turns a part about its own y axis from where it stands, so the steps add up; an empty handle is
// skipped.
void Turn(const Handle<GameObject>& part, float degrees) {
  if (part) part->transform()->SetLocalRotation(part->transform()->localRotation() * Quaternion::Euler(0, degrees, 0));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Both fireboxes

void Firebox::FindTrain() {
  if (!MyTrainController)
    if (GameObject* player = GameObject::FindWithTag("Player"))
      MyTrainController = player->GetComponent<TrainController>();
}

bool Firebox::PlayerInsideCab() const {
  const TrainController* train = MyTrainController.get();
  return train && train->InsideCab;
}

void Firebox::EarnFireLit() {
  if (EarnAchievement) EarnAchievement(AchievementId::FireLit);
}

void Firebox::CountFromInside() {
  // CountOpening both counts and answers, so it stands after the cab and door tests. Toggle flips
  // doorsOpen first, which keeps a closing click out of the count.
  if (PlayerInsideCab() && doorsOpen && CountOpening && CountOpening() > kOpeningsForFireman && EarnAchievement)
    EarnAchievement(AchievementId::Fireman);
}

void Firebox::ShowCoals() {
  for (auto& coal : psCoals)
    if (coal && coal->activeSelf() != (rot > 0.0f)) coal->SetActive(rot > 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Two doors and a lever

void OpenSteamEngineFurnace::Start() {
  // With the defaults this gives 120 * (40 / 80) = 60 degrees per second, so the lever covers its
  // 40 degrees while the doors cover 80.
  rotateSpeedLever = rotMaxDoor > 0.0f ? rotateSpeedDoor * (rotMaxLever / rotMaxDoor) : 0.0f;
  FindTrain();
}

void OpenSteamEngineFurnace::Toggle() {
  doorsOpen = !doorsOpen;
  EarnFireLit();
  CountFromInside();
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
  ShowCoals();
}

// ---------------------------------------------------------------------------------------------
// One door

void LNERA4OpenFurnace::Start() { FindTrain(); }

void LNERA4OpenFurnace::Toggle() {
  doorsOpen = !doorsOpen;
  if (!PlayerInsideCab()) return;
  EarnFireLit();
  CountFromInside();
}

void LNERA4OpenFurnace::Update() {
  // The coal goes by where the door stood at the start of the frame.
  ShowCoals();
  const float step = rotateSpeedDoor * Time::deltaTime();
  if (doorsOpen && rot < rotMaxDoor) {
    Turn(doorL, step);
    rot += step;
  } else if (!doorsOpen && rot > 0.0f) {
    Turn(doorL, -step);
    rot -= step;
  }
}

}  // namespace fp
