/*
 * Runs the track editor: an item from the catalogue is carried under the pointer, put on the
 * ground, remembered, and stored per track in Prefs, and the scene switches between editing and
 * driving. In Update a press makes the held item, later frames move it to the ground point and the
 * release places it. CurrentItem is the object in hand for all of these steps. PlacedObjectsIndex,
 * PlacedObjectsPosition, PlacedObjectsRotate and placedObjects_ describe the same object at the
 * same index, so they must grow and shrink together. Start enters edit mode before loading the
 * track, and leaving edit mode saves first and then switches to play.
 */
#include "game/editor/custom_environment.h"

#include <algorithm>
#include <cmath>

#include "game/editor/modify_track.h"
#include "game/editor/placed_batches.h"
#include "game/editor/terrain_painter.h"
#include "game/menu/key_bindings.h"
#include "game/menu/scene_loading.h"
#include "game/progress/achievement_status.h"
#include "game/scenery/culling.h"
#include "game/train/line_traits.h"
#include "game/train/train_controller.h"
#include "game/ui/camera_selection.h"
#include "game/ui/gui_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/render/effects.h"
#include "platform/core/log.h"
#include "platform/core/state_sections.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"
#include "platform/spline/spline_follower.h"
#include "platform/ui/ui_system.h"

namespace fp {

namespace {

// PushUndo and UndoPlacement index UndoStack from 0 to 9, so the array needs at least this many
// slots.
constexpr int kUndoSlots = 10;
constexpr float kReach = 1200.0f;   // ray casts for the ground point
constexpr int kCounterLimit = 100;  // the counter turns red above this
// SaveEnvironment treats a position nearer to startingPosition than this as not moved, which
// spares it an exact float comparison.
constexpr float kSamePoint = 0.00001f;

// The catalogue's names stay the entries' identities (the state dump reports them); the player
// reads them in the chosen language.
std::string ItemShownName(const std::string& name) {
  // Spaces are left out of the key: "Pine Tree" is looked up as "Editor.Item.PineTree". Two names
  // that differ only in spaces would share one text.
  std::string key = "Editor.Item.";
  for (char c : name)
    if (c != ' ') key += c;
  return I18n::Text(key);
}

// Entries that come back turned about Z rather than the vertical axis when loaded.
constexpr bool TurnsOnZWhenLoaded(int index) { return index == 0 || index == 9 || index == 34; }

// Handles whose object is gone are skipped, so the lists may hold stale entries.
void SetAllActive(const std::vector<Handle<GameObject>>& objects, bool active) {
  for (const auto& o : objects)
    if (o) o->SetActive(active);
}

// Gives null for a track outside 0..2, and the callers then set no flag. Track 2 answers the third
// pointer.
bool* TrackFlag(bool* const (&flags)[3], int track) { return track >= 0 && track < 3 ? flags[track] : nullptr; }

// A pointer that moved less than this between the right button's press and release clicked.
constexpr float kClickSlop = 6.0f;
// How far to the train's side the editor's view looks when editing starts.
constexpr float kBesideTheLine = 22.0f;

// Something already in the scene that is being carried (a placed object or a track marker),
// as against a new catalogue item or a blank target.
bool Carried(const GameObject* object) {
  // A track marker counts as carried at once. Another object counts only while its ModifyItem is
  // enabled, which Settle sees to when the object is placed or loaded. DropHeldItem relies on this
  // answer to decide between keeping the object and destroying it.
  if (!object) return false;
  if (object->GetComponent<MoveTrackSegment>()) return true;
  const ModifyItem* item = object->GetComponent<ModifyItem>();
  return item && item->enabled();
}

// Null stands both for no camera and for a camera without the component, so callers need a single
// test.
EditorFollowCamera* RigOf(const Handle<Camera>& camera) {
  return camera ? camera->GetComponent<EditorFollowCamera>() : nullptr;
}

// A placed object stops being a held one: no rim, and a press picks it up again.
void Settle(GameObject* object, int catalogueIndex) {
  if (auto* outline = object->GetComponent<Outline>()) outline->SetEnabled(false);
  if (auto* item = object->GetComponent<ModifyItem>()) {
    // The object keeps its own catalogue index, because the editor's ItemID moves on as the player
    // leafs through the items.
    item->ItemID = catalogueIndex;
    item->SetEnabled(true);
  }
}

}  // namespace

// Key("PlacedObjectsIndex", 7, 1) gives "PlacedObjectsIndex7-1"; a negative i leaves the number
// out, so Key("TerrainID", -1, 1) gives "TerrainID-1". Saved tracks are found by these names, so a
// change of the format loses them, and ParseKey has to change with it.
std::string CustomEnvironment::Key(std::string_view what, int i, int track) {
  std::string key(what);
  if (i >= 0) key += std::to_string(i);
  return key + "-" + std::to_string(track);
}

// The reverse of Key for numbered entries; a key without a number before the dash is refused. The
// outputs count only when it returns true, since i may already be written when the track part
// fails.
bool CustomEnvironment::ParseKey(std::string_view key, std::string_view what, int& i, int& track) {
  if (!key.starts_with(what)) return false;
  key.remove_prefix(what.size());
  // A number as std::to_string writes it: digits, no leading zero, small enough for an int.
  auto number = [](std::string_view digits, int& out) {
    // Nine digits reach 999999999, which still fits an int, so the sum below cannot overflow. "07"
    // is refused because Key never writes it and it would pass for entry 7.
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits.front() == '0')) return false;
    out = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    return true;
  };
  const size_t dash = key.find('-');
  // The first dash splits the rest: "12-0" gives i 12 and track 0. A second dash would land in the
  // track part and fail there as a non-digit.
  return dash != std::string_view::npos && number(key.substr(0, dash), i) && number(key.substr(dash + 1), track);
}

// Returns a list of its own, so SaveEnvironment can delete the keys while it walks the result.
std::vector<int> CustomEnvironment::StoredEntries(std::string_view what, int track) {
  std::vector<int> entries;
  int i = 0, t = 0;
  for (const PrefEntry& e : Prefs::Current().Entries())
    if (ParseKey(e.Key, what, i, t) && t == track) entries.push_back(i);
  // Ascending by number, which LoadEnvironment needs: it stops at the first entry that reaches the
  // stored count.
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Accepts the band from one tenth to nine tenths of the screen's width, both ends included: x from
// 100 to 900 on a screen 1000 wide.
bool CustomEnvironment::InPlacementArea(float x) {
  const float w = static_cast<float>(Screen::width);
  return x >= 0.1f * w && x <= 0.1f * w + 0.9f * w && x <= 0.9f * w;
}

// ---------------------------------------------------------------------------------------------
// Start and the frame

void CustomEnvironment::Start() {
  // The way out is this scene's own key, as the player bound it, not the loader's Escape.
  if (AdControllerScene* loader = AdControllerScene::Instance()) loader->SceneLeavesByItsOwnKeys = true;
  if (CustomEnvironmentObject) CustomEnvironmentObject->SetActive(true);
  Target_x = Target_y = Target_z = 0;
  RotationOn = false;
  groundTextureIndex = 0;
  SetAllActive(CanvasTerrainEdit, false);
  HideDeleteQuestion();
  // This shows the ground texture of index 0 for the moment; LoadEnvironment puts the track's
  // stored one in its place.
  SwitchToEdit();
  if (Prefs::HasKey("TrackRequested")) {
    // A stored value from elsewhere may name no track: its keys would never match the ground shown.
    const int requested = Prefs::GetInt("TrackRequested");
    if (requested >= 0 && requested < TrackCount)
      TrackIndex = requested;
    else
      Log::Warning("CustomEnvironment found TrackRequested " + std::to_string(requested) + " out of 0.." +
                   std::to_string(TrackCount - 1));
  }
  // Has to come after TrackIndex is settled, since every key it reads carries the track's number.
  LoadEnvironment();
}

void CustomEnvironment::Update() {
  const int placed = static_cast<int>(PlacedObjectsIndex.size());
  // (a) driving the first stretch of a custom track in play mode.
  if (TrainController* train = MyTrain.get();
      train && !EditMode && TraitsOfLine(world().scenes().activeSceneName()).Editor) {
    const SplineFollower* follower = train->SplineWalkerNew.get();
    // Standing at the start is not enough: the train must be moving forward and still be within
    // the first 50 units of its spline.
    if (follower && follower->position() < 50.0f && train->CurrentSpeed > 0.0f) {
      // Reached on every frame while the condition holds, so the call is repeated for as long as
      // the train is on that stretch.
      AchievementStatus::EarnAchievements(AchievementId::CustomDriver);
      bool* const driven[3] = {&AchievementStatus::DriveTrack1, &AchievementStatus::DriveTrack2,
                               &AchievementStatus::DriveTrack3};
      if (bool* flag = TrackFlag(driven, TrackIndex)) *flag = true;
      if (AchievementStatus::DriveTrack1 && AchievementStatus::DriveTrack2 && AchievementStatus::DriveTrack3)
        AchievementStatus::EarnAchievements(AchievementId::AllTracksDriven);
    }
  }
  // (b) a well-filled track.
  if (placed > 49) {
    // Earned from 50 objects on, counted from the list, so loaded objects count as well as newly
    // placed ones.
    AchievementStatus::EarnAchievements(AchievementId::Placer);
    bool* const filled[3] = {&AchievementStatus::Track1, &AchievementStatus::Track2, &AchievementStatus::Track3};
    if (bool* flag = TrackFlag(filled, TrackIndex)) *flag = true;
    if (AchievementStatus::Track1 && AchievementStatus::Track2 && AchievementStatus::Track3)
      AchievementStatus::EarnAchievements(AchievementId::AllTracksPlaced);
  }
  // (c), (d) stations and trees the player has put up; the premade tracks' own scenery carries
  // the same tags and would earn both on entry.
  if (PlacedWithTag("StationSpawnTrigger") > 9) AchievementStatus::EarnAchievements(AchievementId::Stations);
  if (PlacedWithTag("Tree") > 19) AchievementStatus::EarnAchievements(AchievementId::Forest);

  // Tested ahead of the edit-only part below, so the key works while driving too.
  if (bindings::KeyDown(bindings::Named("EditorLeave"))) {
    BackToMenu();
    return;
  }

  // The mode switch: the overlay shows one frame before the slow work.
  if (LoadRequested) {
    // The first frame only shows the overlay and moves the stage on; the work waits for the next
    // Update, so that the overlay can be drawn before the frame that stalls.
    if (loadStage_ == 0) {
      if (Loading) Loading->SetActive(true);
      loadStage_ = 1;
    } else {
      // EditMode still names the mode being left. SaveEnvironment ends in SwitchToPlay, and both
      // switches hide the overlay again.
      if (EditMode)
        SaveEnvironment();
      else
        SwitchToEdit();
      LoadRequested = false;
      loadStage_ = 0;
    }
  }

  // From here on everything handles items in edit mode, so painting the terrain, driving or an
  // open question ends the frame.
  if (EditTerrain || !EditMode || (DeleteQuestion && DeleteQuestion->activeSelf())) return;

  // The desktop's shortcuts call the same operations as the buttons: Ctrl+Z undoes, Delete (or
  // Backspace) asks to clear (both as the player has bound them); the wheel zooms the view (EditorFollowCamera), a right click turns.
  const bool control = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
  if (control && bindings::KeyDown(bindings::Named("EditorUndo"))) UndoPlacement();
  if (bindings::KeyDown(bindings::Named("EditorDelete"))) {
    ShowDeleteQuestion();
    return;
  }

  if (CurrentItemPreview && ItemID >= 0 && ItemID < static_cast<int>(ItemNames.size()))
    CurrentItemPreview->text = ItemShownName(ItemNames[static_cast<size_t>(ItemID)]);

  const Vector2 pointer = Input::mousePosition();
  // The left tenth of the screen takes no gesture at all. The right tenth is barred only further
  // down, so a press there still makes an item, which waits at StartingItemPos until the pointer
  // comes into the placement area.
  if (pointer.x < 0.1f * static_cast<float>(Screen::width)) return;
  // A press on a button is the button's: nothing is placed, carried or panned beneath it.
  if (UiSystem::PointerTaken(world())) return;
  BlankTargetGesture(pointer);
  if (Input::GetButtonDown("MouseClick")) {
    // The blank target has to go first: the next line makes a catalogue item only when nothing is
    // held.
    if (HoldingBlankTarget()) DropHeldItem();
    if (!CurrentItem) NewCurrentItem();
  }
  // A release outside the area places nothing and the item stays in hand. The next press finds
  // CurrentItem set and goes on with the same item.
  if (!InPlacementArea(pointer.x) || !CurrentItem) return;

  Vector3 point;
  // With no ground under the pointer the item stays where it last was, and a release there does
  // not place it.
  if (!GroundPoint(pointer, point)) return;
  Target_x = point.x;
  Target_y = point.y;
  Target_z = point.z;

  // The item is moved on every frame but the one of the release, so it is placed where the last
  // move left it.
  if (!Input::GetButtonUp("MouseClick")) {
    const PositionOffset* offset = CurrentItem->GetComponent<PositionOffset>();
    // The offset lifts the item above the point the ray met; without a PositionOffset it sits on
    // the point itself.
    CurrentItem->transform()->SetPosition(point + Vector3{0, offset ? offset->HeightOffset : 0.0f, 0});
    return;
  }
  // A blank target is never placed; something carried is put down by its own release.
  if (HoldingBlankTarget() || Carried(CurrentItem.get())) return;
  PlaceCurrentItem();
}

// Keeps a throwaway object in hand while the right button or two fingers are down. Update moves it
// over the ground like an item while the camera's rig has it as target, and it is let go when the
// gesture ends.
void CustomEnvironment::BlankTargetGesture(Vector2 pointer) {
  if (Input::GetMouseButtonDown(1)) {
    // Update returns before this call for a press on a button or in the left strip, so the flag
    // marks a press that was seen here.
    secondaryDown_ = true;
    secondaryPressedAt_ = pointer;
  }
  if (Input::GetMouseButtonUp(1)) {
    // The target is let go before the click is judged. A pointer that went from (100,100) to
    // (103,104) moved 5, less than kClickSlop, and turns the item; one that ended at (106,108)
    // moved 10 and was a drag.
    if (HoldingBlankTarget()) DropHeldItem();
    // A right click that did not drag turns, as the turn button does.
    if (secondaryDown_ && (pointer - secondaryPressedAt_).magnitude() < kClickSlop) TurnHeldItem();
    secondaryDown_ = false;
    return;
  }
  const bool twoFingers = Input::touchCount() >= 2;
  if ((twoFingers || Input::GetMouseButtonDown(1)) && !HoldingBlankTarget()) {
    // A catalogue item being carried is turned by the right click, not swapped for the target.
    if (!twoFingers && CurrentItem && !Carried(CurrentItem.get())) return;
    if (!EmptyItem) return;
    // Something carried is put down where it is, while a catalogue item, which gets this far only
    // with two fingers, is destroyed.
    DropHeldItem();
    GameObject* blank =
        world().Instantiate(EmptyItem, EnvironmentParentObject ? EnvironmentParentObject->transform() : nullptr);
    if (!blank) return;
    // HoldingBlankTarget knows the target by this tag alone, and the tag is what keeps Update from
    // placing it.
    blank->SetTag("BlankTarget");
    blank->transform()->SetPosition(StartingItemPos);
    CurrentItem = blank;
    if (EditorFollowCamera* rig = RigOf(followCamera)) rig->target = blank;
  } else if (Input::touchCount() == 0 && !Input::GetMouseButton(1) && HoldingBlankTarget()) {
    // Ends the gesture when no release was seen above, as when the fingers are lifted or the right
    // button is let go over a button of the interface.
    DropHeldItem();
  }
}

// Writes an object's new place into the list that SaveEnvironment stores. The object is found by
// identity, and one that is not in the list changes nothing.
void CustomEnvironment::ItemMoved(GameObject* object) {
  for (size_t i = 0; i < placedObjects_.size() && i < PlacedObjectsPosition.size(); ++i)
    if (placedObjects_[i].get() == object) PlacedObjectsPosition[i] = object->transform()->position();
}

bool CustomEnvironment::HoldingBlankTarget() const { return CurrentItem && CurrentItem->CompareTag("BlankTarget"); }

// The turn is applied only when an item is created, so a fresh item is thrown away and made again
// with the flag flipped. With a placed object, a marker or nothing in hand only the flag changes,
// and a carried object is put down.
void CustomEnvironment::TurnHeldItem() {
  GameObject* held = CurrentItem.get();
  const bool fresh = held && !HoldingBlankTarget() && !Carried(held);
  // Read before ChangeRotation, which destroys the fresh item; its successor goes to the same spot
  // instead of StartingItemPos.
  const Vector3 at = fresh ? held->transform()->position() : Vector3{};
  ChangeRotation();
  if (!fresh) return;
  NewCurrentItem();
  if (CurrentItem) CurrentItem->transform()->SetPosition(at);
}

// The tag search finds objects outside the container as well, so only those under
// EnvironmentParentObject are counted. The held item is made under the same container and is left
// out until it is placed. Without a container the answer is 0.
int CustomEnvironment::PlacedWithTag(std::string_view tag) const {
  const GameObject* container = EnvironmentParentObject.get();
  if (!container) return 0;
  int n = 0;
  for (const GameObject* object : GameObject::FindGameObjectsWithTag(std::string(tag)))
    if (object != CurrentItem.get() && object->transform()->IsChildOf(container->transform())) ++n;
  return n;
}

void CustomEnvironment::DropHeldItem() {
  GameObject* held = CurrentItem.get();
  // CurrentItem and the rig's target are cleared before the object may be destroyed, so neither is
  // left on it. This also happens with nothing in hand, which makes the call harmless at any time.
  CurrentItem = Handle<GameObject>();
  if (EditorFollowCamera* rig = RigOf(followCamera)) {
    rig->target = Handle<GameObject>();
    rig->TrackModifier = false;
  }
  if (!held) return;
  // What was never placed has no entry in the lists and is destroyed; a placed object or a marker
  // stays in the scene.
  if (!Carried(held)) {
    world().Destroy(held);
    return;
  }
  if (auto* outline = held->GetComponent<Outline>()) outline->SetEnabled(false);
  // PreviousItemID holds a catalogue choice to return to, with -1 for none. It is handed back once
  // and then reset, so a later drop does not change the choice again.
  if (auto* item = held->GetComponent<ModifyItem>(); item && item->PreviousItemID >= 0) {
    ItemID = item->PreviousItemID;
    item->PreviousItemID = -1;
  }
  if (auto* marker = held->GetComponent<MoveTrackSegment>(); marker && marker->PreviousItemID >= 0) {
    ItemID = marker->PreviousItemID;
    marker->PreviousItemID = -1;
  }
}

// Writes point only when it returns true. Without the editor's camera the main camera casts the
// ray, and with neither there is no ground point.
bool CustomEnvironment::GroundPoint(Vector2 screenPoint, Vector3& point) const {
  const Camera* camera = followCamera ? followCamera.get() : Camera::main();
  if (!camera) return false;
  const Ray ray = camera->ScreenPointToRay(screenPoint);
  for (const RaycastHit& hit : Physics::RaycastAll(ray, kReach)) {
    // The held item itself is in the way of the ray; the ground is what lies beneath it.
    const GameObject* object = hit.gameObject();
    if (object && CurrentItem && object->transform()->IsChildOf(CurrentItem->transform())) continue;
    // Hits with other tags are passed over, so an item can be put on ground that lies behind a
    // tree or a building.
    if (object && (object->CompareTag("Ground") || object->CompareTag("Platform"))) {
      point = hit.point;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Holding and placing

GameObject* CustomEnvironment::Create(int index, Vector3 position, bool turned, bool turnOnZ) {
  // The caller must have checked index against EnvironmentItems, as LoadEnvironment does.
  const Template& tmpl = EnvironmentItems[static_cast<size_t>(index)];
  GameObject* probe =
      tmpl ? world().Instantiate(tmpl, EnvironmentParentObject ? EnvironmentParentObject->transform() : nullptr)
           : nullptr;
  if (!probe) return nullptr;
  probe->transform()->SetPosition(position);
  if (turned) {
    // Multiplied on the right, the quarter turn goes about the object's own axis and is added to
    // the rotation the template came with.
    const Quaternion turn = turnOnZ ? Quaternion::Euler(0, 0, 90) : Quaternion::Euler(0, 90, 0);
    probe->transform()->SetRotation(probe->transform()->rotation() * turn);
  }
  Settle(probe, index);
  return probe;
}

// Leaves CurrentItem as it was when ItemID is out of range or nothing could be made. It does not
// let go of an item already in hand, so callers make sure there is none.
void CustomEnvironment::NewCurrentItem() {
  if (ItemID < 0 || ItemID >= static_cast<int>(EnvironmentItems.size())) return;
  GameObject* probe = world().Instantiate(EnvironmentItems[static_cast<size_t>(ItemID)],
                                          EnvironmentParentObject ? EnvironmentParentObject->transform() : nullptr);
  if (!probe) return;
  probe->transform()->SetPosition(StartingItemPos);
  const PositionOffset* offset = probe->GetComponent<PositionOffset>();
  if (RotationOn) {
    // The axis comes from the item's PositionOffset here, while loading picks it by index through
    // TurnsOnZWhenLoaded. The two have to agree for a turned item to come back as it was placed.
    const Quaternion turn = offset && offset->RotateOnZ ? Quaternion::Euler(0, 0, 90) : Quaternion::Euler(0, 90, 0);
    probe->transform()->SetRotation(probe->transform()->rotation() * turn);
  }
  // The button is mirrored in x while the turn is on, which shows the player its state.
  if (RotateButton) RotateButton->transform()->SetLocalScale({RotationOn ? -1.0f : 1.0f, 1, 1});
  CurrentItem = probe;
  if (EditorFollowCamera* rig = RigOf(followCamera)) rig->target = probe;
}

void CustomEnvironment::PlaceCurrentItem() {
  GameObject* item = CurrentItem.get();
  if (!item) return;
  // Checked before anything changes, so a refused item stays in hand and the lists stay as they
  // were.
  if (PlacedObjectsIndex.size() >= static_cast<size_t>(kMostPlacedObjects)) {
    Log::Warning("CustomEnvironment keeps at most " + std::to_string(kMostPlacedObjects) +
                 " objects on a track; this one is not placed");
    return;
  }
  // ItemID is still the entry this item was made from, because changing the choice lets go of the
  // held item.
  Settle(item, ItemID);
  if (EditorFollowCamera* rig = RigOf(followCamera)) rig->target = Handle<GameObject>();
  PushUndo(item);
  placedObjects_.emplace_back(item);
  // Read from the transform, so the height offset is already in it and loading must not add it
  // again.
  PlacedObjectsPosition.push_back(item->transform()->position());
  PlacedObjectsIndex.push_back(ItemID);
  PlacedObjectsRotate.push_back(RotationOn);
  UpdateScreenCounter();
  // Cleared directly rather than through DropHeldItem, which would destroy an item that has no
  // ModifyItem.
  CurrentItem = Handle<GameObject>();
}

// StackIndex is the newest used slot, -1 when there is none. The eleventh push would reach slot
// 10, so all entries move down by one, the oldest falls out of slot 0 and the new one takes slot
// 9. The object that falls out stays on the track but can no longer be undone.
void CustomEnvironment::PushUndo(GameObject* object) {
  ++StackIndex;
  if (StackIndex > kUndoSlots - 1) {
    for (int k = 0; k < kUndoSlots - 1; ++k) UndoStack[k] = UndoStack[k + 1];
    StackIndex = kUndoSlots - 1;
  }
  UndoStack[StackIndex] = object;
}

// PushUndo runs wherever the lists are appended to, on placing and on loading, so the top slot is
// the last element of each list and popping the backs removes the same object. Loaded objects can
// be undone too.
void CustomEnvironment::UndoPlacement() {
  if (StackIndex < 0 || !UndoStack[StackIndex]) return;
  world().Destroy(UndoStack[StackIndex].get());
  UndoStack[StackIndex] = Handle<GameObject>();
  if (!PlacedObjectsPosition.empty()) PlacedObjectsPosition.pop_back();
  if (!placedObjects_.empty()) placedObjects_.pop_back();
  if (!PlacedObjectsIndex.empty()) PlacedObjectsIndex.pop_back();
  if (!PlacedObjectsRotate.empty()) PlacedObjectsRotate.pop_back();
  StackIndex = std::max(StackIndex - 1, -1);
}

void CustomEnvironment::ShowDeleteQuestion() {
  if (DeleteQuestion) DeleteQuestion->SetActive(true);
}

void CustomEnvironment::HideDeleteQuestion() {
  if (DeleteQuestion) DeleteQuestion->SetActive(false);
}

// Empties the scene and the lists but leaves Prefs alone: the stored track changes only with the
// next save.
void CustomEnvironment::ClearAll() {
  HideDeleteQuestion();
  PlacedObjectsPosition.clear();
  PlacedObjectsIndex.clear();
  PlacedObjectsRotate.clear();
  placedObjects_.clear();
  StackIndex = -1;
  for (auto& slot : UndoStack) slot = Handle<GameObject>();
  // The container stays ("PrefabContainer"); everything in it goes.
  if (EnvironmentParentObject)
    for (Transform* child : EnvironmentParentObject->transform()->children())
      if (child->gameObject()->name != "PrefabContainer") world().Destroy(child->gameObject());
  // Also frees the camera's target, which may be among the objects just destroyed.
  DropHeldItem();
  UpdateScreenCounter();
}

void CustomEnvironment::UpdateScreenCounter() {
  if (!ObjectCounter) return;
  const int n = static_cast<int>(PlacedObjectsIndex.size());
  ObjectCounter->text = std::to_string(n) + "/100";
  // 100 objects still show in white and 101 in red. This is only a warning; placing stops at
  // kMostPlacedObjects.
  ObjectCounter->color = n <= kCounterLimit ? Color::white() : Color{1, 0, 0, 1};
}

void CustomEnvironment::NextItem() {
  const int n = static_cast<int>(EnvironmentItems.size());
  if (n == 0) return;
  // Wraps round: with 5 items, 4 is followed by 0.
  ItemID = (ItemID + 1) % n;
  DropHeldItem();
  // Stored after the drop, because DropHeldItem can set ItemID back to the choice kept with a
  // carried object.
  Prefs::SetInt(Key("ItemIndex", -1, TrackIndex), ItemID);
}

void CustomEnvironment::PrevItem() {
  const int n = static_cast<int>(EnvironmentItems.size());
  if (n == 0) return;
  // Adding n keeps the remainder from going negative: with 5 items, 0 becomes 4.
  ItemID = (ItemID - 1 + n) % n;
  DropHeldItem();
  Prefs::SetInt(Key("ItemIndex", -1, TrackIndex), ItemID);
}

void CustomEnvironment::ChangeRotation() {
  RotationOn = !RotationOn;
  DropHeldItem();
  if (RotateButton) RotateButton->transform()->SetLocalScale({RotationOn ? -1.0f : 1.0f, 1, 1});
}

void CustomEnvironment::ChangeTerrain() {
  const int n = static_cast<int>(GroundTextures.size());
  if (n == 0) return;
  // Goes round the textures; only SaveEnvironment stores the choice.
  groundTextureIndex = (groundTextureIndex + 1) % n;
  ChangeTerrainTexture();
}

void CustomEnvironment::ChangeTerrainTexture() {
  if (!GroundMaterial || GroundTextures.empty()) return;
  // The index may come straight from Prefs, so it is brought into range: with 4 textures a stored
  // 9 becomes 3.
  groundTextureIndex = std::clamp(groundTextureIndex, 0, static_cast<int>(GroundTextures.size()) - 1);
  GroundMaterial->mainTexture = GroundTextures[static_cast<size_t>(groundTextureIndex)];
}

// ---------------------------------------------------------------------------------------------
// Modes

void CustomEnvironment::ToggleEditPlayMode() { LoadRequested = true; }

void CustomEnvironment::SwitchToEdit() {
  EditMode = true;
  AudioListener::pause = true;
  ResetCamera();
  SetAllActive(CanvasItemsPlay, false);
  SetAllActive(CanvasItemsEdit, true);
  SetCulling(false);
  SetAllActive(HideInEdit, false);
  // The editor's view is the main camera while editing (pointer presses are cast through it);
  // the train's views wait for play.
  if (followCamera) {
    followCamera->gameObject()->SetActive(true);
    for (Camera* camera : Camera::allCameras())
      if (camera != followCamera.get() && camera->enabled()) {
        // Only cameras that were on are switched off and remembered, so SwitchToPlay turns on
        // exactly these and leaves alone the ones that were off already.
        camera->SetEnabled(false);
        playCameras_.emplace_back(camera);
      }
    if (EditorFollowCamera* rig = RigOf(followCamera); rig && MyTrain) {
      // Editing goes on where the train is, looking at the open ground beside the line (the
      // line's markers crowd the middle of the view otherwise).
      const Transform* train = MyTrain->transform();
      rig->Focus = train->position() + train->right() * kBesideTheLine;
      rig->target = Handle<GameObject>();
      rig->Apply();
    }
  }
  ChangeTerrainTexture();
  if (Loading) Loading->SetActive(false);
}

void CustomEnvironment::SetCulling(bool on) {
  for (const Handle<DistanceCull>& handle : SceneryDistanceScripts) {
    DistanceCull* cull = handle.get();
    if (!cull) continue;
    // A culling script that is switched off no longer shows what it had hidden, so turning it off
    // has to be followed by showing everything.
    cull->SetEnabled(on);
    // Everything shows while editing: the player places scenery among all of it.
    if (!on)
      for (Transform* child : cull->transform()->children()) child->gameObject()->SetActive(true);
  }
  for (const Handle<DistanceRenderer>& handle : SceneryDistanceRenderers) {
    DistanceRenderer* cull = handle.get();
    if (!cull) continue;
    cull->SetEnabled(on);
    // Only something culled at this moment needs its renderers and colliders back.
    if (on || !cull->culled) continue;
    for (Renderer* r : cull->gameObject()->GetComponentsInChildren<Renderer>(true)) r->SetEnabled(true);
    for (Collider* c : cull->gameObject()->GetComponentsInChildren<Collider>(true)) c->SetEnabled(true);
    // Kept in step with the renderers just switched on, so that culling starts from the true state
    // when it is enabled again.
    cull->culled = false;
  }
}

void CustomEnvironment::ResetCamera() {
  // The qualifier is needed: inside the class the plain name finds this member and not the free
  // function.
  if (GUIController* gui = myGUIController.get(); gui && gui->gameObject()->activeInHierarchy()) fp::ResetCamera(*gui);
}

// The pause is global and outlives the scene, so leaving while editing would otherwise silence the
// next one.
void CustomEnvironment::OnDestroy() { AudioListener::pause = false; }

void CustomEnvironment::SwitchToPlay() {
  AudioListener::pause = false;
  // An item not yet placed disappears here and a carried object is put down, so nothing is in hand
  // during play.
  DropHeldItem();
  SetCulling(true);
  SetAllActive(CanvasItemsPlay, true);
  SetAllActive(CanvasItemsEdit, false);
  SetAllActive(HideInEdit, true);
  for (const Handle<Camera>& camera : playCameras_)
    if (camera) camera->SetEnabled(true);
  playCameras_.clear();
  if (followCamera) followCamera->gameObject()->SetActive(false);
  if (auto* quality = world().FindObjectOfType<menu::SceneManager>()) quality->UpdateQualitySettings();
  ResetCamera();
  EditMode = false;
  if (Loading) Loading->SetActive(false);
}

void CustomEnvironment::BackToMenu() {
  Prefs::SetString("LevelRequested", "Menu3d");
  AudioListener::pause = false;
  if (Loading) Loading->SetActive(true);
  if (TrainController* train = MyTrain.get()) train->BackToMenu();
}

// ---------------------------------------------------------------------------------------------
// Saving and loading

void CustomEnvironment::SaveEnvironment() {
  const int T = TrackIndex;
  if (EditTerrain) ToggleTerrainEditMode();  // leaving terrain editing stores the heights
  // Earlier saves of this track may have been longer: their keys go first.
  for (const char* what : kPlacedEntryKeys)
    for (int i : StoredEntries(what, T)) Prefs::DeleteKey(Key(what, i, T));
  const size_t n = PlacedObjectsIndex.size();
  for (size_t i = 0; i < n; ++i) {
    const Vector3 p = PlacedObjectsPosition[i];
    if ((p - startingPosition).magnitude() < kSamePoint) continue;  // never moved off the start: not a placement
    const int k = static_cast<int>(i);
    Prefs::SetVector3(Key("PlacedObjectsPosition", k, T), p);
    Prefs::SetInt(Key("PlacedObjectsIndex", k, T), PlacedObjectsIndex[i]);
    Prefs::SetBool(Key("PlacedObjectsRotate", k, T), PlacedObjectsRotate[i]);
  }
  // Objects skipped above leave gaps, since entries keep their place in the list. With three
  // objects and the second skipped, entries 0 and 2 are stored with a count of 3; a count of 2
  // would make the loader stop before entry 2.
  Prefs::SetInt(Key("PlacedObjectsCount", -1, T), static_cast<int>(n));
  Prefs::SetInt(Key("TerrainID", -1, T), groundTextureIndex);
  for (const Handle<ModifyTrack>& markers : ModifyTrackControllers)
    if (markers && markers->isActiveAndEnabled()) markers->SaveEnvironment();
  // Stations may have been put up or undone while editing, so the train looks for them again
  // before play starts.
  if (TrainController* train = MyTrain.get()) train->FindStationTriggers();
  SwitchToPlay();
}

void CustomEnvironment::LoadEnvironment() {
  const int T = TrackIndex;
  if (Prefs::HasKey(Key("TerrainID", -1, T))) {
    groundTextureIndex = Prefs::GetInt(Key("TerrainID", -1, T));
    ChangeTerrainTexture();
  }
  if (Prefs::HasKey(Key("PlacedObjectsCount", -1, T))) {
    // The count only bounds the entries looked for; the walk goes over the ones there are.
    const int count = Prefs::GetInt(Key("PlacedObjectsCount", -1, T));
    for (int i : StoredEntries("PlacedObjectsIndex", T)) {
      if (i >= count) break;
      if (PlacedObjectsIndex.size() >= static_cast<size_t>(kMostPlacedObjects)) {
        Log::Warning("CustomEnvironment loads at most " + std::to_string(kMostPlacedObjects) + " objects on a track; " +
                     Key("PlacedObjectsIndex", i, T) + " and the entries after it are left out");
        break;
      }
      const std::string indexKey = Key("PlacedObjectsIndex", i, T), positionKey = Key("PlacedObjectsPosition", i, T);
      // Entries that cannot be used are passed over and the rest close up: stored entries 0 and 2
      // become elements 0 and 1, and the next save numbers them that way.
      if (!Prefs::HasKey(positionKey)) continue;
      const int index = Prefs::GetInt(indexKey);
      const Vector3 position = Prefs::GetVector3(positionKey);
      const bool turned = Prefs::GetBool(Key("PlacedObjectsRotate", i, T), false);
      if (index < 0 || index >= static_cast<int>(EnvironmentItems.size())) continue;
      if (!InWorld(position)) {
        Log::Warning("CustomEnvironment left out " + positionKey + ": " + Prefs::GetString(positionKey) + " " +
                     OutsideTheWorld());
        continue;
      }
      GameObject* object = Create(index, position, turned, TurnsOnZWhenLoaded(index));
      if (!object) continue;
      PlacedObjectsIndex.push_back(index);
      PlacedObjectsPosition.push_back(object->transform()->position());
      PlacedObjectsRotate.push_back(turned);
      placedObjects_.emplace_back(object);
      // Entered in the same order as the lists, so undo starts with the last object loaded and
      // reaches back ten at most.
      PushUndo(object);
    }
  }
  UpdateScreenCounter();
  LoadRequested = false;
}

// ---------------------------------------------------------------------------------------------
// The state dump

namespace {

// The markers of the track on show: name, spline, the marker's place and its control point's.
nlohmann::json MarkersState(const CustomEnvironment& e) {
  nlohmann::json out = nlohmann::json::array();
  auto xyz = [](Vector3 p) { return nlohmann::json::array({p.x, p.y, p.z}); };
  for (const Handle<ModifyTrack>& controller : e.ModifyTrackControllers) {
    if (!controller || !controller->isActiveAndEnabled()) continue;
    for (const Handle<GameObject>& marker : controller->Markers) {
      if (!marker) continue;
      const MoveTrackSegment* mover = marker->GetComponent<MoveTrackSegment>();
      // A marker without a control point is still listed, with an empty spline name and a null
      // controlPoint.
      const ControlPoint* point = mover ? mover->MySplineSegment.get() : nullptr;
      out.push_back({{"name", marker->name},
                     {"spline", point && point->spline() ? point->spline()->splineName() : std::string()},
                     {"position", xyz(marker->transform()->position())},
                     {"controlPoint", point ? xyz(point->position()) : nlohmann::json()}});
    }
  }
  return out;
}

// The editor's view: where it looks, how far back, what it follows.
nlohmann::json ViewState(const CustomEnvironment& e) {
  const EditorFollowCamera* rig = e.followCamera ? e.followCamera->GetComponent<EditorFollowCamera>() : nullptr;
  if (!rig) return nullptr;
  // Height is measured from the ground below the view: at y 30 over ground at 12 it reads 18.
  // Without a Ground it is the plain y.
  return {{"Focus", {rig->Focus.x, rig->Focus.y, rig->Focus.z}},
          {"Distance", rig->Distance},
          {"Height", rig->transform()->position().y -
                         (rig->Ground ? rig->Ground->SampleHeight(rig->transform()->position()) : 0.0f)},
          {"target", rig->target ? rig->target->name : std::string()},
          {"TrackModifier", rig->TrackModifier}};
}

// How the placed objects are drawn: merged meshes, and the objects in them.
nlohmann::json BatchState(World& world) {
  // Null in the dump means there is no such component in the world, as opposed to one with no
  // batches yet.
  const PlacedBatches* batches = world.FindObjectOfType<PlacedBatches>();
  if (!batches) return nullptr;
  return {{"Batches", batches->Batches()}, {"BatchedObjects", batches->BatchedObjects()}};
}

}  // namespace

void InstallEditor() {
  RegisterStateSection("editor", [](World& world) -> nlohmann::json {
    std::vector<CustomEnvironment*> editors = world.FindObjectsOfType<CustomEnvironment>(true);
    // The section is null in a scene without an editor; with several, only the first is reported.
    if (editors.empty()) return nullptr;
    const CustomEnvironment& e = *editors.front();
    nlohmann::json placed = nlohmann::json::array();
    for (size_t i = 0; i < e.PlacedObjectsIndex.size(); ++i) {
      const Vector3 p = e.PlacedObjectsPosition[i];
      // The object may be gone while its entry remains; it is then reported with a scale of one.
      const GameObject* object = e.PlacedObject(i);
      const Vector3 scale = object ? object->transform()->localScale() : Vector3::one();
      placed.push_back({{"position", {p.x, p.y, p.z}},
                        {"turned", static_cast<bool>(e.PlacedObjectsRotate[i])},
                        {"index", e.PlacedObjectsIndex[i]},
                        {"scale", {scale.x, scale.y, scale.z}}});
    }
    nlohmann::json held = nullptr;
    // Covers whatever is in hand, a blank target or a carried object as well as a new item.
    if (e.CurrentItem) {
      const Vector3 p = e.CurrentItem->transform()->position();
      held = {{"name", e.CurrentItem->name}, {"position", {p.x, p.y, p.z}}};
    }
    return {{"mode", e.EditMode ? "edit" : "play"},
            {"TrackIndex", e.TrackIndex},
            {"ItemID", e.ItemID},
            {"item", e.ItemID >= 0 && e.ItemID < static_cast<int>(e.ItemNames.size())
                         ? e.ItemNames[static_cast<size_t>(e.ItemID)]
                         : ""},
            {"placed", placed},
            {"StackIndex", e.StackIndex},
            {"held", held},
            {"RotationOn", e.RotationOn},
            {"groundTextureIndex", e.groundTextureIndex},
            {"counter", e.ObjectCounter ? e.ObjectCounter->text : std::string()},
            {"deleteQuestion", e.DeleteQuestion && e.DeleteQuestion->activeSelf()},
            {"markers", MarkersState(e)},
            {"view", ViewState(e)},
            {"audioPaused", AudioListener::pause},
            {"EditTerrain", e.EditTerrain},
            {"painter", TerrainPainterState(e.MyTerrainPainter.get())},
            {"batches", BatchState(world)}};
  });
}

}  // namespace fp
