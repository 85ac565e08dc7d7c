/*
 * Switches between cab, coach, rear, ground, top and front views by turning named objects on and
 * off. Names are resolved through the Objects map, and tables keyed by roster index or car set say
 * what belongs to a view. Most switches first reset everything through HideCabs, then turn on
 * their own camera and turn the main camera off. That order matters, because HideCabs turns the
 * main camera back on outside subway mode. The state shared with the rest of the train, such as
 * InsideCab and CarIndex, lives in the TrainController on the same object.
 */
#include "game/train/train_views.h"

#include <exception>
#include <vector>

#include "game/train/consist_tables.h"
#include "game/train/engine_info.h"
#include "game/train/seams.h"
#include "game/train/sound_manager.h"
#include "game/train/train_controller.h"
#include "game/train/view_tables.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace fp {

namespace {

void SetHandleActive(const Handle<GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

// Shows one row of the inside-cab table.
void ShowInsideRow(TrainViews& views, int rosterIndex) {
  // The table is indexed directly below, so an index outside the roster must stop here.
  if (rosterIndex < 0 || rosterIndex >= train::kRosterSize) return;
  const train::InsideCabView& row = train::kInsideCabViews[static_cast<size_t>(rosterIndex)];
  if (!row.camera.empty()) views.SetActive(row.camera, true);
  if (!row.cab.empty()) views.SetActive(row.cab, true);
  // Off deactivates the hood object as a whole, while Unrendered only disables its renderers and
  // leaves the object itself active. HideCabs has a separate restoring pass for each kind.
  if (row.rule == train::HoodRule::Off) views.SetActive(row.hood, false);
  if (row.rule == train::HoodRule::Unrendered) views.SetRendered(row.hood, false);
}

// Hides every leaf under a root, at any depth; the root and the inner nodes stay.
void HideLeaves(Transform& node, bool isRoot) {
  // A root without children is itself a leaf, hence the extra test. Since inner nodes are left
  // alone, a hidden leaf can be shown again by activating just that leaf.
  if (node.childCount() == 0) {
    if (!isRoot && node.gameObject()->activeSelf()) node.gameObject()->SetActive(false);
    return;
  }
  for (Transform* child : node.children()) HideLeaves(*child, false);
}

}  // namespace

TrainController* TrainViews::Train() const { return GetComponent<TrainController>(); }

TrainViews* TrainViews::Of(TrainController& train) { return train.GetComponent<TrainViews>(); }

GameObject* TrainViews::Find(std::string_view name) {
  auto it = Objects.find(name);
  if (it != Objects.end() && it->second) return it->second.get();
  // A name missing from the map and an entry with an empty handle are treated alike. The insert
  // succeeds only the first time, so a name asked for every frame is logged once.
  if (warned_.insert(std::string(name)).second) Log::Warning("TrainViews found null " + std::string(name));
  return nullptr;
}

void TrainViews::SetActive(std::string_view name, bool active) {
  if (GameObject* go = Find(name)) go->SetActive(active);
}

void TrainViews::SetRendered(std::string_view name, bool rendered) {
  if (GameObject* go = Find(name))
    for (Renderer* renderer : go->GetComponentsInChildren<Renderer>(true)) renderer->SetEnabled(rendered);
}

bool TrainViews::IsActive(std::string_view name) const {
  auto it = Objects.find(name);
  return it != Objects.end() && it->second && it->second->activeInHierarchy();
}

// Being active is not enough, because SetRendered can blank an object that stays active. One
// disabled renderer makes the answer false, and an object with no renderers counts as shown.
bool TrainViews::IsShown(std::string_view name) const {
  if (!IsActive(name)) return false;
  // IsActive has already established that the entry exists and its handle is set, so the lookup
  // result is used without another test.
  const GameObject* go = Objects.find(name)->second.get();
  for (Renderer* renderer : go->GetComponentsInChildren<Renderer>(true))
    if (!renderer->enabled()) return false;
  return true;
}

void TrainViews::StationCameraOff() {
  if (TrainController* train = Train()) SetHandleActive(train->StationCamera1, false);
}

void TrainViews::MainCameraOff() {
  if (TrainController* train = Train()) SetHandleActive(train->CameraMain, false);
}

// ---------------------------------------------------------------------------------------------
// Views

void TrainViews::HideCabs() {
  TrainController* train = Train();
  if (!train || train->IsOppositeTrain) return;
  // An exception in one step is logged and ends the reset there, so the steps after it are skipped
  // but the calling view switch carries on.
  try {
    for (std::string_view camera : train::kCabCameras) SetActive(camera, false);
    for (std::string_view camera : train::kCoachCameras) SetActive(camera, false);
    SetActive(train::kRearCamera, false);
    SetActive(train::kGroundCamera, false);
    SetHandleActive(train->FrontCamera, false);
    SetActive(train::kTopCamera, false);

    for (std::string_view cab : train::kCabInteriors) SetActive(cab, false);
    // Hoods come back on here because ShowInsideRow may have removed one to clear the view from a
    // cab.
    for (std::string_view hood : train::kHoods) SetActive(hood, true);
    for (std::string_view hood : train::kUnrenderedHoods) SetRendered(hood, true);
    SetActive(train::kMetroCabEnd, true);
    SetActive(train::kMetroFiller, false);

    // In subway mode the main camera is left as it is. Otherwise it comes on here, so a caller
    // showing another camera must turn it off afterwards.
    if (!train->Subway) SetHandleActive(train->CameraMain, true);

    SetActive(train::kOldCoachInterior, false);
    SetActive(train::kModernCoachInterior, false);

    // This sweep hides leaves regardless of the name tables, so a cab interior under this root has
    // to be activated after HideCabs, not before.
    if (GameObject* allCabs = Find(train::kAllCabs)) HideLeaves(*allCabs->transform(), true);
  } catch (const std::exception& e) {
    Log::Warning(std::string("TrainController.HideCabs: ") + e.what());
  }
}

void TrainViews::ToggleInsiteCabView(bool inside) {
  TrainController* train = Train();
  if (!train) return;
  // Only a real entry counts: the tunnel portals ask for the cab view every frame the train
  // spends near them, and sitting in the cab already is not entering it again.
  if (inside && !train->InsideCab && OnEnteredCab) OnEnteredCab();
  // Leaving the cab does not clear the flag. It records that this engine's cab has been visited,
  // and TrainInfo::CountRoster adds these flags up for the cab achievements.
  if (inside)
    if (EngineInfo* entry = train->SelectedEntry()) entry->Inside = true;
  // Must follow the entry test above, which compares the request with the old value; set earlier,
  // OnEnteredCab would never fire.
  train->InsideCab = inside;
  if (SoundManager* sound = SoundManager::Of(*train, train->SelectedEngine)) sound->Muffled = inside;

  StationCameraOff();
  HideCabs();
  if (inside) {
    MainCameraOff();
    ShowInsideRow(*this, train->SelectedEngine);
  } else {
    HideCabs();
    if (!train->Subway) SetHandleActive(train->CameraMain, true);
  }
}

void TrainViews::ToggleCoachCabView(bool Modern) {
  TrainController* train = Train();
  if (!train) return;
  StationCameraOff();
  HideCabs();
  bool found = false;
  // The first row matching the shown car set wins, and Modern is then ignored. It only chooses the
  // interior that goes with the generic camera when no row matches.
  for (const train::CoachView& row : train::kCoachViews) {
    if (row.carSet != train->CarIndex) continue;
    found = true;
    SetActive(row.camera, true);
    // The metro coach swaps the cab end for a filler piece; HideCabs swaps them back.
    if (row.metro) {
      SetActive(train::kMetroCabEnd, false);
      SetActive(train::kMetroFiller, true);
    }
    break;
  }
  if (!found) {
    SetActive(train::kGenericCoachCamera, true);
    SetActive(Modern ? train::kModernCoachInterior : train::kOldCoachInterior, true);
  }
  MainCameraOff();
}

void TrainViews::ToggleCoachCabView2() {
  TrainController* train = Train();
  if (!train) return;
  HideCabs();
  if (train::TraitsOfCarSet(train->CarIndex).twoCoachCameras) {
    SetActive("CameraWagonSantaFe", false);
    SetActive(train::kSecondSantaFeCamera, true);
  }
  MainCameraOff();
}

void TrainViews::ToggleRearView() {
  StationCameraOff();
  HideCabs();
  SetActive(train::kRearCamera, true);
  MainCameraOff();
}

void TrainViews::ToggleGroundView() {
  StationCameraOff();
  HideCabs();
  SetActive(train::kGroundCamera, true);
  MainCameraOff();
}

void TrainViews::TopCameraView() { ShowFromOutsideCab(Find(train::kTopCamera)); }

void TrainViews::FrontCameraView() {
  if (TrainController* train = Train()) ShowFromOutsideCab(train->FrontCamera.get());
}

// Going through ToggleInsiteCabView(false) also clears InsideCab and the sound muffling, but it
// turns the main camera on again outside subway mode, so that is switched off after it. The
// requested camera comes last because HideCabs turns off both the front and the top camera.
void TrainViews::ShowFromOutsideCab(GameObject* camera) {
  TrainController* train = Train();
  if (!train || train->IsOppositeTrain) return;
  HideCabs();
  ToggleInsiteCabView(false);
  StationCameraOff();
  MainCameraOff();
  if (camera) camera->SetActive(true);
}

void TrainViews::IncreaseViewDistance() {
  TrainController* train = Train();
  if (!train || train->IsOppositeTrain) return;
  auto farther = [](GameObject* go) {
    if (!go) return;
    // The range is set to a fixed value, not raised by a step, so repeated calls have no further
    // effect.
    if (Camera* camera = go->GetComponent<Camera>()) camera->farClipPlane = train::kViewDistance;
  };
  farther(train->FrontCamera.get());
  farther(train->StationCamera1.get());
  for (std::string_view name : train::kFarCameras) farther(Find(name));
}

// Takes the unit from the caller instead of SelectedEngine and leaves InsideCab unchanged. Nothing
// is reset here, so clearing a previous unit's view takes a separate HideCabs call beforehand.
void TrainViews::ShowSubwayInside(int rosterIndex) {
  MainCameraOff();
  ShowInsideRow(*this, rosterIndex);
}

}  // namespace fp
