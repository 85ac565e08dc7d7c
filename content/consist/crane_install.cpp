/*
 * Builds the railway crane while a level is being dressed and reports it to the state dump.
 * InstallCrane registers DressCrane, which finds the player's train, takes the first entry of its
 * crane car set and hangs the parts on two cars: jib, hook and cable on the first, the place for
 * crates on the second. A RailwayCrane component then receives these parts together with the crate
 * template and the buttons, and CraneState later reads its state back from that component. Heights
 * and offsets are worked out from the shared constants at the top, so the hook, the cable and the
 * crates stay lined up when one of them changes.
 */
#include "content/consist/crane_install.h"

#include "content/levels/level_features.h"
#include "content/train/train_looks.h"
#include "game/consist/railway_crane.h"
#include "game/track/connection_controller.h"
#include "game/train/train_controller.h"
#include "platform/core/state_sections.h"
#include "platform/i18n/i18n.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace fp::content {

namespace {

// The jib turns on the cab roof and reaches back over the flat car behind.
constexpr Vector3 kPivot{0.0f, 4.0f, -3.4f};
constexpr float kJibReach = 8.6f;  // pivot to hook, along the ground
constexpr float kJibRise = 2.6f;   // the jib's tip above the pivot
constexpr float kDeckTop = 1.45f;  // the flat car's deck above the rail
constexpr float kCrateSize = 1.2f;
constexpr float kHookAboveCrate = 0.35f;  // a crate let go over the car drops this far
constexpr float kCrateMass = 800.0f;
const Color kJibYellow{0.92f, 0.72f, 0.08f, 1};
const Color kSteel{0.22f, 0.22f, 0.24f, 1};
const Color kWood{0.62f, 0.45f, 0.25f, 1};

std::shared_ptr<Material> Lit(Color c, const char* name) {
  auto m = std::make_shared<Material>(c);
  m->name = name;
  return m;
}

GameObject* Drawn(World& world, const char* name, Transform* parent, const CombinedMesh& model) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->AddComponent<MeshFilter>()->mesh = model.mesh;
  go->AddComponent<MeshRenderer>()->materials = model.materials;
  return go;
}

CombinedMesh Merge(const std::vector<CombineInstance>& pieces, const char* name) {
  CombinedMesh m = CombineMeshes(pieces);
  m.mesh->name = name;
  m.mesh->RecalculateBounds();
  return m;
}

// A boom of two chords and cross braces from the pivot back to the tip, on a turntable.
CombinedMesh JibModel() {
  // The shapes are one unit in size and made once; each piece stretches them with its matrix, so a
  // scale below reads directly as a size. The drum at scale 1.6, 0.3, 1.6 is 1.6 across and 0.3
  // high.
  static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  static const std::shared_ptr<Mesh> drum = Primitives::Cylinder(0.5f, 1.0f, 16);
  auto yellow = Lit(kJibYellow, "Jib"), steel = Lit(kSteel, "JibSteel");
  std::vector<CombineInstance> pieces;
  const Vector3 tip{0, kJibRise, -kJibReach};
  // The boxes are stretched along z, and this rotation turns z onto the line from pivot to tip.
  // The length is the slope, not the reach: the root of 8.6² + 2.6² is about 8.98.
  const Quaternion along = Quaternion::LookRotation(tip.normalized(), Vector3::up());
  const float length = tip.magnitude();
  for (float side : {-0.3f, 0.3f})
    pieces.push_back({box, 0, Matrix4x4::TRS(tip * 0.5f + Vector3{side, 0, 0}, along, {0.12f, 0.3f, length}), yellow});
  // Seven braces at the inner eighths of the boom; 0 and 8 are left out because the turntable and
  // the tip block stand there.
  for (int i = 1; i < 8; ++i) {
    const Vector3 at = tip * (static_cast<float>(i) / 8.0f);
    pieces.push_back({box, 0, Matrix4x4::TRS(at, along, {0.7f, 0.08f, 0.08f}), yellow});
  }
  pieces.push_back({drum, 0, Matrix4x4::TRS({0, 0.05f, 0}, Quaternion::identity(), {1.6f, 0.3f, 1.6f}), steel});
  pieces.push_back({box, 0, Matrix4x4::TRS(tip, Quaternion::identity(), {0.5f, 0.35f, 0.5f}), steel});
  return Merge(pieces, "CraneJib");
}

// The cable from the jib's tip down to the hook block.
CombinedMesh CableModel(float drop) {
  static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  auto steel = Lit(kSteel, "Cable");
  std::vector<CombineInstance> pieces;
  // The origin is at the hook end and the cable grows upwards, so its centre lies at half the
  // drop. Whoever places the model puts it at the hook's position.
  pieces.push_back({box, 0, Matrix4x4::TRS({0, drop * 0.5f, 0}, Quaternion::identity(), {0.05f, drop, 0.05f}), steel});
  pieces.push_back({box, 0, Matrix4x4::TRS({0, 0.15f, 0}, Quaternion::identity(), {0.35f, 0.3f, 0.25f}), steel});
  return Merge(pieces, "CraneHook");
}

CombinedMesh CrateModel() {
  static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  auto wood = Lit(kWood, "Crate"), dark = Lit({0.4f, 0.28f, 0.15f, 1}, "CrateBands");
  std::vector<CombineInstance> pieces;
  pieces.push_back({box, 0, Matrix4x4::TRS({}, Quaternion::identity(), Vector3::one() * kCrateSize), wood});
  // The bands are 0.04 wider than the crate and so stand 0.02 proud on each side; at equal size
  // their faces would coincide with the wood and flicker.
  for (float y : {-0.45f, 0.45f})
    pieces.push_back(
        {box, 0, Matrix4x4::TRS({0, y, 0}, Quaternion::identity(), {kCrateSize + 0.04f, 0.12f, kCrateSize + 0.04f}),
         dark});
  pieces.push_back(
      {box, 0, Matrix4x4::TRS({}, Quaternion::identity(), {0.12f, kCrateSize + 0.04f, kCrateSize + 0.04f}), dark});
  return Merge(pieces, "Crate");
}

void MakeCraneButton(World& world, RailwayCrane& crane) {
  // Without the shared canvas the crane simply has no button, which is why CraneState tests
  // CraneButton before asking whether it is shown.
  GameObject* canvas = world.Find("MyCanvasShared");
  if (!canvas) return;
  GameObject* object = world.CreateGameObject("CraneButton", canvas->transform());
  auto* rect = object->AddComponent<RectTransform>();
  rect->SetAnchor({1.0f, 0.0f});
  rect->pivot = {1.0f, 0.0f};
  // Beside the door button, where the junction button stands in levels that have one.
  rect->anchoredPosition = {-24.0f - 450.0f, 24.0f};
  rect->sizeDelta = {130.0f, 110.0f};
  object->AddComponent<ui::Image>()->color = {0.55f, 0.42f, 0.08f, 0.9f};
  auto* button = object->AddComponent<Button>();
  // The click holds a handle, not a bare pointer, so that a click after the crane is gone does
  // nothing.
  Handle<RailwayCrane> target = &crane;
  button->onClick.Add(
      [target] {
        if (target) target->RotateCrane();
      },
      &crane);
  GameObject* labelObject = world.CreateGameObject("CraneButtonLabel", object->transform());
  labelObject->AddComponent<RectTransform>()->Stretch();
  auto* label = labelObject->AddComponent<Text>();
  label->text = I18n::HasText("MobileGUI.Crane") ? I18n::Text("MobileGUI.Crane") : "Crane";
  label->fontSize = 26.0f;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = Color::white();
  // The button starts hidden, and the crane gets the object itself so that it can be switched on
  // later.
  object->SetActive(false);
  crane.CraneButton = object;
}

void DressCrane(World& world, GameObject& /*level*/) {
  GameObject* player = world.FindWithTag("Player");
  auto* train = player ? player->GetComponent<TrainController>() : nullptr;
  if (!train) return;
  const int craneSet = train::FirstCarSet(&train::CarSetTraits::crane);
  if (craneSet < 0) return;
  const auto& entries = train->CarSets[static_cast<size_t>(craneSet)];
  if (entries.empty() || !entries.front()) return;
  // Other children of the set are passed over by tag, so index 0 is the crane car and index 1 the
  // flat car only as long as the cars are in order, front first.
  std::vector<GameObject*> cars;
  for (Transform* child : entries.front()->transform()->children())
    if (child->gameObject()->CompareTag("Cars")) cars.push_back(child->gameObject());
  // Both cars are needed, one for the jib and one for the crates. Every check that can give up
  // comes before the first object is created, so no half-built crane is left behind.
  if (cars.size() < 2) return;

  GameObject* jib = Drawn(world, "CraneJib", cars[0]->transform(), JibModel());
  jib->transform()->SetLocalPosition(kPivot);
  // Height above the rail of the hook: 1.45 deck + 0.6 half crate + 0.35 drop = 2.4. The hook is a
  // child of the jib, so the pivot's height is taken off again below: 2.4 - 4.0 = -1.6.
  const float hookY = kDeckTop + kCrateSize * 0.5f + kHookAboveCrate;
  GameObject* hook = world.CreateGameObject("CraneHook", jib->transform());
  hook->transform()->SetLocalPosition({0, hookY - kPivot.y, -kJibReach});
  // The cable hangs from the jib, not the hook: whatever hangs on the hook is let go with it.
  GameObject* cable = Drawn(world, "CraneCable", jib->transform(), CableModel(kPivot.y + kJibRise - hookY));
  // The cable is 4.0 + 2.6 - 2.4 = 4.2 long and starts at the hook's -1.6, so its upper end meets
  // the jib's tip at 2.6.
  cable->transform()->SetLocalPosition(hook->transform()->localPosition());

  // The crates stand on the flat car right under the hook at the inner end of the swing.
  GameObject* container = world.CreateGameObject("CraneContainer", cars[1]->transform());
  // Distance between the two cars along the set. Cars that have not been spaced out yet stand
  // together and give a gap near 0; 15 is then assumed.
  const float gap = cars[0]->transform()->localPosition().z - cars[1]->transform()->localPosition().z;
  const float spacing = gap > 1.0f ? gap : 15.0f;
  // The hook hangs 3.4 + 8.6 = 12 behind the crane car's centre. Seen from the flat car that is
  // the spacing minus 12, so with 15 the crates stand 3 ahead of its centre.
  container->transform()->SetLocalPosition({0, kDeckTop + kCrateSize * 0.5f, spacing + kPivot.z - kJibReach});

  // The component's object has no parent, so it does not go inactive with the car set, as the jib,
  // hook and container do under their cars.
  GameObject* holder = world.CreateGameObject("RailwayCrane");
  auto* crane = holder->AddComponent<RailwayCrane>();
  crane->Engine = train;
  crane->crane = jib;
  crane->craneHook = hook;
  crane->craneContainer = container;
  crane->cargoTemplate = CrateTemplate();
  // The crane button takes the junction button's place on every level that has one; the yard
  // makes a stand-in later where the driving interface has none.
  if (const auto* junction = world.FindObjectOfType<ConnectionController>()) {
    // Each button is optional; one that is absent leaves the crane's field unset.
    if (junction->ToggleTrackButton) crane->ToggleTrackButton = junction->ToggleTrackButton->gameObject();
    if (junction->TrackBackButton) crane->ToggleTrackButtonBack = junction->TrackBackButton->gameObject();
  }
  MakeCraneButton(world, *crane);
}

nlohmann::json Position(Vector3 p) { return {p.x, p.y, p.z}; }

}  // namespace

Template CrateTemplate() {
  return [](World& world) {
    // The model is built when the first crate is made and shared by all later ones; each crate has
    // its own object, collider and body.
    static const CombinedMesh model = CrateModel();
    GameObject* crate = Drawn(world, "Crate", nullptr, model);
    crate->SetTag("trainCargo");
    // The collider matches the plain box and leaves out the 0.02 by which the bands stand proud.
    crate->AddComponent<BoxCollider>()->size = Vector3::one() * kCrateSize;
    crate->AddComponent<Rigidbody>()->mass = kCrateMass;
    return crate;
  };
}

nlohmann::json CraneState(World& world) {
  auto* crane = world.FindObjectOfType<RailwayCrane>();
  if (!crane) return nullptr;
  nlohmann::json crates = nlohmann::json::array();
  for (GameObject* crate : world.FindGameObjectsWithTag("trainCargo")) {
    const Transform* parent = crate->transform()->parent();
    const auto* body = crate->GetComponent<Rigidbody>();
    // Hooked needs both sides to agree: the crane names this crate as its cargo, and the crate's
    // parent is the hook. Fixed looks at the parent alone.
    crates.push_back({{"Position", Position(crate->transform()->position())},
                      {"Hooked", crane->cargo.get() == crate && parent && crane->craneHook &&
                                     parent == crane->craneHook->transform()},
                      {"Fixed", crane->craneContainer && parent == crane->craneContainer->transform()},
                      {"Kinematic", body && body->isKinematic}});
  }
  return {{"rot", crane->rot},
          {"craneRotateOut", crane->craneRotateOut},
          {"Load", crane->Load},
          {"Pause", crane->Pause},
          {"CrateCount", crane->CrateCount},
          {"CraneButtonShown", crane->CraneButton && crane->CraneButton->activeInHierarchy()},
          {"Crates", crates},
          {"Score", TrainController::Score}};
}

void InstallCrane() {
  // The order number must stay below that of the yard buttons (45), which look for a finished
  // RailwayCrane to hand it their junction button.
  AddLevelDressing({"Crane", DressCrane, 40});
  RegisterStateSection("crane", CraneState);
}

}  // namespace fp::content
