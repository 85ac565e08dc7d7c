/*
 * Reads a level's shunting yard from its JSON file, checks it and builds it, and adds the driving
 * buttons that go with it. Control runs from DressShuntingYard through CheckShuntingYard to
 * BuildShuntingYard, which relies on the check and reads fields without testing their types again.
 * Every layout becomes an object holding its loose cars and is listed in a ShuntingSetController,
 * whose randomIndex tells which one YardState names as chosen. The buttons are a separate dressing
 * step that runs after the crane's, since it may have to give the crane a button.
 */
#include "content/consist/yard_install.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "content/levels/level_builder.h"
#include "content/levels/level_features.h"
#include "content/levels/scenery_meshes.h"
#include "content/train/train_looks.h"
#include "content/train/vehicle_models.h"
#include "game/consist/couple_controller.h"
#include "game/consist/flexible_car_spacer.h"
#include "game/consist/railway_crane.h"
#include "game/consist/shunting_controller.h"
#include "game/track/connection_controller.h"
#include "game/track/connection_handler.h"
#include "game/train/consist_tables.h"
#include "platform/core/json_text.h"
#include "platform/core/paths.h"
#include "platform/core/state_sections.h"
#include "platform/i18n/i18n.h"
#include "platform/render/light.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"
#include "platform/terrain/terrain.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace fp::content {

namespace {

// Couplers stand half a coupler gap beyond each end of a car.
constexpr float kCouplerOut = 0.5f;
// Local height of both coupler objects above the car's origin.
constexpr float kCouplerHeight = 1.0f;
// Reach between two yard cars' couplers, and the term of the reach behind the engine.
constexpr float kCarCoupleReach = 1.5f;
// Copied into FrontCoupleTrainDistance of each yard car, next to kCarCoupleReach in
// FrontCoupleDistance.
constexpr float kTrainCoupleTerm = 3.5f;

std::string Path(const std::string& at, const std::string& message) { return at + ": " + message; }

nlohmann::json Position(Vector3 p) { return {p.x, p.y, p.z}; }

// --- the feature's file part ---
std::string CheckPoint(const nlohmann::json& v, const std::string& at) {
  // The size is tested before the elements, because indexing past the end of a constant JSON array
  // is undefined. Callers treat a non-empty text as the error.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    return Path(at, "expected 2 numbers (x, z)");
  return "";
}

}  // namespace

// Stops at the first problem and returns it with the path of the field, such as
// "layouts[0].cars[2].set: ...". Anything BuildShuntingYard reads without a test has to be checked
// here, or a wrong type throws while the yard is half built.
std::string CheckShuntingYard(const nlohmann::json& value, const LevelData& level) {
  if (!value.is_object()) return Path("", "expected an object");
  // Unknown names are refused so that a misspelt optional field, say "lamp", is reported instead
  // of being quietly ignored.
  for (auto it = value.begin(); it != value.end(); ++it)
    if (it.key() != "layouts" && it.key() != "tower" && it.key() != "lamps") return Path(it.key(), "unknown field");
  if (value.contains("tower"))
    if (std::string e = CheckPoint(value["tower"], "tower"); !e.empty()) return e;
  if (value.contains("lamps")) {
    if (!value["lamps"].is_array()) return Path("lamps", "expected a list of points");
    for (size_t i = 0; i < value["lamps"].size(); ++i)
      if (std::string e = CheckPoint(value["lamps"][i], "lamps[" + std::to_string(i) + "]"); !e.empty()) return e;
  }
  // Unlike the tower and the lamps, the layouts are required. In this function a field is looked
  // up with contains before it is read, since [] on a constant object needs the key to exist.
  if (!value.contains("layouts") || !value["layouts"].is_array() || value["layouts"].empty())
    return Path("layouts", "expected a list of at least one layout");
  const nlohmann::json& layouts = value["layouts"];
  for (size_t l = 0; l < layouts.size(); ++l) {
    const std::string at = "layouts[" + std::to_string(l) + "]";
    const nlohmann::json& layout = layouts[l];
    if (!layout.is_object() || !layout.contains("cars") || !layout["cars"].is_array() || layout["cars"].empty())
      return Path(at + ".cars", "expected a list of at least one car");
    // The name is optional; BuildShuntingYard makes one from the layout's index.
    if (layout.contains("name") && !layout["name"].is_string()) return Path(at + ".name", "expected a text");
    for (size_t c = 0; c < layout["cars"].size(); ++c) {
      const std::string carAt = at + ".cars[" + std::to_string(c) + "]";
      const nlohmann::json& car = layout["cars"][c];
      if (!car.is_object()) return Path(carAt, "expected an object");
      if (!car.contains("spline") || !car["spline"].is_string())
        return Path(carAt + ".spline", "expected a spline name");
      // The name is checked against the level's data here, while AddYardCar looks up the built
      // object of that name in the world.
      if (!level.FindSpline(car["spline"].get<std::string>()))
        return Path(carAt + ".spline", "no spline named " + car["spline"].get<std::string>());
      // Only the lower end is checked, as the spline's length is not looked at here; AddYardCar
      // limits the upper end.
      if (!car.contains("distance") || !car["distance"].is_number() || car["distance"].get<double>() < 0.0)
        return Path(carAt + ".distance", "expected a distance >= 0 along the spline");
      // A whole number is demanded, so 12 passes and 12.0 does not.
      if (!car.contains("set") || !car["set"].is_number_integer())
        return Path(carAt + ".set", "expected a car-set index");
      const int set = car["set"].get<int>();
      // The range tests must come first, because the last test uses the number as an index into
      // the table.
      if (set < 0 || set >= train::kCarSetCount || !train::kCarSets[static_cast<size_t>(set)].freight)
        return Path(carAt + ".set", "expected the index of a freight car set, not " + std::to_string(set));
    }
  }
  return "";
}

namespace {

GameObject* Drawn(World& world, const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh,
                  std::vector<std::shared_ptr<Material>> materials) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  go->AddComponent<MeshRenderer>()->materials = std::move(materials);
  return go;
}

}  // namespace

// Returns null, before creating anything, when no object of that name carries a Spline or the set
// is out of range. The checks are repeated because this function can be called without a checked
// yard file.
GameObject* AddYardCar(World& world, Transform* layout, const std::string& spline, float distance, int set, int index) {
  static ModelLibrary models;
  GameObject* trackObject = world.Find(spline);
  Spline* track = trackObject ? trackObject->GetComponent<Spline>() : nullptr;
  if (!track || set < 0 || set >= train::kCarSetCount) return nullptr;
  // A yard car is the first car of its set, so the set index alone decides both its length here
  // and its model below.
  const CarKind kind = CarKindAt(set, 0);
  const float length = CarLength(kind);
  GameObject* go = world.CreateGameObject("YardCar" + std::to_string(index), layout);
  go->SetTag("ShuntingCar");
  auto* follower = go->AddComponent<SplineFollower>();
  follower->SetSpline(track);
  // A distance beyond the end is pulled back to it: 500 on a track of 320 gives 320.
  follower->SetPosition(std::min(distance, track->length()));
  // Puts the car on the track at once, so it has its place before any update; spline and position
  // must be set first.
  follower->PlaceObject();
  go->AddComponent<ConnectionHandler>()->MySplineController = follower;
  // The reference points into the static library, which lives on between calls.
  const VehicleModel& model = models.Car(set, 0);
  go->AddComponent<MeshFilter>()->mesh = model.Shape;
  go->AddComponent<MeshRenderer>()->materials = model.Materials;
  auto* spacer = go->AddComponent<FlexibleCarSpacer>();
  spacer->isNewFlexibleCar = true;
  // The spacing includes the coupler gap. For a car of length 14 the couplers below stand at +7.5
  // and -7.5, which is 15 apart, the same as the length plus a gap of twice kCouplerOut.
  spacer->MyWidth = length + kCouplerGap;
  for (auto [name, z] : {std::pair<const char*, float>{"FrontCoupler", length * 0.5f + kCouplerOut},
                         {"RearCoupler", -length * 0.5f - kCouplerOut}}) {
    GameObject* coupler = world.CreateGameObject(name, go->transform());
    // The position is local to the car, so the couplers move and turn with it along the track.
    coupler->transform()->SetLocalPosition({0, kCouplerHeight, z});
    (std::string_view(name) == "FrontCoupler" ? spacer->FrontCoupler : spacer->RearCoupler) = coupler;
  }
  auto* shunting = go->AddComponent<ShuntingController>();
  shunting->FrontCoupleDistance = kCarCoupleReach;
  shunting->FrontCoupleTrainDistance = kTrainCoupleTerm;
  return go;
}

namespace {

void BuildTower(World& world, Transform* yard, Vector2 at, float ground) {
  static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  auto brick = Paint({0.55f, 0.3f, 0.22f, 1}, "TowerBrick"), glass = Paint({0.55f, 0.7f, 0.78f, 1}, "TowerGlass"),
       roof = Paint({0.22f, 0.24f, 0.27f, 1}, "TowerRoof"), trim = Paint({0.9f, 0.88f, 0.8f, 1}, "TowerTrim");
  std::vector<CombineInstance> pieces;
  // Adds a box of size s centred on p. The model's foot is at y = 0, so a wall 8 high is centred
  // at 4.
  auto put = [&](Vector3 p, Vector3 s, const std::shared_ptr<Material>& m) {
    pieces.push_back({box, 0, Matrix4x4::TRS(p, Quaternion::identity(), s), m});
  };
  put({0, 4.0f, 0}, {6, 8, 6}, brick);           // the brick base
  put({0, 8.1f, 0}, {7.2f, 0.3f, 7.2f}, trim);   // the floor of the signal box
  put({0, 9.6f, 0}, {7.0f, 2.6f, 7.0f}, glass);  // windows all round
  // The corner posts reach out to 3.4 + 0.15 = 3.55 and the glass to 3.5, so the posts stand just
  // proud of the windows.
  for (float x : {-3.4f, 3.4f})
    for (float z : {-3.4f, 3.4f}) put({x, 9.6f, z}, {0.3f, 2.6f, 0.3f}, trim);
  put({0, 11.1f, 0}, {8.0f, 0.4f, 8.0f}, roof);
  put({0, 11.6f, 0}, {5.0f, 0.6f, 5.0f}, roof);
  // The brick face lies at x = 3.0, and the door fills 3.0 to 3.1 in front of it, on the +x side.
  put({3.05f, 1.2f, 0}, {0.1f, 2.4f, 1.2f}, roof);  // the door
  CombinedMesh model = CombineMeshes(pieces);
  model.mesh->name = "ControlTower";
  model.mesh->RecalculateBounds();
  GameObject* tower = Drawn(world, "ControlTower", yard, model.mesh, model.materials);
  // The file's points are x and z, so the second number, held in at.y, goes to the world's z.
  tower->transform()->SetPosition({at.x, ground, at.y});
  // One box around the whole tower, so the bounds must have been recalculated first. The roof, 8
  // wide, sets its width, which is 1 more on each side than the brick base.
  tower->AddComponent<BoxCollider>()->FitTo(model.mesh->bounds);
}

void BuildLamp(World& world, Transform* yard, Vector2 at, float ground, int index) {
  static const std::shared_ptr<Mesh> pole = Primitives::Cylinder(0.15f, 9.0f, 8);
  static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  auto iron = Paint({0.2f, 0.21f, 0.22f, 1}, "LampPost");
  auto lit = Paint({1.0f, 0.95f, 0.75f, 1}, "LampGlass");
  lit->emissionColor = {0.9f, 0.8f, 0.5f, 1};
  std::vector<CombineInstance> pieces;
  // The pole is 9 high and centred on its middle, so 4.5 stands its foot on the ground.
  pieces.push_back({pole, 0, Matrix4x4::TRS({0, 4.5f, 0}, Quaternion::identity(), Vector3::one()), iron});
  pieces.push_back({box, 0, Matrix4x4::TRS({0, 9.1f, 0.6f}, Quaternion::identity(), {0.5f, 0.2f, 1.6f}), iron});
  pieces.push_back({box, 0, Matrix4x4::TRS({0, 8.9f, 1.1f}, Quaternion::identity(), {0.4f, 0.15f, 0.5f}), lit});
  CombinedMesh model = CombineMeshes(pieces);
  model.mesh->name = "YardLamp";
  model.mesh->RecalculateBounds();
  GameObject* lamp = Drawn(world, "YardLamp" + std::to_string(index), yard, model.mesh, model.materials);
  lamp->transform()->SetPosition({at.x, ground, at.y});
  GameObject* glow = world.CreateGameObject("Light", lamp->transform());
  // The light hangs just below the lamp glass, whose underside is at 8.9 - 0.075 = 8.825, at the
  // same distance out along the arm.
  glow->transform()->SetLocalPosition({0, 8.7f, 1.1f});
  auto* light = glow->AddComponent<Light>();
  light->type = LightType::Point;
  light->range = 30.0f;
  light->intensity = 0.8f;
  light->color = {1.0f, 0.9f, 0.7f, 1};
}

// Expects a value that CheckShuntingYard has accepted.
void BuildShuntingYard(World& world, const nlohmann::json& value) {
  auto* terrain = world.FindObjectOfType<Terrain>();
  // Without a terrain the ground counts as height 0. The point's y is the world's z here too.
  auto ground = [terrain](Vector2 p) { return terrain ? terrain->GetHeight(p.x, p.y) : 0.0f; };
  GameObject* yard = world.CreateGameObject("ShuntingYard");
  auto* sets = yard->AddComponent<ShuntingSetController>();
  int index = 0;
  for (const nlohmann::json& layout : value["layouts"]) {
    // The fallback name uses the number of layouts added so far, so the first unnamed layout at
    // the top of the list is Layout0.
    GameObject* go = world.CreateGameObject(layout.value("name", "Layout" + std::to_string(sets->ShuntingSets.size())),
                                            yard->transform());
    // The index runs on through all layouts, which keeps the car names distinct across the yard:
    // two layouts of three cars give YardCar0 to YardCar5.
    for (const nlohmann::json& car : layout["cars"])
      AddYardCar(world, go->transform(), car["spline"].get<std::string>(), car["distance"].get<float>(),
                 car["set"].get<int>(), index++);
    sets->ShuntingSets.emplace_back(go);
  }
  if (value.contains("tower")) {
    const Vector2 at{value["tower"][0].get<float>(), value["tower"][1].get<float>()};
    BuildTower(world, yard->transform(), at, ground(at));
  }
  if (value.contains("lamps"))
    for (size_t i = 0; i < value["lamps"].size(); ++i) {
      const Vector2 at{value["lamps"][i][0].get<float>(), value["lamps"][i][1].get<float>()};
      BuildLamp(world, yard->transform(), at, ground(at), static_cast<int>(i));
    }
}

// A button's label that follows a state: which way the points lie, whether the coupling is locked.
class StateLabel : public Component {
 public:
  FP_COMPONENT(StateLabel)
  std::function<std::string()> Read;  // the text for the state now
  Handle<Text> Label;
  // Asks for the text at each update, so the label follows the state whoever changes it, and
  // neither controller has to know about the label.
  void Update() override {
    if (Read && Label) Label->text = Read();
  }
};

std::string Localised(const char* key, const char* fallback) { return I18n::HasText(key) ? I18n::Text(key) : fallback; }

// A square button beside the door button, `slot` places further left, with a label that follows.
Button* SideButton(World& world, GameObject& canvas, const char* name, int slot, Color colour,
                   std::function<std::string()> read) {
  GameObject* object = world.CreateGameObject(name, canvas.transform());
  auto* rect = object->AddComponent<RectTransform>();
  rect->SetAnchor({1.0f, 0.0f});
  rect->pivot = {1.0f, 0.0f};
  // Slot 0 gives -474, the very place of the crane button, and slot 1 gives -624. Steps of 150
  // leave 20 between buttons 130 wide.
  rect->anchoredPosition = {-24.0f - 450.0f - 150.0f * static_cast<float>(slot), 24.0f};
  rect->sizeDelta = {130.0f, 110.0f};
  object->AddComponent<ui::Image>()->color = colour;
  auto* button = object->AddComponent<Button>();
  GameObject* labelObject = world.CreateGameObject(std::string(name) + "Label", object->transform());
  labelObject->AddComponent<RectTransform>()->Stretch();
  auto* label = labelObject->AddComponent<Text>();
  label->fontSize = 22.0f;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = Color::white();
  auto* state = object->AddComponent<StateLabel>();
  state->Read = std::move(read);
  state->Label = label;
  return button;
}

// The junction and coupling buttons, where the interface has none yet: the crane button takes
// the junction button's place while the crane works.
void DressYardButtons(World& world, GameObject& /*level*/) {
  GameObject* canvas = world.Find("MyCanvasShared");
  if (!canvas) return;
  // Only a controller that still lacks the button gets one, so a level's own button is left alone.
  if (auto* junction = world.FindObjectOfType<ConnectionController>(); junction && !junction->ToggleTrackButton) {
    Handle<ConnectionController> j = junction;
    Button* button = SideButton(world, *canvas, "ToggleTrackButton", 0, {0.18f, 0.32f, 0.45f, 0.9f}, [j] {
      // The label function can outlive the controller, so the handle is tested first; with the
      // controller gone the text falls back to Straight.
      return j && !j->Straight ? Localised("MobileGUI.Branch", "Branch") : Localised("MobileGUI.Straight", "Straight");
    });
    junction->ToggleTrackButton = button->GetComponent<ui::Image>();
    if (auto* crane = world.FindObjectOfType<RailwayCrane>()) crane->ToggleTrackButton = button->gameObject();
  }
  GameObject* player = world.FindWithTag("Player");
  // The coupling button belongs to the player's own CoupleController, so it does not depend on the
  // level having a junction.
  if (auto* couple = player ? player->GetComponent<CoupleController>() : nullptr; couple && !couple->CoupleButton) {
    Handle<CoupleController> c = couple;
    couple->CoupleButton = SideButton(world, *canvas, "CoupleButton", 1, {0.4f, 0.3f, 0.3f, 0.9f}, [c] {
      return c && !c->CoupleLocked ? Localised("MobileGUI.Unlocked", "Unlocked")
                                   : Localised("MobileGUI.Locked", "Locked");
    });
  }
}

}  // namespace

// Null when the scene has no ShuntingSetController, which is what a level without a yard looks
// like.
nlohmann::json YardState(World& world) {
  auto* sets = world.FindObjectOfType<ShuntingSetController>();
  if (!sets) return nullptr;
  nlohmann::json cars = nlohmann::json::array();
  // An open coupling is written as null, not left out, so each car has the same fields.
  auto nameOf = [](const Handle<FlexibleCarSpacer>& link) {
    return link ? nlohmann::json(link->gameObject()->name) : nlohmann::json(nullptr);
  };
  for (GameObject* car : world.FindGameObjectsWithTag("ShuntingCar")) {
    const auto* follower = car->GetComponent<SplineFollower>();
    const auto* spacer = car->GetComponent<FlexibleCarSpacer>();
    const auto* shunting = car->GetComponent<ShuntingController>();
    // A tagged object that lacks one of the three parts is skipped, since the fields below read
    // from all of them.
    if (!follower || !spacer || !shunting) continue;
    cars.push_back({{"Name", car->name},
                    {"Spline", follower->spline() ? nlohmann::json(follower->spline()->gameObject()->name)
                                                  : nlohmann::json(nullptr)},
                    {"Position", follower->position()},
                    {"World", Position(car->transform()->position())},
                    {"Speed", follower->speed()},
                    {"FrontCoupledToTrain", shunting->FrontCoupledToTrain},
                    {"BackCoupledToTrain", shunting->BackCoupledToTrain},
                    {"FrontCoupledTo", nameOf(spacer->FrontCoupledTo)},
                    {"BackCoupledTo", nameOf(spacer->BackCoupledTo)},
                    {"FrontCoupled", spacer->FrontCoupled},
                    {"BackCoupled", spacer->BackCoupled}});
  }
  // An empty list is tested before indexing; otherwise randomIndex has to be a valid index into
  // ShuntingSets.
  const GameObject* chosen =
      sets->ShuntingSets.empty() ? nullptr : sets->ShuntingSets[static_cast<size_t>(sets->randomIndex)].get();
  auto* junction = world.FindObjectOfType<ConnectionController>();
  return {{"Layout", sets->randomIndex},
          {"LayoutName", chosen ? nlohmann::json(chosen->name) : nlohmann::json(nullptr)},
          {"Layouts", sets->ShuntingSets.size()},
          {"Straight", junction ? nlohmann::json(junction->Straight) : nlohmann::json(nullptr)},
          {"Cars", cars}};
}

// A level's yard is described in data/yards/<level>.json beside its level file: the prepared
// layouts of loose cars, the control tower and the lamps. A bad file is reported and the level
// goes on without its yard.
void DressShuntingYard(World& world, GameObject& level) {
  const LevelInfo* info = level.GetComponent<LevelInfo>();
  // A level without data, or below without a yard file, is an ordinary case and ends without a
  // message. Only a file that exists and cannot be used is logged.
  if (!info || !info->Data) return;
  const std::filesystem::path file = Paths::AssetDir() / "yards" / (info->Data->Name + ".json");
  // With an error code the existence test does not throw; a failed test counts as no file.
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) return;
  const std::string where = file.filename().string();
  std::string problem;
  const std::optional<std::string> text = ReadDataFile(file, kMostDataFileBytes, "yard file", problem);
  if (!text) {
    Log::Error(where + ": " + problem + "; the yard is left out");
    return;
  }
  // The last argument turns exceptions off, so broken JSON comes back as a discarded value, tested
  // next.
  nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
  if (value.is_discarded()) {
    Log::Error(where + ": not valid JSON; the yard is left out");
    return;
  }
  // The whole file is checked before the first object is made, so a bad entry leaves out the
  // entire yard and not just one car.
  if (std::string error = CheckShuntingYard(value, *info->Data); !error.empty()) {
    Log::Error(where + ": " + error + "; the yard is left out");
    return;
  }
  BuildShuntingYard(world, value);
}

void InstallYard() {
  AddLevelDressing({"ShuntingYard", DressShuntingYard, -5});
  // 45 puts the buttons after the crane's dressing at 40, while the yard itself, at -5, comes
  // before both.
  AddLevelDressing({"YardButtons", DressYardButtons, 45});
  RegisterStateSection("yard", YardState);
}

}  // namespace fp::content
