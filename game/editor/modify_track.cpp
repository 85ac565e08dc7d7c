#include "game/editor/modify_track.h"

#include <algorithm>
#include <unordered_map>

#include "game/editor/custom_environment.h"
#include "game/menu/key_bindings.h"
#include "game/scenery/small_behaviours.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/math.h"
#include "platform/render/render_settings.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/render/effects.h"

namespace fp {

namespace {

// A control point this close to its marker has already followed it.
constexpr float kFollowed = 0.0005f;

CustomEnvironment* FindEditorComponent() {
  GameObject* holder = GameObject::FindWithTag("CustomEnvironment");
  return holder ? holder->GetComponent<CustomEnvironment>() : nullptr;
}

void SetOutline(GameObject* object, bool on) {
  if (!object) return;
  if (auto* outline = object->GetComponent<Outline>()) outline->SetEnabled(on);
}

bool PointerInPlacementArea() { return CustomEnvironment::InPlacementArea(Input::mousePosition().x); }

}  // namespace

EditorFollowCamera* FindEditorCamera() {
  for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera"))
    if (auto* rig = go->GetComponent<EditorFollowCamera>()) return rig;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The follow camera

void EditorFollowCamera::Zoom(float steps) { Distance = Mathf::Clamp(Distance - steps * 20.0f, kNearest, kFarthest); }

void EditorFollowCamera::OnGUI() {
  // The terrain painter has buttons of its own at that edge.
  if (!editor_) editor_ = world().FindObjectOfType<CustomEnvironment>();
  if (const CustomEnvironment* editor = editor_.get(); editor && editor->EditTerrain) return;
  // In the free band at the right edge, between the counter and the Menu button, as wide as a
  // fingertip (a tenth and a bit of the screen's height, like the buttons).
  const float width =
      kSliderWidth * static_cast<float>(Screen::height) / static_cast<float>(std::max(1, Screen::width));
  MyGUIHelper::VerticalSlider(Distance, 1.0f - width - 0.005f, 0.28f, width, 0.5f, kNearest, kFarthest);
}

void EditorFollowCamera::CheckBoundries() {
  Focus.x = Mathf::Clamp(Focus.x, MinX, MaxX);
  Focus.z = Mathf::Clamp(Focus.z, MinZ, MaxZ);
}

void EditorFollowCamera::Apply() {
  CheckBoundries();
  Vector3 at = Focus + Vector3{0, 0.4f, -0.917f} * Distance;
  if (const Terrain* ground = Ground.get())
    at.y = std::max(at.y, ground->SampleHeight(at) + (TrackModifier ? kTrackHeightFloor : kHeightFloor));
  transform()->SetPosition(at);
  transform()->LookAt(Focus);
}

void EditorFollowCamera::LateUpdate() {
  const float dt = Time::deltaTime();
  const float step = 40.0f * dt * (Distance / 70.0f);
  Vector3 move{};
  if (bindings::KeyHeld(bindings::Named("EditorLeft"))) move.x -= step;
  if (bindings::KeyHeld(bindings::Named("EditorRight"))) move.x += step;
  if (bindings::KeyHeld(bindings::Named("EditorUp"))) move.z += step;
  if (bindings::KeyHeld(bindings::Named("EditorDown"))) move.z -= step;
  Focus += move;
  Zoom(Input::GetAxis("Mouse ScrollWheel"));
  // The held item stays in view: once it is carried more than about a third of the view's distance away from the
  // focus, the view drifts after it (the further, the faster), so carrying something to the edge
  // of the screen pans the ground under it.
  if (GameObject* held = target.get()) {
    Vector3 offset = held->transform()->position() - Focus;
    offset.y = 0.0f;
    const float free = Distance * 0.35f, far = offset.magnitude();
    if (far > free) Focus += offset * ((far - free) / far) * std::min(1.0f, 1.5f * dt);
  }
  Apply();
}

// ---------------------------------------------------------------------------------------------
// Taking things up

void EditorGrip::FindEditor() {
  if (!CustomEnvironmentController) CustomEnvironmentController = FindEditorComponent();
  if (!FollowCameraController) FollowCameraController = FindEditorCamera();
}

bool EditorGrip::TakeUp(bool trackMarker) {
  FindEditor();
  CustomEnvironment* editor = CustomEnvironmentController.get();
  // Only while editing, for placed objects too: in play mode a carried object would be left
  // hanging where the press found it.
  if (!editor || !editor->EditMode || !PointerInPlacementArea()) return false;
  SetOutline(gameObject(), true);
  // Still held from a release outside the placement area: it keeps what it saved at its press.
  if (editor->CurrentItem.get() == gameObject() && PreviousItemID >= 0) return true;
  // A new catalogue item or blank target in hand goes; something carried is put down.
  editor->DropHeldItem();
  editor->CurrentItem = gameObject();
  if (EditorFollowCamera* camera = FollowCameraController.get()) {
    camera->target = gameObject();
    camera->TrackModifier = trackMarker;
  }
  PreviousItemID = editor->ItemID;
  return true;
}

bool EditorGrip::LetGo(bool trackMarker) {
  FindEditor();
  CustomEnvironment* editor = CustomEnvironmentController.get();
  if (!editor || (trackMarker && !editor->EditMode) || !PointerInPlacementArea()) return false;
  SetOutline(gameObject(), false);
  if (PreviousItemID < 0) return false;
  editor->CurrentItem = Handle<GameObject>();
  editor->ItemID = PreviousItemID;
  if (EditorFollowCamera* camera = FollowCameraController.get()) {
    camera->target = Handle<GameObject>();
    camera->TrackModifier = false;
  }
  PreviousItemID = -1;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Markers

void MoveTrackSegment::Update() {
  FindEditor();
  const CustomEnvironment* editor = CustomEnvironmentController.get();
  if (!editor) return;
  // In play mode a marker is neither seen nor in the way of a press or a ray.
  if (MeshRenderer* mesh = MyMeshRenderer.get(); mesh && mesh->enabled() != editor->EditMode) {
    mesh->SetEnabled(editor->EditMode);
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) c->SetEnabled(editor->EditMode);
  }
  if (!editor->EditMode) return;
  ControlPoint* point = MySplineSegment.get();
  if (!point || !point->spline()) return;
  // Only a marker that moved reshapes the line: every reshaping rebuilds the track around it.
  const Vector3 at = transform()->position();
  if ((point->position() - at).sqrMagnitude() > kFollowed * kFollowed)
    point->spline()->SetControlPointWorldPosition(*point, at);
}

void MoveTrackSegment::OnPointerDown() { TakeUp(true); }

void MoveTrackSegment::OnPointerUp() { LetGo(true); }

std::string ModifyTrack::Key(std::string_view what, int n, int track) { return CustomEnvironment::Key(what, n, track); }

int ModifyTrack::Track() const {
  const CustomEnvironment* editor = CustomEnvironmentController.get();
  return editor ? editor->TrackIndex : 0;
}

void ModifyTrack::Start() {
  if (Splines.empty() || !Splines.front()) return;
  StartCoroutine(WaitForSpline());
}

Routine ModifyTrack::WaitForSpline() {
  // The editor chooses its track at its start; the spline may still be filling.
  while (Splines.front() && !Splines.front()->initialized()) co_await NextFrame();
  if (Splines.front()) InitPosAndRot();
}

GameObject* ModifyTrack::MakeMarker(ControlPoint& point, Vector3 at) {
  GameObject* marker = MoverTemplate ? world().Instantiate(MoverTemplate, transform()) : nullptr;
  if (!marker) return nullptr;
  marker->name = point.name;
  marker->transform()->SetPosition(at);
  auto* mover = marker->GetComponent<MoveTrackSegment>();
  if (!mover) mover = marker->AddComponent<MoveTrackSegment>();
  mover->MySplineSegment = &point;
  if (!mover->MyMeshRenderer) mover->MyMeshRenderer = marker->GetComponentInChildren<MeshRenderer>();
  SetOutline(marker, false);
  Markers.emplace_back(marker);
  return marker;
}

void ModifyTrack::InitPosAndRot() {
  Markers.clear();
  if (!CustomEnvironmentController) CustomEnvironmentController = FindEditorComponent();
  if (Prefs::HasKey(Key("TrackMarkerCount", -1, Track())) && LoadEnvironment()) return;
  for (const Handle<GameObject>& m : Markers)
    if (m) world().Destroy(m.get());
  Markers.clear();
  for (const Handle<Spline>& handle : Splines) {
    Spline* spline = handle.get();
    if (!spline) continue;
    for (ControlPoint* point : spline->controlPoints()) {
      // A junction's points lie at one place: the main line's marker moves them all.
      const Connection* junction = point->connection();
      if (junction && !junction->controlPoints().empty() && spline->splineName() != "MainSpline") continue;
      MakeMarker(*point, point->position());
    }
  }
}

bool ModifyTrack::LoadEnvironment() {
  const int T = Track();
  if (!Prefs::HasKey(Key("TrackMarkerCount", -1, T))) return !Markers.empty();
  // The points by spline and name, so that each stored marker finds its own in one look-up.
  std::unordered_map<std::string, std::vector<ControlPoint*>> pointsNamed;
  for (const Handle<Spline>& handle : Splines)
    if (Spline* spline = handle.get())
      for (ControlPoint* point : spline->controlPoints())
        pointsNamed[spline->splineName() + '\n' + point->name].push_back(point);
  // The count only bounds the entries looked for; the walk goes over the ones there are.
  const int count = Prefs::GetInt(Key("TrackMarkerCount", -1, T));
  for (int n : CustomEnvironment::StoredEntries("TrackMarkerPosition", T)) {
    if (n >= count) break;
    const std::string positionKey = Key("TrackMarkerPosition", n, T);
    const Vector3 at = Prefs::GetVector3(positionKey);
    const auto points = pointsNamed.find(Prefs::GetString(Key("TrackMarkerSplineName", n, T)) + '\n' +
                                         Prefs::GetString(Key("TrackMarkerSegmentName", n, T)));
    if (points == pointsNamed.end()) continue;
    // A point dragged out of the world would lay a track of its distance; it stays where the
    // track has it.
    if (!InWorld(at)) {
      Log::Warning("ModifyTrack left out " + positionKey + ": " + Prefs::GetString(positionKey) + " " +
                   OutsideTheWorld());
      continue;
    }
    for (ControlPoint* point : points->second) MakeMarker(*point, at);
  }
  return !Markers.empty();
}

void ModifyTrack::SaveEnvironment() {
  const int T = Track();
  int n = 0;
  for (const Handle<GameObject>& handle : Markers) {
    const GameObject* marker = handle.get();
    if (!marker) continue;
    const MoveTrackSegment* mover = marker->GetComponent<MoveTrackSegment>();
    const ControlPoint* point = mover ? mover->MySplineSegment.get() : nullptr;
    Prefs::SetVector3(Key("TrackMarkerPosition", n, T), marker->transform()->position());
    Prefs::SetString(Key("TrackMarkerSplineName", n, T),
                     point && point->spline() ? point->spline()->splineName() : std::string());
    Prefs::SetString(Key("TrackMarkerSegmentName", n, T), point ? point->name : std::string());
    ++n;
  }
  Prefs::SetInt(Key("TrackMarkerCount", -1, T), n);
}

void ModifyTrack::DeleteStoredMarkers() {
  PrefStore& store = Prefs::Current();
  int i = 0, t = 0;
  for (const PrefEntry& e : store.Entries())
    for (const char* what : kMarkerEntryKeys)
      if (CustomEnvironment::ParseKey(e.Key, what, i, t)) store.DeleteKey(e.Key);
}

// ---------------------------------------------------------------------------------------------
// Placed objects

void ModifyItem::Start() { FindEditor(); }

void ModifyItem::Update() {
  if (!CustomEnvironmentController) FindEditor();
  const CustomEnvironment* editor = CustomEnvironmentController.get();
  if (!editor || editor->ItemID == ItemID) return;
  SetOutline(gameObject(), false);
  PreviousItemID = -1;
}

void ModifyItem::OnPointerDown() {
  if (!TakeUp(false)) return;
  // The editor's preview shows the kind of what is carried.
  CustomEnvironmentController->ItemID = ItemID;
}

void ModifyItem::OnPointerUp() {
  if (LetGo(false)) CustomEnvironmentController->ItemMoved(gameObject());
}

}  // namespace fp
