/*
 * Brings passengers to a level: doors and spawners on the train's cars, and people waiting on the
 * platforms. InstallPassengers() registers two level dressings and two state sections. The first
 * dressing adds a PassengerDoorDresser, which watches the train's car and engine choice and
 * dresses cars as they come into view; each spawner receives templates from PassengerTemplate()
 * that build a walking figure on demand. The second merges a standing crowd into one mesh per
 * station. The state sections only read what these steps left in the world.
 */
#include "content/passengers/passenger_install.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/levels/level_builder.h"
#include "content/levels/level_features.h"
#include "content/levels/scenery_meshes.h"
#include "content/levels/station_models.h"
#include "content/passengers/figures.h"
#include "content/train/train_looks.h"
#include "content/train/vehicle_models.h"
#include "game/menu/helper_utilities.h"
#include "game/menu/settings.h"
#include "game/passengers/passenger_spawn.h"
#include "game/passengers/passenger_walkers.h"
#include "game/train/consist_tables.h"
#include "game/train/train_controller.h"
#include "platform/core/state_sections.h"
#include "platform/math/random.h"
#include "platform/physics/character_controller.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"

namespace fp::content {

namespace {

// How people move: a brisk walk to the train, a stroll away from it.
constexpr float kBoardingSpeed = 1.6f;
constexpr float kAlightingSpeed = 1.3f;
constexpr int kAlightingLifeTime = 9;
// Spawners wait at least this long between passengers.
constexpr int kMinWait = 2;
// The spawner stands this far out from the car side, over the platform rather than the gap.
constexpr float kStepOut = 0.75f;
// Marks a car whose doors are made.
constexpr const char* kDoorsMark = "PassengerDoors";

// Where the doors of a passenger car are, as its model draws them.
struct DoorLayout {
  // Zero stands for a car without passenger doors; DressCar() then adds its mark and nothing else.
  int count = 0;        // doors per side
  float floor = 1.15f;  // floor height above the rail
  float top = 3.0f;     // top of the doorway
  float width = 3.0f;   // the car's width
};

// Derives the doorway from the car's kind. A subway car has its floor at 1.0 and its roof at 4.0,
// so the doorway ends at 1.0 + 3.0 * 0.78 = 3.34, with four doors on each side.
DoorLayout DoorsOf(CarKind kind) {
  DoorLayout d;
  const bool small = kind == CarKind::SmallCoach;
  switch (kind) {
    case CarKind::Coach:
    case CarKind::HighSpeedCoach:
    case CarKind::SubwayCar:
    case CarKind::SmallCoach:
      break;
    default:
      return d;  // no passenger doors
  }
  d.floor = kind == CarKind::SubwayCar ? 1.0f : 1.15f;
  const float roof = kind == CarKind::HighSpeedCoach ? 3.8f : (small ? 3.6f : 4.0f);
  d.width = kind == CarKind::SubwayCar ? 2.9f : (small ? 2.7f : 3.0f);
  d.top = d.floor + (roof - d.floor) * 0.78f;
  d.count = kind == CarKind::SubwayCar ? 4 : (small ? 3 : 2);
  return d;
}

// Cars with two doors have them 1.1 in from each end; others get one in the middle of each equal
// section. On a length of 20, two doors stand at -8.9 and 8.9, four at -7.5, -2.5, 2.5 and 7.5.
// The count must not be zero, which DressCar() checks first.
float DoorZ(const DoorLayout& d, float length, int i) {
  const float half = length * 0.5f;
  return d.count == 2 ? (i == 0 ? -half + 1.1f : half - 1.1f)
                      : -half + length * (static_cast<float>(i) + 0.5f) / static_cast<float>(d.count);
}

std::shared_ptr<Material> Lit(Color c, const char* name, Color glow = Color::black()) {
  auto m = std::make_shared<Material>(c);
  m->name = name;
  m->emissionColor = glow;
  return m;
}

// A panel standing on its bottom edge at the object's origin, across x.
std::shared_ptr<Mesh> PanelMesh(float height) {
  auto mesh = Primitives::Box({0.08f, height, 1.1f});
  // The box is centred on its origin; raising it by half its height lets callers place it by floor
  // height. The bounds must be recalculated after the vertices move.
  for (Vector3& v : mesh->vertices) v.y += height * 0.5f;
  mesh->RecalculateBounds();
  return mesh;
}

GameObject* Panel(World& world, const char* name, const char* tag, Transform* car, Vector3 at,
                  const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& paint, bool shown) {
  GameObject* go = world.CreateGameObject(name, car);
  go->SetTag(tag);
  go->transform()->SetLocalPosition(at);
  go->AddComponent<MeshFilter>()->mesh = mesh;
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(paint);
  r->castShadows = false;
  // Only the renderer is switched off. The object keeps its tag and stays active, and
  // PassengerState() tells shown from hidden by the renderer.
  if (!shown) r->SetEnabled(false);
  return go;
}

// One template per look in table order, so a position in the list is also the look's index.
std::vector<Template> Templates(bool boarding, bool detailed) {
  std::vector<Template> out;
  for (int look = 0; look < FigureLookCount(); ++look) out.push_back(PassengerTemplate(boarding, detailed, look));
  return out;
}

// Returns the number of spawners made, two for every door position. `position` counts cars within
// the set and picks both the car's kind and the first-car flag.
int DressCar(World& world, GameObject& car, int set, int position) {
  const CarKind kind = CarKindAt(set, position);
  const DoorLayout d = DoorsOf(kind);
  // Made before the check for doors, so that cars without any are also marked and not taken up
  // again on the next pass.
  GameObject* mark = world.CreateGameObject(kDoorsMark, car.transform());
  if (d.count == 0) return 0;
  const float length = CarLength(kind);
  const Color body = CarSetLookAt(set).body;
  auto shut = Lit({body.r * 0.5f, body.g * 0.5f, body.b * 0.5f, 1}, "DoorLeaf");
  auto open = Lit({0.05f, 0.045f, 0.04f, 1}, "Doorway", {0.16f, 0.13f, 0.08f, 1});
  auto mesh = PanelMesh(d.top - d.floor);
  // Built once, when the first car with doors is dressed, and then given to the spawners of every
  // car.
  static const std::vector<Template> offLow = Templates(false, false), onLow = Templates(true, false),
                                     offHigh = Templates(false, true), onHigh = Templates(true, true);
  int made = 0;
  for (int i = 0; i < d.count; ++i) {
    const float z = DoorZ(d, length, i);
    for (float side : {-1.0f, 1.0f}) {
      // The offset of 0.04 is half the panel's thickness, so its inner face lies on the car side:
      // a 2.9 wide car has the panel centre at 1.49, spanning 1.45 to 1.53.
      const float x = side * (d.width * 0.5f + 0.04f);
      Panel(world, "Door", "Door", car.transform(), {x, d.floor, z}, mesh, shut, true);
      // Leaf and doorway fill the same space, so only one of them should be visible at a time; a
      // car starts with the leaf shown.
      Panel(world, "DoorBlocker", "DoorBlocker", car.transform(), {x, d.floor, z}, mesh, open, false);
      // Hangs under the mark rather than the car itself. PassengerState() counts on this depth
      // when it climbs two parents to find the car's name.
      GameObject* point = world.CreateGameObject("PassengerSpawn", mark->transform());
      point->transform()->SetLocalPosition({side * (d.width * 0.5f + kStepOut), d.floor, z});
      // Points the spawner's forward axis straight away from the car on its own side.
      point->transform()->SetLocalRotation(Quaternion::LookRotation({side, 0, 0}, Vector3::up()));
      auto* spawn = point->AddComponent<PassengerSpawn>();
      spawn->PassengersOffBoardingLowRes = offLow;
      spawn->PassengersOnBoardingLowRes = onLow;
      spawn->PassengersOffBoardingHighRes = offHigh;
      spawn->PassengersOnBoardingHighRes = onHigh;
      spawn->minWait = kMinWait;
      spawn->FirstCar = position == 0;
      ++made;
    }
  }
  return made;
}

void DressPassengers(World& world, GameObject& /*level*/) {
  GameObject* player = world.FindWithTag("Player");
  auto* train = player ? player->GetComponent<TrainController>() : nullptr;
  // A level without a player, or whose player drives no train, gets no dresser, and
  // PassengerState() then reports null.
  if (!train) return;
  // The tally is shared state that outlasts a level, so it is cleared here for the counts to start
  // from zero.
  PassengerTally::Current() = {};
  GameObject* go = world.CreateGameObject("PassengerDoors");
  go->AddComponent<PassengerDoorDresser>()->Train = train;
}

// People waiting on every platform, standing about its middle looking out for the train: merged
// into one mesh a station, detailed at the levels that show detailed passengers.
void DressWaitingPeople(World& world, GameObject& level) {
  const LevelInfo* info = level.GetComponent<LevelInfo>();
  if (!info || !info->Data) return;
  const bool detailed = HelperUtilities::isHighQuality(settings::PerformanceLevel("Medium"));
  for (const LevelStation& st : info->Data->Stations) {
    GameObject* station = world.Find(st.Name);
    StationDress* dress = station ? station->GetComponent<StationDress>() : nullptr;
    // A station that is missing from the world or has no StationDress is skipped, so the station
    // models must be in place before this dressing runs.
    if (!dress) continue;
    // Sign of the platform's local x that leads away from the track; it mirrors both position and
    // facing for the two sides.
    const float away = st.Side == TrackSide::Right ? 1.0f : -1.0f;
    // Seeding from the name gives a station the same crowd each time its level is built in one
    // run; std::hash promises no equal values between runs. Every draw shifts the later ones, so
    // an added or reordered call changes the whole crowd.
    Random rng(std::hash<std::string>{}(st.Name));
    // One person per 14 units of platform, within limits: 30 long gives 2, raised to 3; 70 gives
    // 5; 200 gives 14, cut to 9.
    const int people = std::clamp(static_cast<int>(st.Length / 14.0f), 3, 9);
    // Half the shelter's length plus a margin of 1: a platform 60 long gives 5, one 20 long gives
    // 4. Without a shelter it is 0 and nobody is moved.
    const float shelter = dress->Shelter ? std::min(8.0f, st.Length * 0.3f) * 0.5f + 1.0f : 0.0f;
    std::vector<CombineInstance> pieces;
    for (int i = 0; i < people; ++i) {
      float z = rng.Range(-st.Length * 0.3f, st.Length * 0.3f);
      // Moves anyone inside the shelter's stretch out past its end, on the side they were on: with
      // a shelter value of 5, z = -2 becomes something from -5.5 to -8.
      if (std::fabs(z) < shelter) z = std::copysign(shelter + rng.Range(0.5f, 3.0f), z);
      // Between the edge line and the benches, facing the track give or take a glance.
      const float x = away * (-st.Width * 0.5f + 1.1f + rng.Range(0.0f, std::max(0.2f, st.Width - 2.6f)));
      // With `away` at 1 the yaw falls between -125 and -55 degrees, so nobody turns their back to
      // the track.
      const float yaw = -90.0f * away + rng.Range(-35.0f, 35.0f);
      const Matrix4x4 at = Matrix4x4::TRS({x, 0, z}, Quaternion::Euler(0, yaw, 0), Vector3::one());
      const std::vector<CombineInstance> figure = StandingFigurePieces(rng.Range(0, FigureLookCount()), detailed, at);
      pieces.insert(pieces.end(), figure.begin(), figure.end());
    }
    // One draw a platform: the clothes' colours go into the vertices.
    static const std::shared_ptr<Material> clothes = Paint(Color::white(), "WaitingPeople");
    // Has to run before CombineMeshes(), which takes the meshes and materials as the pieces hold
    // them at that moment.
    BakeColours(pieces, clothes);
    CombinedMesh merged = CombineMeshes(pieces);
    merged.mesh->name = "WaitingPeople";
    merged.mesh->RecalculateBounds();
    GameObject* go = world.CreateGameObject("WaitingPeople", station->transform());
    go->AddComponent<MeshFilter>()->mesh = merged.mesh;
    go->AddComponent<MeshRenderer>()->materials = merged.materials;
    dress->Waiting = people;
  }
}

// The "stations" section of the dump: what stands on each platform.
nlohmann::json StationsState(World& world) {
  nlohmann::json out = nlohmann::json::array();
  for (StationDress* d : world.FindObjectsOfType<StationDress>(true))
    out.push_back({{"Name", d->gameObject()->name},
                   {"Sign", d->SignText},
                   {"NameBoards", d->NameBoards},
                   {"Lamps", d->Lamps},
                   {"Benches", d->Benches},
                   {"Shelter", d->Shelter},
                   {"Waiting", d->Waiting}});
  // An empty list becomes null, as in PassengerState() when a level has nothing to report.
  if (out.empty()) return nullptr;
  return out;
}

// Three plain numbers in braces become a JSON array, [x, y, z], not an object.
nlohmann::json Position(Vector3 p) { return {p.x, p.y, p.z}; }

// One enabled renderer anywhere below the object is enough to count it as shown.
bool RenderersOn(GameObject& go) {
  for (Renderer* r : go.GetComponentsInChildren<Renderer>(true))
    if (r->enabled()) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Template PassengerTemplate(bool boarding, bool detailed, int look) {
  // The arguments are captured by value, so the template stays valid after this call returns, and
  // each use of it builds a new figure.
  return [=](World& world) {
    GameObject* root = BuildFigure(world, look, detailed, boarding ? "BoardingPassenger" : "AlightingPassenger");
    const float height = FigureLookAt(look).Height;
    auto* mover = root->AddComponent<CharacterController>();
    mover->height = height;
    mover->radius = 0.25f;
    // Half the height puts the capsule's lower end at the root, where the feet are: 0.6 for the
    // look that is 1.2 tall.
    mover->center = {0, height * 0.5f, 0};
    mover->stepOffset = 0.35f;
    // The two kinds share body and controller and differ in behaviour: boarding figures look for
    // the train, alighting ones wander and carry a despawn component with a set life time.
    if (boarding) {
      auto* walker = root->AddComponent<PassengerFindTrain>();
      walker->speed = kBoardingSpeed;
    } else {
      root->AddComponent<WanderingAI>()->speed = kAlightingSpeed;
      root->AddComponent<PassengerDeSpawn>()->LifeTime = kAlightingLifeTime;
    }
    root->AddComponent<PassengerScale>();
    return root;
  };
}

// Can be called again at any time: the mark keeps a car from being dressed twice, and sets that
// are hidden now are picked up by a later call once shown. Returns the number of spawners added in
// this pass.
int PassengerDoorDresser::DressShownCars() {
  if (!Train) return 0;
  int made = 0;
  for (int s = 0; s < train::kCarSetCount; ++s) {
    if (train::kCarSets[static_cast<size_t>(s)].freight) continue;
    for (const auto& entry : Train->CarSets[static_cast<size_t>(s)]) {
      if (!entry || !entry->activeInHierarchy()) continue;
      int position = 0;
      for (Transform* child : entry->transform()->children()) {
        GameObject* car = child->gameObject();
        if (!car->CompareTag("Cars")) continue;
        bool dressed = false;
        // Looks at direct children only, which is where DressCar() puts the mark.
        for (Transform* part : car->transform()->children())
          dressed = dressed || part->gameObject()->name == kDoorsMark;
        if (!dressed) made += DressCar(world(), *car, s, position);
        // Advances for cars that are already dressed too; otherwise later cars would be given the
        // wrong kind or the first-car flag. Children without the "Cars" tag do not count.
        ++position;
      }
    }
  }
  return made;
}

void PassengerDoorDresser::Update() {
  if (!Train) return;
  // Walking all the car sets is needed only after the choice of cars or engine changes, so other
  // frames end here.
  if (Train->CarIndex == lastCarIndex_ && Train->SelectedEngine == lastEngine_) return;
  lastCarIndex_ = Train->CarIndex;
  lastEngine_ = Train->SelectedEngine;
  DressShownCars();
}

nlohmann::json PassengerState(World& world) {
  if (!world.FindObjectOfType<PassengerDoorDresser>()) return nullptr;
  nlohmann::json boarding = nlohmann::json::array(), alighting = nlohmann::json::array(),
                 spawners = nlohmann::json::array();
  for (auto* p : world.FindObjectsOfType<PassengerFindTrain>()) {
    nlohmann::json j = {{"Position", Position(p->transform()->position())}, {"groundHit", p->groundHit}};
    // The target can be null; the key is still written, as null, and the distance is then left
    // out.
    if (p->DoorTarget) {
      j["DoorTarget"] = Position(p->DoorTarget->transform()->position());
      j["DoorDistance"] = Vector3::Distance(p->transform()->position(), p->DoorTarget->transform()->position());
    } else {
      j["DoorTarget"] = nullptr;
    }
    boarding.push_back(j);
  }
  for (auto* p : world.FindObjectsOfType<WanderingAI>())
    alighting.push_back(
        {{"Position", Position(p->transform()->position())}, {"groundHit", p->groundHit}, {"Turned", p->Turned}});
  for (auto* s : world.FindObjectsOfType<PassengerSpawn>())
    spawners.push_back({{"Car", s->transform()->parent() && s->transform()->parent()->parent()
                                    ? s->transform()->parent()->parent()->gameObject()->name
                                    : std::string()},
                        {"Position", Position(s->transform()->position())},
                        {"PassengerSpawned", s->PassengerSpawned},
                        {"Spawn", s->Spawn},
                        {"waitTime", s->waitTime},
                        {"FirstCar", s->FirstCar}});
  auto count = [&world](const char* tag) {
    // Both keys start at zero, so a reader finds them even when no object has the tag.
    nlohmann::json j = {{"Shown", 0}, {"Hidden", 0}};
    for (GameObject* go : world.FindGameObjectsWithTag(tag))
      j[RenderersOn(*go) ? "Shown" : "Hidden"] = j[RenderersOn(*go) ? "Shown" : "Hidden"].get<int>() + 1;
    return j;
  };
  const PassengerTally& tally = PassengerTally::Current();
  return {{"Boarding", boarding},
          {"Alighting", alighting},
          {"Spawners", spawners},
          {"Doors", count("Door")},
          {"DoorBlockers", count("DoorBlocker")},
          {"Made", {{"Boarding", tally.BoardingMade}, {"Alighting", tally.AlightingMade}}},
          {"Boarded", tally.Boarded},
          {"WalkedAway", tally.WalkedAway},
          {"GotPassengerScore", TrainController::GotPassengerScore}};
}

// Waiting people carry the higher number, 31 against 30 for the doors. They depend on finished
// stations, not on the doors, since they look up each StationDress by the station's name.
void InstallPassengers() {
  AddLevelDressing({"Passengers", DressPassengers, 30});
  AddLevelDressing({"WaitingPeople", DressWaitingPeople, 31});
  RegisterStateSection("stations", StationsState);
  RegisterStateSection("passengers", PassengerState);
}

}  // namespace fp::content
