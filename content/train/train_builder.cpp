#include "content/train/train_builder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "game/consist/car_couple_status.h"
#include "game/consist/cart_spacer.h"
#include "game/consist/couple_controller.h"
#include "game/consist/reach_tables.h"
#include "game/track/connection_handler.h"
#include "game/train/train_views.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"

namespace fp::content {

namespace {

// The coach cameras and the car set each rides in.
struct CoachCameraRow {
  int carSet;
  const char* camera;
};
constexpr std::array<CoachCameraRow, 19> kCoachCameras{{
    {2, "CameraWagonR160"},
    {22, "CameraWagonGreen"},
    {23, "CameraWagonYellow"},
    {29, "CameraWagonBlue"},
    {31, "CameraWagonMetro"},
    {32, "CameraWagonCTA"},
    {34, "CameraWagonBombardierTalent"},
    {35, "CameraWagonICC225"},
    {36, "CameraWagonAcela"},
    {37, "CameraWagonSP4449"},
    {39, "CameraWagonSantaFe"},
    {39, "CameraWagonSantaFe2"},
    {45, "CameraSmallWagon"},
    {46, "CameraWagonBlueStripe"},
    {48, "CameraWagonShinkansen"},
    {49, "CameraWagonPacificSurfliner"},
    {50, "CameraWagonPacificSurflinerAlt"},
    {52, "CameraWagonLightBlueBR"},
    {53, "CameraWagonIndianRailWagon"},
}};

// Where the doorways of a passenger car are, matching the door panels its model paints: how
// many along each side, the floor they open from and the top of the opening.
struct DoorwayRow {
  CarKind kind;
  int doors;
  float floor;
  float top;
  float width;  // across the car, through both sides
};
constexpr std::array<DoorwayRow, 5> kDoorways{{
    {CarKind::Coach, 2, 1.25f, 3.28f, 3.09f},
    {CarKind::HighSpeedCoach, 2, 1.25f, 3.12f, 3.09f},
    {CarKind::SubwayCar, 4, 1.1f, 3.34f, 2.99f},
    {CarKind::SmallCoach, 3, 1.25f, 3.0f, 2.79f},
    {CarKind::ToyCoach, 1, 0.9f, 2.2f, 2.3f},
}};
constexpr float kDoorwayLength = 1.1f;

const DoorwayRow* DoorwaysOf(CarKind kind) {
  for (const DoorwayRow& row : kDoorways)
    if (row.kind == kind) return &row;
  return nullptr;
}

// The doorway's position along a car of that length, from its centre.
float DoorwayAt(const DoorwayRow& row, float length, int door) {
  const float half = length * 0.5f;
  if (row.doors == 1) return 0.0f;
  if (row.doors == 2) return door == 0 ? -half + 1.1f : half - 1.1f;
  return -half + length * (static_cast<float>(door) + 0.5f) / static_cast<float>(row.doors);
}

// The engine of each tender slot (the tender is sized and painted after it).
int EngineOfTender(int slot) {
  for (int i = 0; i < train::kRosterSize; ++i)
    if (train::kEngineConsist[static_cast<size_t>(i)].tender == slot) return i;
  return 0;
}

bool DoubleHeaded(int index) {
  return std::find(kDoubleHeaded.begin(), kDoubleHeaded.end(), index) != kDoubleHeaded.end();
}

class TrainTreeBuilder {
 public:
  TrainTreeBuilder(World& world, const TrainBuildOptions& options)
      : world_(world), o_(options), rows_(*options.Rows), models_(options.Models) {
    if (!models_) models_ = std::make_shared<ModelLibrary>();
  }

  BuiltTrain Build() {
    BuildRoot();
    BuildEngines();
    BuildTenders();
    BuildCarSets();
    if (!o_.Opposite) {
      BuildViews();
      BuildDoubleEngines();
      root_->AddComponent<TrainViews>()->Objects.insert(out_.Views.begin(), out_.Views.end());
    }
    ShowAsBuilt();
    return out_;
  }

 private:
  const RosterRow& Row(int index) const { return rows_[static_cast<size_t>(index)]; }

  GameObject* Make(const std::string& name, Transform* parent, bool active = true) {
    GameObject* go = world_.CreateGameObject(name, parent);
    if (!active) go->SetActive(false);
    return go;
  }

  // Puts a lazily made model on an object.
  void Model(GameObject* go, std::function<const VehicleModel&()> make) {
    auto* lazy = go->AddComponent<LazyModel>();
    lazy->Make = std::move(make);
    go->AddComponent<MeshFilter>();
    go->AddComponent<MeshRenderer>();
  }

  SplineFollower* Follower(GameObject* go, float distance) {
    auto* follower = go->AddComponent<SplineFollower>();
    if (o_.Track) {
      follower->SetSpline(o_.Track);
      follower->SetPosition(o_.Track->NormalizeDistance(distance));
    }
    follower->SetDirection(o_.Direction);
    go->AddComponent<ConnectionHandler>()->MySplineController = follower;
    return follower;
  }

  GameObject* CameraObject(const std::string& name, Transform* parent, Vector3 localPosition, Vector3 lookDirection,
                           float farClip = 600.0f) {
    GameObject* go = Make(name, parent, false);
    go->transform()->SetLocalPosition(localPosition);
    go->transform()->SetLocalRotation(Quaternion::LookRotation(lookDirection, Vector3::up()));
    auto* camera = go->AddComponent<Camera>();
    camera->fieldOfView = 60.0f;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = farClip;
    out_.Views[name] = go;
    return go;
  }

  // As a scene editor leaves it: the engine and car set the controller starts with are shown,
  // so a level that picks no engine of its own still has a train.
  void ShowAsBuilt() {
    const int engine = train_->SelectedEngine, cars = train_->CarIndex;
    if (engine >= 0 && engine < train::kRosterSize) train_->Engines[static_cast<size_t>(engine)]->SetActive(true);
    if (cars >= 0 && cars < train::kCarSetCount)
      for (const auto& entry : train_->CarSets[static_cast<size_t>(cars)]) entry->SetActive(true);
  }

  // --- the engine object ---
  void BuildRoot() {
    root_ = Make(o_.Name, nullptr);
    if (!o_.Opposite) root_->SetTag("Player");
    walker_ = Follower(root_, o_.StartDistance);
    train_ = root_->AddComponent<TrainController>();
    train_->IsOppositeTrain = o_.Opposite;
    train_->SplineWalkerNew = walker_;
    train_->TrainInformation = o_.Roster;
    if (!o_.Opposite) root_->AddComponent<CoupleController>();
    out_.Train = train_;
    out_.Root = root_;
  }

  void BuildEngines() {
    for (int i = 0; i < train::kRosterSize; ++i) {
      GameObject* engine = Make(EngineObjectName(rows_, i), root_->transform(), false);
      const EngineViewRow& view = kEngineViews[static_cast<size_t>(i)];
      const std::string bodyName = view.hood.empty() ? "Body" : std::string(view.hood);
      GameObject* body = Make(bodyName, engine->transform());
      auto models = models_;
      Model(body, [models, row = Row(i)]() -> const VehicleModel& { return models->Engine(row); });
      if (!o_.Opposite && !view.hood.empty()) out_.Views[bodyName] = body;
      if (Row(i).SubwayInterior && !o_.Opposite) {
        // The metro car's outside cab end, and the filler that closes it off in the inside views.
        const EngineLayout at = EngineLayoutFor(Row(i));
        GameObject* cabEnd = Make("CabMetrovagon", engine->transform());
        cabEnd->transform()->SetLocalPosition({0, 0, at.Front - 1.0f});
        out_.Views["CabMetrovagon"] = cabEnd;
        GameObject* filler = Make("FillerMetrovagon", engine->transform(), false);
        filler->transform()->SetLocalPosition({0, 0, at.Front - 1.0f});
        out_.Views["FillerMetrovagon"] = filler;
      }
      train_->Engines.emplace_back(engine);
    }
  }

  // --- tenders and B units ---
  void BuildTenders() {
    GameObject* tenders = Make(o_.Name + "Tenders", nullptr);
    tenderWalker_ = Follower(tenders, o_.StartDistance - consist::kTenderSpacing);
    train_->TenderController = tenderWalker_;
    for (int t = 0; t < train::kTenderCount; ++t) {
      GameObject* tender = Make(std::string(train::kTenderNames[static_cast<size_t>(t)]), tenders->transform(), false);
      auto models = models_;
      Model(tender, [models, row = Row(EngineOfTender(t))]() -> const VehicleModel& { return models->Tender(row); });
      train_->Tenders[static_cast<size_t>(t)] = tender;
    }
  }

  // --- car sets ---
  void BuildCarSets() {
    GameObject* group = Make(o_.Name + "Cars", nullptr);
    for (int s = 0; s < train::kCarSetCount; ++s) {
      const CarSetLook& look = CarSetLookAt(s);
      const std::string setName(train::kCarSets[static_cast<size_t>(s)].name);
      GameObject* entry = Make(setName, group->transform(), false);
      float longest = 0.0f;
      for (int c = 0; c < look.cars; ++c) longest = std::max(longest, CarLength(CarKindAt(s, c)));
      const float gap = longest + kCouplerGap;

      auto* spacer = entry->AddComponent<CartSpacer>();
      spacer->trainController = train_;
      spacer->Distance = gap;
      // The first car's coupler meets the engine's: the spacing puts its centre Distance less
      // SizeOffset plus this offset behind the engine, and the engine's body ends ten units less
      // SizeOffset behind it.
      spacer->InitDistanceOffset = 10.0f + kCouplerGap - gap + CarLength(CarKindAt(s, 0)) * 0.5f;
      spacer->DefaultTrackWidth = 1.0f;
      if (train::kCarSets[static_cast<size_t>(s)].freight) entry->AddComponent<CarCoupleStatus>();

      float behind = 10.0f + kCouplerGap;
      for (int c = 0; c < look.cars; ++c) {
        const CarKind kind = CarKindAt(s, c);
        const float half = CarLength(kind) * 0.5f;
        const std::string carName = kind == CarKind::CameraDolly ? "CameraCar" : setName + "Car" + std::to_string(c);
        GameObject* car = Make(carName, entry->transform());
        car->SetTag("Cars");
        SplineFollower* follower = Follower(car, o_.StartDistance - behind - half);
        behind += gap;
        if (kind != CarKind::CameraDolly) {
          auto models = models_;
          Model(car, [models, s, c]() -> const VehicleModel& { return models->Car(s, c); });
        }
        if (!train::kCarSets[static_cast<size_t>(s)].freight) Doorways(car, kind);
        spacer->Carts.emplace_back(follower);
        train_->Carts.emplace_back(follower);
        if (c == 0) firstCars_[s] = car;
        if (c == look.cars - 1) {
          GameObject* coupler = Make("RearCoupler", car->transform());
          coupler->transform()->SetLocalPosition({0, 1.0f, -half - 0.3f});
          spacer->RearCoupler = coupler;
        }
      }
      // The whole set is one entry: shown, hidden and spaced as one.
      train_->CarSets[static_cast<size_t>(s)].emplace_back(entry);
    }
  }

  // One pair of side panels per kind of doorway and state, shared by every car: a door stands in
  // each side wall, and the aisle between them stays clear for the coach view inside.
  static const std::shared_ptr<Mesh>& DoorwayMesh(const DoorwayRow& row, bool open, Vector3 size) {
    static std::array<std::shared_ptr<Mesh>, kDoorways.size() * 2> meshes;
    auto& mesh = meshes[static_cast<size_t>(&row - kDoorways.data()) * 2 + (open ? 1 : 0)];
    if (mesh) return mesh;
    constexpr float kPanel = 0.12f;
    static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
    std::vector<CombineInstance> panels;
    for (float side : {-1.0f, 1.0f})
      panels.push_back(
          {box, 0,
           Matrix4x4::TRS({side * (size.x - kPanel) * 0.5f, 0, 0}, Quaternion::identity(), {kPanel, size.y, size.z}),
           nullptr});
    mesh = CombineMeshes(panels).mesh;
    mesh->RecalculateBounds();
    return mesh;
  }

  // The closed doors ("Door", drawn) and the open doorways behind them ("DoorBlocker", not
  // drawn) of a passenger car, one of each per doorway, through both sides of the car. The
  // passengers' spawners swap which of the two is drawn while the train stands with its doors
  // open.
  void Doorways(GameObject* car, CarKind kind) {
    const DoorwayRow* row = DoorwaysOf(kind);
    if (!row) return;
    static const auto door = std::make_shared<Material>(Color{0.22f, 0.24f, 0.27f, 1.0f});
    static const auto doorway = std::make_shared<Material>(Color{0.03f, 0.03f, 0.04f, 1.0f});
    const float height = row->top - row->floor;
    for (int d = 0; d < row->doors; ++d) {
      const Vector3 at{0.0f, row->floor + height * 0.5f, DoorwayAt(*row, CarLength(kind), d)};
      for (const bool open : {false, true}) {
        GameObject* go = Make(open ? "DoorBlocker" : "Door", car->transform());
        go->SetTag(open ? "DoorBlocker" : "Door");
        go->transform()->SetLocalPosition(at);
        // The open doorway sits a hair inside the closed door, so neither flickers through the other.
        const float across = open ? row->width - 0.01f : row->width;
        go->AddComponent<MeshFilter>()->mesh = DoorwayMesh(*row, open, {across, height, kDoorwayLength});
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(open ? doorway : door);
        renderer->SetEnabled(!open);
      }
    }
  }

  // --- cameras and cab objects of the player's train ---
  void BuildViews() {
    Transform* at = root_->transform();
    // The chase camera stands apart from the train, so that it can lag behind it smoothly.
    GameObject* main = Make("CameraMain", nullptr);
    main->SetTag("MainCamera");
    auto* camera = main->AddComponent<Camera>();
    camera->fieldOfView = 55.0f;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 2000.0f;
    main->AddComponent<AudioListener>();
    main->AddComponent<ChaseCamera>()->Target = root_;
    train_->CameraMain = main;
    out_.CameraMain = main;
    out_.Views["CameraMain"] = main;

    const EngineLayout shown = EngineLayoutFor(Row(12));
    train_->FrontCamera = CameraObject("FrontCamera", at, {0, 3.2f, shown.Front + 0.5f}, Vector3::forward());
    auto* ahead = train_->FrontCamera->AddComponent<AheadOfEngine>();
    ahead->Train = train_;
    for (int i = 0; i < train::kRosterSize; ++i) ahead->Fronts.push_back(EngineLayoutFor(Row(i)).Front);
    CameraObject("TopCamera", at, {0, 40.0f, -10.0f}, Vector3{0, -1, 0.35f});
    CameraObject("CameraRear", at, {0, 4.5f, -60.0f}, Vector3::forward());
    GameObject* ground = CameraObject("GroundCamera", nullptr, {0, 1.5f, 0}, Vector3::forward());
    ground->transform()->SetPosition(walker_->transform()->position() + Vector3{12, 1.5f, 0});

    GameObject* cabCameras = Make("CabCameras", at);
    GameObject* interiors = Make("CabInteriors", at);
    GameObject* allCabs = Make("AllCabs", at);
    out_.Views["AllCabs"] = allCabs;
    GameObject* lamp = Make("CabLamp", allCabs->transform(), false);
    lamp->transform()->SetLocalPosition({0, 3.5f, 6.0f});
    std::set<std::string> made;
    for (int i = 0; i < train::kRosterSize; ++i) {
      const EngineViewRow& view = kEngineViews[static_cast<size_t>(i)];
      const EngineLayout e = EngineLayoutFor(Row(i));
      const bool steam = Row(i).Steam;
      // Steam crews look ahead past the boiler from the side of the cab; everybody else sits
      // behind the front windscreen.
      const Vector3 seat = steam ? Vector3{-0.7f, 3.3f, -e.Rear + 1.4f}
                                 : Vector3{-0.5f, std::min(e.Height - 1.0f, 3.3f), e.Front - 1.6f};
      if (!view.camera.empty() && made.insert(std::string(view.camera)).second)
        CameraObject(std::string(view.camera), cabCameras->transform(), seat, Vector3::forward());
      if (!view.cab.empty() && made.insert(std::string(view.cab)).second) {
        Transform* parent = view.cab == "CabChallenger" ? allCabs->transform() : interiors->transform();
        GameObject* cab = Make(std::string(view.cab), parent, false);
        auto models = models_;
        Model(cab, [models, row = Row(i)]() -> const VehicleModel& { return models->CabInterior(row); });
        out_.Views[std::string(view.cab)] = cab;
      }
    }
    for (const CoachCameraRow& coach : kCoachCameras) {
      GameObject* car = firstCars_[coach.carSet];
      const float forward = std::string_view(coach.camera).ends_with("2") ? -1.0f : 1.0f;
      CameraObject(coach.camera, car ? car->transform() : at, {0.6f, 2.6f, -4.0f * forward}, Vector3{0, 0, forward});
    }
    // The generic coach view rides where the first coach of any set sits.
    const Vector3 coach{0.6f, 2.6f, -(10.0f + kCouplerGap + 8.0f)};
    CameraObject("CameraCoachPoland", at, coach, Vector3::forward());
    for (const char* name : {"CabCoachPoland", "CabCoachModern"}) {
      GameObject* cab = Make(name, at, false);
      cab->transform()->SetLocalPosition(coach - Vector3{0.6f, 2.6f, 0});
      out_.Views[name] = cab;
    }
  }

  // --- second engines ---
  void BuildDoubleEngines() {
    GameObject* holder = Make("DoubleEngines", nullptr);
    holder->SetTag("DoubleEngine");
    auto* controller = holder->AddComponent<DoubleEngineController>();
    controller->trainController = train_;
    out_.DoubleEngines = controller;
    for (int i = 0; i < train::kRosterSize; ++i) {
      if (!DoubleHeaded(i)) {
        GameObject* blank = Make("Blank" + std::to_string(i), holder->transform(), false);
        blank->SetTag("Blank");
        controller->DoubleEngines.emplace_back(blank);
        continue;
      }
      const RosterRow& row = Row(i);
      const EngineLayout e = EngineLayoutFor(row);
      GameObject* second = Make("DoubleEngine" + EngineObjectName(rows_, i), holder->transform(), false);
      SplineFollower* follower = Follower(second, o_.StartDistance - e.Length() - kCouplerGap);
      auto* spacer = second->AddComponent<CartSpacer>();
      spacer->trainController = train_;
      spacer->DoubleEngine = true;
      spacer->Carts.emplace_back(follower);
      // Coupler to coupler behind the first engine of the same kind.
      spacer->Distance = e.Length() + kCouplerGap;
      spacer->InitDistanceOffset = row.SizeOffset;
      GameObject* body = Make("Body", second->transform());
      auto models = models_;
      Model(body, [models, row]() -> const VehicleModel& { return models->Engine(row); });
      controller->DoubleEngines.emplace_back(second);
    }
  }

  World& world_;
  const TrainBuildOptions& o_;
  const std::vector<RosterRow>& rows_;
  std::shared_ptr<ModelLibrary> models_;
  BuiltTrain out_;
  GameObject* root_ = nullptr;
  TrainController* train_ = nullptr;
  SplineFollower* walker_ = nullptr;
  SplineFollower* tenderWalker_ = nullptr;
  std::map<int, GameObject*> firstCars_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

void AheadOfEngine::Place() {
  const TrainController* train = Train.get();
  if (!train || train->SelectedEngine < 0 || static_cast<size_t>(train->SelectedEngine) >= Fronts.size()) return;
  Vector3 at = transform()->localPosition();
  at.z = Fronts[static_cast<size_t>(train->SelectedEngine)] + Gap;
  transform()->SetLocalPosition(at);
}

void LazyModel::Build() {
  if (Built || !Make) return;
  const VehicleModel& model = Make();
  if (auto* filter = GetComponent<MeshFilter>()) filter->mesh = model.Shape;
  if (auto* renderer = GetComponent<MeshRenderer>()) {
    renderer->materials = model.Materials;
    if (model.FarShape) {
      renderer->farMesh = model.FarShape;
      renderer->farMaterials = model.FarMaterials;
      renderer->farDistance = model.FarDistance;
      renderer->shadowMesh = model.ShadowShape;
    }
  }
  AddRunningGear(*gameObject(), model.Gear);
  Built = true;
  Make = nullptr;
}

Vector3 ChaseCamera::Place(Vector3& lookAt) const {
  const Transform* t = Target->transform();
  Vector3 heading = t->forward();
  heading.y = 0.0f;
  heading = heading.sqrMagnitude() > 1e-6f ? heading.normalized() : Vector3::forward();
  const Vector3 right = Vector3::Cross(Vector3::up(), heading);
  lookAt = t->position() + heading * LookAhead + Vector3{0, 2.0f, 0};
  return t->position() - heading * Behind + right * Aside + Vector3{0, Above, 0};
}

void ChaseCamera::Snap() {
  if (!Target) return;
  Vector3 lookAt;
  transform()->SetPosition(Place(lookAt));
  transform()->LookAt(lookAt);
}

void ChaseCamera::LateUpdate() {
  if (!Target) return;
  Vector3 lookAt;
  const Vector3 goal = Place(lookAt);
  const Vector3 now = transform()->position();
  // A jump (a teleport, a scene cut) is followed at once rather than flown across the map.
  if (Vector3::Distance(now, goal) > 200.0f) {
    Snap();
    return;
  }
  const float blend = 1.0f - std::exp(-Smoothing * Time::deltaTime());
  transform()->SetPosition(now + (goal - now) * blend);
  transform()->LookAt(lookAt);
}

std::string EngineObjectName(const std::vector<RosterRow>& rows, int index) {
  const std::string& id = rows[static_cast<size_t>(index)].Id;
  int sameId = 0;
  for (const RosterRow& row : rows) sameId += row.Id == id ? 1 : 0;
  return sameId > 1 ? id + std::to_string(index) : id;
}

BuiltTrain BuildTrain(World& world, const TrainBuildOptions& options) {
  return TrainTreeBuilder(world, options).Build();
}

}  // namespace fp::content
