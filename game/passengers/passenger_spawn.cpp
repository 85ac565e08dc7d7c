#include "game/passengers/passenger_spawn.h"

#include <cmath>

#include "game/consist/couple_controller.h"
#include "game/consist/double_engine_controller.h"
#include "game/menu/helper_utilities.h"
#include "game/passengers/passenger_walkers.h"
#include "game/progress/achievement_status.h"
#include "game/train/line_traits.h"
#include "game/train/roster.h"
#include "game/train/train_controller.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderers.h"

namespace fp {

namespace {

// The train's passengers earn one point once per run, at the eleventh of any one door.
constexpr int kPassengersForBonus = 10;
// Boarding passengers start this far out on the platform.
constexpr float kSubwayBoardingStep = 1.5f;
constexpr float kDetailedBoardingStep = 3.0f;
constexpr float kSimpleBoardingStep = 2.5f;
// The platform test: a probe this far out of the door and this far above the floor looks at
// most this far below the floor for the platform.
constexpr float kPlatformProbeOut = 0.3f;
constexpr float kPlatformProbeUp = 0.4f;
constexpr float kPlatformStepDown = 0.8f;

std::vector<Handle<GameObject>> Tagged(std::string_view tag) {
  std::vector<Handle<GameObject>> out;
  for (GameObject* go : GameObject::FindGameObjectsWithTag(tag)) out.emplace_back(go);
  return out;
}

// Every spawner acts on every door of the scene, so they share one list of the leaves'
// renderers: a long train has dozens of spawners, and each walking every door every frame cost
// more than the rest of the game. The list is taken again only when the cars change. Within a
// frame the leaves are set afresh by the first spawner and again only by one that wants the
// other state, so the last spawner still decides, and a leaf shown or hidden by anything else
// is put right the next frame, as before.
struct DoorLeaves {
  std::vector<Handle<Renderer>> closed, open;
  const World* world = nullptr;
  bool stale = true;
  uint64_t frame = UINT64_MAX;  // the frame the leaves were last set in
  bool doorwaysShown = false;   // which way they were set then
};

DoorLeaves& Leaves() {
  static DoorLeaves leaves;
  return leaves;
}

void CollectRenderers(const std::vector<Handle<GameObject>>& objects, std::vector<Handle<Renderer>>& out) {
  out.clear();
  for (const auto& go : objects)
    if (go)
      for (Renderer* r : go->GetComponentsInChildren<Renderer>(true)) out.emplace_back(r);
}

void SetRenderers(const std::vector<Handle<Renderer>>& renderers, bool on) {
  for (const auto& handle : renderers)
    if (Renderer* r = handle.get(); r && r->enabled() != on) r->SetEnabled(on);
}

}  // namespace

int DrawWaitTime(int minWait, int maxWait) { return Random::Shared().Range(minWait, maxWait); }

void PassengerSpawn::InitSpawn() {
  PassengerSpawned = 0;
  // The wait is drawn before the routine starts, because the routine reads waitTime.
  NewWaitTime();
  SetSpawn();
}

void PassengerSpawn::NewWaitTime() { waitTime = DrawWaitTime(minWait, maxWait); }

void PassengerSpawn::SetSpawn() { StartCoroutine(WaitRoutine()); }

Routine PassengerSpawn::WaitRoutine() {
  co_await WaitForSeconds(static_cast<float>(waitTime));
  Spawn = true;
}

void PassengerSpawn::OnEnable() {
  InitSpawn();
  if (!carsChanged_) carsChanged_ = TrainController::OnChangedCars.Add([this] { FindDoors(); }, this);
}

void PassengerSpawn::OnDisable() {
  TrainController::OnChangedCars.Remove(carsChanged_);
  carsChanged_ = 0;
}

void PassengerSpawn::FindDoors() {
  DoorBlockers = Tagged("DoorBlocker");
  Doors = Tagged("Door");
  Leaves().stale = true;
}

void PassengerSpawn::Start() {
  doubleEngineController = world().FindObjectOfType<DoubleEngineController>();
  if (GameObject* player = GameObject::FindWithTag("Player")) {
    Engine = player->GetComponent<TrainController>();
    MyCoupleController = player->GetComponent<CoupleController>();
  }
  FindDoors();
  performanceLevel = Prefs::HasKey("PerformanceLevel") ? Prefs::GetString("PerformanceLevel") : "Medium";
  maxWait = 10;
  if (TraitsOfLine(world().scenes().activeSceneName()).Subway) Subway = true;
  InitSpawn();
}

void PassengerSpawn::SetDoorways(bool shown) {
  DoorLeaves& leaves = Leaves();
  if (leaves.stale || leaves.world != &world()) {
    CollectRenderers(DoorBlockers, leaves.open);
    CollectRenderers(Doors, leaves.closed);
    leaves.world = &world();
    leaves.stale = false;
    leaves.frame = UINT64_MAX;
  }
  const uint64_t frame = Time::frameCount();
  if (leaves.frame == frame && leaves.doorwaysShown == shown) return;
  leaves.frame = frame;
  leaves.doorwaysShown = shown;
  SetRenderers(leaves.open, shown);
  SetRenderers(leaves.closed, !shown);
}

void PassengerSpawn::HideDoorBlockers() { SetDoorways(false); }

void PassengerSpawn::ShowDoorBlockers() { SetDoorways(true); }

bool PassengerSpawn::OpensOntoPlatform() const {
  // Straight down from just outside the doorway: a platform lies a step below the car floor, the
  // ground much further. Doors beyond the platform's end, or on the far side, stay shut.
  const Vector3 from =
      transform()->position() + transform()->forward() * kPlatformProbeOut + Vector3{0, kPlatformProbeUp, 0};
  RaycastHit hit;
  return Physics::Raycast(from, Vector3::down(), hit, kPlatformProbeUp + kPlatformStepDown);
}

void PassengerSpawn::Update() {
  if (!Engine) return;
  // Moving off ends the stop, so the next one in the subway can be counted again.
  if (Engine->GetSpeed() > 0) AchievementStatus::SubwayStationCounted = false;
  // While the handle is empty it is looked up again each frame, and that frame skips the coupling
  // test. Otherwise passengers are possible only with the front coupled and the back free.
  if (!MyCoupleController) {
    MyCoupleController = Engine->GetComponent<CoupleController>();
  } else if (!MyCoupleController->IsFrontCoupled || MyCoupleController->IsBackCoupled) {
    HideDoorBlockers();
    return;
  }
  const bool doubleEngine = doubleEngineController && doubleEngineController->DoubleEngineEnabled;
  // A door on the first car stays shut whenever a second engine or a tender is active, even with
  // the train's doors open.
  if ((doubleEngine && FirstCar) || (Engine->GetTenderActive() && FirstCar) || !Engine->DoorOpen) {
    HideDoorBlockers();
    return;
  }
  ShowDoorBlockers();
  // The raycast comes last, so it runs only when a wait is over and the train takes passengers.
  if (Spawn && Engine->SpawnPassenger() && OpensOntoPlatform()) SpawnPassenger();
}

void PassengerSpawn::SpawnPassenger() {
  Random& rng = Random::Shared();
  const bool boarding = rng.Range(0, 2) == 1;
  const bool detailed = HelperUtilities::isHighQuality(performanceLevel);
  const Transform* t = transform();
  auto pick = [&rng](const std::vector<Template>& list) -> const Template* {
    if (list.empty()) return nullptr;
    return &list[static_cast<size_t>(rng.Range(0, static_cast<int>(list.size())))];
  };
  ++(boarding ? PassengerTally::Current().BoardingMade : PassengerTally::Current().AlightingMade);
  if (!boarding) {
    if (const Template* tmpl = pick(detailed ? PassengersOffBoardingHighRes : PassengersOffBoardingLowRes))
      world().Instantiate(*tmpl, t->position(), t->rotation());
  } else if (detailed) {
    if (const Template* tmpl = pick(PassengersOnBoardingHighRes)) {
      const Vector3 e = t->eulerAngles();
      world().Instantiate(*tmpl, t->position() + t->forward() * (Subway ? kSubwayBoardingStep : kDetailedBoardingStep),
                          Quaternion::Euler(-e.x, -e.y, -e.z));
    }
  } else if (const Template* tmpl = pick(PassengersOnBoardingLowRes)) {
    world().Instantiate(*tmpl, t->position() + t->forward() * (Subway ? kSubwayBoardingStep : kSimpleBoardingStep),
                        t->rotation());
  }
  if (const float scale = EngineTraits(Engine->SelectedEngine).DoorScale; scale != 1.0f)
    transform()->SetLocalScale(Vector3::one() * scale);

  ++PassengerSpawned;
  if (PassengerSpawned > kPassengersForBonus && !TrainController::GotPassengerScore) {
    TrainController::Score += 1.0f;
    TrainController::GotPassengerScore = true;
  }
  NewWaitTime();
  Spawn = false;
  SetSpawn();

  AchievementStatus::EarnAchievements(AchievementId::FirstPassengers);
  const std::string& level = world().scenes().activeSceneName();
  if (TraitsOfLine(level).Subway && !AchievementStatus::SubwayStationCounted) {
    ++AchievementStatus::SubwayStationCount;
    AchievementStatus::SubwayStationCounted = true;
  }
  if (AchievementStatus::SubwayStationCount > 9) AchievementStatus::EarnAchievements(AchievementId::SubwayStations);
  // The lines that count for the passenger achievements are those with a stored flag.
  if (bool* flag = AchievementStatus::FlagNamed("Passenger" + level)) *flag = true;
  if (AchievementStatus::isPassengerRodeo()) AchievementStatus::EarnAchievements(AchievementId::PassengerRodeo);
}

}  // namespace fp
