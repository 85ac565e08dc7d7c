#include "app/state_dump.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/consist/couple_controller.h"
#include "game/consist/double_engine_controller.h"
#include "game/menu/key_bindings.h"
#include "game/progress/achievement_status.h"
#include "game/track/connection_controller.h"
#include "game/train/engine_info.h"
#include "game/train/train_info.h"
#include "game/ui/gui_controller.h"
#include "game/train/train_controller.h"
#include "platform/core/core.h"
#include "platform/core/state_sections.h"
#include "platform/input/input_script.h"
#include "platform/render/renderers.h"
#include "platform/spline/spline.h"
#include "platform/ui/ui_state_json.h"
#include "platform/ui/ui_system.h"

namespace fp::app {

namespace {

using nlohmann::json;

json Xyz(Vector3 v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

// A null follower gives JSON null, while a follower on no spline still gives an object, with only
// its Spline null.
json FollowerState(const SplineFollower* f) {
  json j;
  if (!f) return j;
  j["Spline"] = f->spline() ? json(f->spline()->splineName()) : json(nullptr);
  j["Position"] = f->position();
  j["Speed"] = f->speed();
  j["Direction"] = f->direction() == SplineDirection::Forward ? "Forward" : "Backward";
  return j;
}

json TrainState(World& world) {
  // The player's train is the one on the object tagged "Player".
  TrainController* train = nullptr;
  if (GameObject* player = world.FindWithTag("Player")) train = player->GetComponent<TrainController>();
  // With no tagged player, or one that carries no train, the first train found stands in; the
  // whole part is null only when the world has none.
  if (!train) train = world.FindObjectOfType<TrainController>();
  if (!train) return nullptr;
  json t;
  t["SelectedEngine"] = train->SelectedEngine;
  t["CarIndex"] = train->CarIndex;
  t["CurrentSpeed"] = train->CurrentSpeed;
  t["DoorOpen"] = train->DoorOpen;
  t["CurrentLevelName"] = train->CurrentLevelName;
  // Set up front so that the key is there even when no engine can be named below.
  t["EngineName"] = nullptr;
  if (TrainInfo* info = train->TrainInformation.get()) {
    const auto& roster = info->TrainInformation;
    // The lower bound is tested before the cast to size_t, which would turn -1 into a huge index.
    if (train->SelectedEngine >= 0 && train->SelectedEngine < static_cast<int>(roster.size()))
      if (EngineInfo* e = roster[static_cast<size_t>(train->SelectedEngine)].get()) t["EngineName"] = e->EngineName;
  }
  // Without the component these keys are left out altogether, so a missing key is not the same as
  // false.
  if (CoupleController* c = train->GetComponent<CoupleController>()) {
    t["IsFrontCoupled"] = c->IsFrontCoupled;
    t["IsBackCoupled"] = c->IsBackCoupled;
    t["CoupleLocked"] = c->CoupleLocked;
  }
  if (ConnectionController* cc = world.FindObjectOfType<ConnectionController>()) {
    t["Straight"] = cc->Straight;
    t["CanSwitch"] = cc->CanSwitch;
  }
  // The nearest station area, for checking where the train stands.
  GameObject* nearest = nullptr;
  // Means nothing until nearest is set, which is why the first station is taken whatever its
  // distance. With stations 40, 25 and 30 away, 40 is taken, 25 replaces it and 30 is passed over;
  // on a tie the earlier one stays.
  float nearestDistance = 0.0f;
  const Vector3 at = train->transform()->position();
  for (GameObject* station : world.FindGameObjectsWithTag("StationSpawnTrigger")) {
    const float d = Vector3::Distance(at, station->transform()->position());
    if (!nearest || d < nearestDistance) {
      nearest = station;
      nearestDistance = d;
    }
  }
  if (nearest) t["NearestStation"] = {{"Name", nearest->name}, {"Distance", nearestDistance}};
  // The follower's fields are lifted onto the train itself, without its Speed; CurrentSpeed above
  // is the train's own figure.
  if (SplineFollower* f = train->SplineWalkerNew.get()) {
    const json fs = FollowerState(f);
    t["Spline"] = fs["Spline"];
    t["Position"] = fs["Position"];
    t["Direction"] = fs["Direction"];
  }
  t["WorldPosition"] = Xyz(at);
  // The vehicles behind the engine as the player sees them: the tender when shown, the cars of
  // the shown set, the second engine when on. Hidden sets stay out.
  json cars = json::array();
  // Adds one entry to cars, or nothing when the follower is unset or any object above it in the
  // hierarchy is switched off. The calls below therefore set the array's order: tender, cars,
  // second engine.
  auto vehicle = [&](SplineFollower* f, const char* kind) {
    if (!f || !f->gameObject()->activeInHierarchy()) return;
    json v = FollowerState(f);
    v["Kind"] = kind;
    v["Name"] = f->gameObject()->name;
    v["WorldPosition"] = Xyz(f->transform()->position());
    cars.push_back(std::move(v));
  };
  if (train->GetTenderActive()) vehicle(train->TenderController.get(), "Tender");
  for (const auto& car : train->Carts) vehicle(car.get(), "Car");
  for (DoubleEngineController* second : world.FindObjectsOfType<DoubleEngineController>())
    if (second->trainController.get() == train && second->DoubleEngineEnabled)
      vehicle(second->ActiveDoubleEngine.get(), "SecondEngine");
  t["Cars"] = cars;
  // The doorways of the shown cars: how many, and how many stand open (their blockers drawn).
  int doorways = 0, open = 0;
  // Both doorway counts go by tag through the world, not through this train's cars. A blocker
  // counts as an open door only while its object is active and its renderer enabled.
  for (GameObject* door : world.FindGameObjectsWithTag("Door")) doorways += door->activeInHierarchy() ? 1 : 0;
  for (GameObject* blocker : world.FindGameObjectsWithTag("DoorBlocker"))
    if (auto* r = blocker->GetComponent<MeshRenderer>(); r && r->enabled() && blocker->activeInHierarchy()) ++open;
  t["Doorways"] = {{"Count", doorways}, {"Open", open}};
  if (DoubleEngineController* second = world.FindObjectOfType<DoubleEngineController>())
    t["DoubleEngineEnabled"] = second->DoubleEngineEnabled;
  return t;
}

// The driving interface: its flags, the slider and the texts the player reads.
json DrivingInterfaceState(World& world) {
  GUIController* gui = world.FindObjectOfType<GUIController>();
  if (!gui) return nullptr;
  json g;
  g["GUIOn"] = gui->GUIOn;
  g["BreaksOn"] = gui->BreaksOn;
  g["ShowBindings"] = gui->ShowBindings;
  json bound = json::object();
  for (const bindings::Action& action : bindings::kActions)
    bound[std::string(action.name)] = bindings::Describe(action);
  g["Bindings"] = bound;
  g["SliderValue"] = gui->SpeedSlider ? json(gui->SpeedSlider->value) : json(nullptr);
  json labels = json::object();
  auto label = [&](const char* name, const Handle<Text>& text) {
    if (text) labels[name] = text->text;
  };
  label("WeatherText", gui->WeatherText);
  label("LightsText", gui->LightsText);
  label("CameraText", gui->CameraText);
  label("CarsText", gui->CarsText);
  label("EngineText", gui->EngineText);
  label("MenuText", gui->MenuText);
  label("CurrentTime", gui->CurrentTime);
  if (TrainInfo* info = world.FindObjectOfType<TrainInfo>()) {
    label("SpeedText", info->SpeedText);
    label("NameText", info->NameText);
    label("NewSpeedText", info->NewSpeedText);
    label("NewSpeedMeasure", info->NewSpeedMeasure);
    label("NewNameText", info->NewNameText);
    label("TrainInfoText", info->TrainInfoText);
    g["TrainInfoPanel"] = info->TrainInfoPanel ? json(info->TrainInfoPanel->activeSelf()) : json(nullptr);
  }
  g["Labels"] = labels;
  return g;
}

json AchievementsState() {
  json a;
  // The total is reported as 0 until the achievements are initiated; the earned list below is read
  // either way.
  a["TotalPoints"] = AchievementStatus::Initiated ? AchievementStatus::TotalPoints : 0;
  json earned = json::array();
  for (const Achievement& row : AchievementStatus::AchievementList)
    if (row.Earned) earned.push_back(row.AchievementTitle);
  a["Earned"] = earned;
  return a;
}

}  // namespace

std::string DumpState(World& world) {
  json j;
  j["scene"] = world.scenes().activeSceneName();
  j["time"] = world.clock().time;
  j["frame"] = world.clock().frameCount;
  j["train"] = TrainState(world);
  j["totals"] = {{"Score", TrainController::Score},
                 {"DistanceTraveled", TrainController::DistanceTraveled},
                 {"Crashes", TrainController::Crashes}};
  j["achievements"] = AchievementsState();
  json cameras = json::array();
  for (GameObject* go : world.FindGameObjectsWithTag("MainCamera")) cameras.push_back(go->name);
  j["cameras"] = cameras;
  j["driving"] = DrivingInterfaceState(world);
  if (UiSystem* ui = world.GetSubsystem<UiSystem>()) j["interface"] = UiStateToJson(ui->Snapshot());
  // Every subsystem's own part, under its own key. A part that fails says why in its place;
  // the rest of the dump is written all the same.
  for (const auto& [key, writer] : StateSections()) {
    try {
      j[key] = writer ? writer(world) : json(nullptr);
    } catch (const std::exception& e) {
      j[key] = {{"dumpError", e.what()}};
    }
  }
  // The last lines of the log, and every scripted action that failed however long ago: a run
  // that clicked at nothing must not look like one that clicked.
  json log = json::array();
  const std::vector<std::string> last = Log::Last(20);
  if (auto* script = world.GetSubsystem<InputScriptPlayer>())
    for (const std::string& failure : script->failures())
      if (std::find_if(last.begin(), last.end(),
                       [&](const std::string& l) { return l.find(failure) != std::string::npos; }) == last.end())
        log.push_back("warning: " + failure);
  for (const std::string& line : last) log.push_back(line);
  j["log"] = log;
  // Names come from outside (a folder, a stored language, a leaderboard name) and need not be
  // UTF-8: a byte that cannot be written is replaced, the rest stands.
  return j.dump(2, ' ', false, json::error_handler_t::replace);
}

std::string WriteStateDump(World& world, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return "--dump-state: cannot write " + file.string();
  try {
    out << DumpState(world) << '\n';
  } catch (const std::exception& e) {
    return "--dump-state: the state could not be written to " + file.string() + " (" + e.what() + ")";
  }
  out.close();
  if (!out) return "--dump-state: writing " + file.string() + " failed";
  return "";
}

}  // namespace fp::app
