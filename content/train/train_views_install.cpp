#include "content/train/train_views_install.h"

#include <string>
#include <vector>

#include "content/levels/level_builder.h"
#include "content/levels/level_features.h"
#include "content/train/cab_interiors.h"
#include "content/train/train_builder.h"
#include "game/consist/cart_spacer.h"
#include "game/progress/achievement_status.h"
#include "game/train/firebox.h"
#include "game/train/train_controller.h"
#include "game/train/train_views.h"
#include "game/train/view_tables.h"
#include "game/ui/free_cameras.h"
#include "game/ui/gui_controller.h"
#include "game/ui/trackside_cameras.h"
#include "platform/audio/audio_source.h"
#include "platform/core/core.h"
#include "platform/core/state_sections.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace fp::content {

namespace {

using nlohmann::json;

// Entering a cab twenty times earns the regular passenger's achievement.
constexpr int kCabVisitsForAchievement = 20;
// Where the station camera stands over a station's trigger point.
constexpr Vector3 kStationCameraLift{0.0f, 6.0f, 0.0f};
// The top view: a map straight down, this many units high and this much of the ground in view.
constexpr float kMapHeight = 60.0f;
constexpr float kMapHalfHeight = 30.0f;

void CountCabVisit() {
  AchievementStatus::EnsureInitiated();
  ++AchievementStatus::DriverMode;
  if (AchievementStatus::DriverMode >= kCabVisitsForAchievement)
    AchievementStatus::EarnAchievements(AchievementId::TwentyCabs);
  else
    AchievementStatus::SaveAchievements();
}

GameObject* NewCamera(World& world, const std::string& name, float farClip) {
  GameObject* go = world.CreateGameObject(name);
  go->SetActive(false);
  auto* camera = go->AddComponent<Camera>();
  camera->fieldOfView = 55.0f;
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = farClip;
  return go;
}

// The station camera, standing over whichever station is nearest to the train.
void AddStationCamera(World& world, TrainController& train) {
  std::vector<Handle<GameObject>> points;
  for (GameObject* station : world.FindGameObjectsWithTag("StationSpawnTrigger")) {
    GameObject* point = world.CreateGameObject("StationCameraPoint", station->transform());
    point->transform()->SetPosition(station->transform()->position() + kStationCameraLift);
    points.emplace_back(point);
  }
  if (points.empty()) return;
  GameObject* go = NewCamera(world, "StationCamera1", 1500.0f);
  auto* watcher = go->AddComponent<StationCamera>();
  watcher->Train = train.gameObject();
  watcher->StationTriggers = std::move(points);
  go->transform()->SetPosition(watcher->StationTriggers.front()->transform()->position());
  train.StationCamera1 = go;
}

// The pacer's markers on the first and last vehicle, and the rear camera riding behind the tail.
void AddPacer(World& world, TrainController& train, TrainViews& views) {
  GameObject* go = world.CreateGameObject("CameraPacer");
  auto* pacer = go->AddComponent<CameraPacer>();
  pacer->MyTrainController = &train;
  pacer->Carts[0] = world.CreateGameObject("CameraPacerHead", go->transform());
  pacer->Carts[1] = world.CreateGameObject("CameraPacerTail", go->transform());
  pacer->Place();
  if (GameObject* rear = views.Find(train::kRearCamera)) {
    auto* ride = rear->AddComponent<PacerCamera>();
    ride->Marker = pacer->Carts[1];
    ride->LookAt = pacer->Carts[0];
  }
}

// Tunnels switch the view at their portals the way the subway's do.
void AddTunnelPortals(World& world, GameObject& level, TrainController& train) {
  const LevelInfo* info = level.GetComponent<LevelInfo>();
  if (!info || !info->Data || info->Data->Tunnels.empty()) return;
  const LevelTunnel& tunnel = info->Data->Tunnels.front();
  train.SubwayStart = world.Find(tunnel.Name + "Entrance");
  train.SubwayExit = world.Find(tunnel.Name + "Exit");
}

// The chase camera orbits under a drag and zooms by pinching; the cab cameras look round under
// a finger; the top view is a map that pans and zooms.
void AddFreeCameras(TrainController& train, TrainViews& views) {
  if (GameObject* main = train.CameraMain.get()) {
    auto* orbit = main->AddComponent<BetterMouseOrbit>();
    orbit->target = train.gameObject();
    orbit->SetEnabled(false);
    auto* handover = main->AddComponent<OrbitWhenDragged>();
    handover->Chase = main->GetComponent<ChaseCamera>();
    handover->Orbit = orbit;
    auto* pinch = main->AddComponent<CameraZoomPinch>();
    pinch->selectedCamera = main->GetComponent<Camera>();
  }
  for (std::string_view name : train::kCabCameras)
    if (GameObject* cab = views.Find(name)) cab->AddComponent<TouchLook>();
  if (GameObject* top = views.Find(train::kTopCamera)) {
    Camera* camera = top->GetComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = kMapHalfHeight;
    camera->farClipPlane = kMapHeight + 200.0f;
    top->transform()->SetLocalPosition({0, kMapHeight, 0});
    top->transform()->SetLocalRotation(Quaternion::LookRotation(Vector3{0, -1, 0}, Vector3::forward()));
    top->AddComponent<TouchCamera>()->camera = camera;
  }
}

// The ears go with the eyes: whichever view camera is on hears the train, and is the main
// camera the pointer picks through (the cab's firebox) and the shadows are cast for.
void EquipViewCameras(TrainController& train, TrainViews& views) {
  std::vector<GameObject*> cameras;
  for (const auto& [name, go] : views.Objects)
    if (go) cameras.push_back(go.get());
  if (GameObject* station = train.StationCamera1.get()) cameras.push_back(station);
  for (GameObject* go : cameras)
    for (Camera* camera : go->GetComponentsInChildren<Camera>(true))
      if (!camera->GetComponent<AudioListener>()) {
        camera->gameObject()->AddComponent<AudioListener>();
        camera->gameObject()->SetTag("MainCamera");
      }
}

void DressViews(World& world, GameObject& level) {
  GameObject* player = world.FindWithTag("Player");
  TrainController* train = player ? player->GetComponent<TrainController>() : nullptr;
  TrainViews* views = player ? player->GetComponent<TrainViews>() : nullptr;
  if (!train || !views) return;
  if (GameObject* ground = views->Find(train::kGroundCamera)) ground->AddComponent<GroundCamera>()->Engine = train;
  AddStationCamera(world, *train);
  AddPacer(world, *train, *views);
  AddTunnelPortals(world, level, *train);
  AddFreeCameras(*train, *views);
  FurnishCabs(world, *train, *views);
  EquipViewCameras(*train, *views);
}

json Position(const GameObject* go) {
  if (!go) return nullptr;
  const Vector3 p = go->transform()->position();
  return json::array({p.x, p.y, p.z});
}

}  // namespace

json ViewsState(World& world) {
  GameObject* player = world.FindWithTag("Player");
  TrainController* train = player ? player->GetComponent<TrainController>() : nullptr;
  TrainViews* views = player ? player->GetComponent<TrainViews>() : nullptr;
  if (!train || !views) return nullptr;
  json v;
  v["TrainCameraIndex"] = train->TrainCameraIndex;
  v["Subway"] = train->Subway;
  v["InsideCab"] = train->InsideCab;
  v["LastTrainCameraIndex"] = nullptr;
  v["CameraText"] = nullptr;
  if (GUIController* gui = world.FindObjectOfType<GUIController>()) {
    v["LastTrainCameraIndex"] = gui->LastTrainCameraIndex;
    if (gui->CameraText) v["CameraText"] = gui->CameraText->text;
  }
  json cameras = json::array();
  json placed = json::object();
  for (Camera* camera : Camera::allCameras()) {
    cameras.push_back(camera->gameObject()->name);
    placed[camera->gameObject()->name] = Position(camera->gameObject());
  }
  v["ActiveCameras"] = cameras;
  // Where each of them stands, to check a view's place from outside.
  v["CameraPositions"] = placed;

  // Cab interiors and fillers shown, and the outside parts that make way for them.
  json cabs = json::array();
  auto shownCab = [&](std::string_view name) {
    if (views->IsActive(name)) cabs.push_back(std::string(name));
  };
  for (std::string_view name : train::kCabInteriors) shownCab(name);
  for (std::string_view name :
       {std::string_view("CabChallenger"), train::kMetroFiller, train::kOldCoachInterior, train::kModernCoachInterior})
    shownCab(name);
  v["ShownCabs"] = cabs;
  json hoods = json::object();
  auto hood = [&](std::string_view name) {
    auto it = views->Objects.find(name);
    if (it == views->Objects.end() || !it->second) return;
    GameObject* go = it->second.get();
    const char* state =
        !go->activeSelf() ? "Off" : (views->IsShown(name) || !go->activeInHierarchy() ? "On" : "Unrendered");
    // Only the shown engine's parts tell anything; every other engine is hidden as a whole.
    if (go->transform()->parent() && !go->transform()->parent()->gameObject()->activeInHierarchy()) return;
    hoods[std::string(name)] = state;
  };
  for (std::string_view name : train::kHoods) hood(name);
  for (std::string_view name : train::kUnrenderedHoods) hood(name);
  hood(train::kMetroCabEnd);
  v["Hoods"] = hoods;

  v["GroundCamera"] = nullptr;
  if (GameObject* ground = views->Find(train::kGroundCamera))
    if (GroundCamera* g = ground->GetComponent<GroundCamera>())
      v["GroundCamera"] = {{"Position", Position(ground)},
                           {"CameraTF", g->CameraTF},
                           {"GroundCameraPositionDone", g->GroundCameraPositionDone}};
  v["StationCamera"] = nullptr;
  if (GameObject* station = train->StationCamera1.get()) {
    const StationCamera* s = station->GetComponent<StationCamera>();
    const GameObject* nearest = s ? s->NearestTrigger() : nullptr;
    v["StationCamera"] = {
        {"Position", Position(station)},
        {"Nearest", nearest && nearest->transform()->parent() ? json(nearest->transform()->parent()->gameObject()->name)
                                                              : json(nullptr)}};
  }
  v["Pacer"] = nullptr;
  if (CameraPacer* pacer = PacerOf(*train))
    v["Pacer"] = {{"Head", Position(pacer->Carts[0].get())},
                  {"Tail", Position(pacer->Carts[1].get())},
                  {"HasCarSpacer", static_cast<bool>(pacer->MyCarSpacer)}};
  // What the speedometer of the shown cab reads, and what kind of cab it is in.
  v["CabSpeedometer"] = nullptr;
  for (SpeedPointer* needle : world.FindObjectsOfType<SpeedPointer>())
    if (needle->ShowsSpeed && needle->gameObject()->activeInHierarchy())
      v["CabSpeedometer"] = {
          {"Cab",
           needle->transform()->parent() ? json(needle->transform()->parent()->gameObject()->name) : json(nullptr)},
          {"Kind", CabKindName(needle->Cab)},
          {"Kmh", needle->ReadingKmh()},
          {"Angle", needle->Angle}};
  // Where the shown steam cab's regulator handle stands, as the speed it asks for.
  v["CabRegulator"] = nullptr;
  for (SpeedPointer* handle : world.FindObjectsOfType<SpeedPointer>())
    if (!handle->ShowsSpeed && handle->gameObject()->activeInHierarchy())
      v["CabRegulator"] = {{"Kmh", handle->ReadingKmh()}, {"Angle", handle->Angle}};
  // The firebox of the shown engine's cab, when it has one.
  v["Firebox"] = nullptr;
  for (OpenSteamEngineFurnace* furnace : world.FindObjectsOfType<OpenSteamEngineFurnace>())
    v["Firebox"] = {{"doorsOpen", furnace->doorsOpen}, {"rot", furnace->rot}, {"doors", 2}};
  for (LNERA4OpenFurnace* furnace : world.FindObjectsOfType<LNERA4OpenFurnace>())
    v["Firebox"] = {{"doorsOpen", furnace->doorsOpen}, {"rot", furnace->rot}, {"doors", 1}};
  // The outside view follows the train, or circles it while the player drags it round.
  v["OutsideOrbit"] = nullptr;
  if (GameObject* main = train->CameraMain.get())
    if (const BetterMouseOrbit* orbit = main->GetComponent<BetterMouseOrbit>())
      v["OutsideOrbit"] = {
          {"Orbiting", orbit->enabled()},
          {"x", orbit->x},
          {"y", orbit->y},
          {"distance", orbit->distance},
          // what a pinch zooms
          {"fieldOfView",
           main->GetComponent<Camera>() ? json(main->GetComponent<Camera>()->fieldOfView) : json(nullptr)}};
  v["TunnelPortals"] =
      train->SubwayStart
          ? json::array({train->SubwayStart->name, train->SubwayExit ? json(train->SubwayExit->name) : json(nullptr)})
          : json(nullptr);
  return v;
}

void InstallTrainViews() {
  Firebox::EarnAchievement = [](AchievementId id) { AchievementStatus::EarnAchievements(id); };
  Firebox::CountOpening = [] {
    AchievementStatus::EnsureInitiated();
    ++AchievementStatus::FireBoxCount;
    AchievementStatus::SaveAchievements();
    return static_cast<int>(AchievementStatus::FireBoxCount);
  };
  InstallPacerSeam();
  TrainViews::OnEnteredCab = CountCabVisit;
  AddLevelDressing({"TrainViews", DressViews, 5});
  RegisterStateSection("views", ViewsState);
}

}  // namespace fp::content
