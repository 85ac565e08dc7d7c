/*
 * Steps the player's train through its views and switches them at the portals of a subway tunnel.
 * The state is the train's TrainCameraIndex, which holds the view the next change will show, not
 * the one on screen. ChangeCamera shows that view and stores its successor; the tunnel tracking
 * forces a view by writing the number and the Subway flag first and then calling ChangeCamera.
 */
#include "game/ui/camera_selection.h"

#include <limits>

#include "game/train/consist_tables.h"
#include "game/train/line_traits.h"
#include "game/train/train_controller.h"
#include "game/train/train_views.h"
#include "game/train/view_tables.h"
#include "game/ui/gui_controller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace fp {

namespace {

constexpr int kSlotCount = static_cast<int>(kCameraSlots.size());
// These numbers index kCameraSlots for the labels and are also the cases of ChangeCamera, so both
// must keep the same order.
constexpr int kCab = 0, kCoach = 1, kRear = 2, kGround = 3, kFront = 4, kTop = 5, kOutside = 6;

void SetCameraLabel(GUIController& gui, std::string_view key) {
  if (!gui.CameraText) return;
  gui.CameraText->text = gui.thisLanguageManager ? gui.thisLanguageManager(key) : std::string(key);
}

// Raises the number until the subway allows it (past the last view it starts again at 0).
int FirstAllowed(int number, int carSet, bool topAllowed) {
  // Cab and front pass for every car set, so the search ends within one round. For a car set
  // without an underground coach view, 1 moves on to 4.
  for (int tries = 0; tries <= kSlotCount; ++tries) {
    if (number < 0 || number >= kSlotCount) number = 0;
    if (AllowedUnderground(number, carSet, topAllowed)) return number;
    ++number;
  }
  return kCab;
}

float DistanceTo(const TrainController& train, const Handle<GameObject>& marker) {
  // An infinite distance fails every portal comparison, so a missing marker triggers no switch.
  if (!marker) return std::numeric_limits<float>::infinity();
  return Vector3::Distance(train.transform()->position(), marker->transform()->position());
}

TrainController* TrainOf(GUIController& gui) {
  TrainController* train = gui.Train.get();
  if (!train) Log::Warning("GUIController.ChangeCamera found null Train");
  return train;
}

}  // namespace

bool HasCoachCamera(int carSet) { return train::TraitsOfCarSet(carSet).coachCamera; }
bool UsesOldCoach(int carSet) { return train::TraitsOfCarSet(carSet).oldCoach; }

bool AllowedUnderground(int number, int carSet, bool topAllowed) {
  if (number == kCab || number == kFront) return true;
  // Just one of the top and outside views is allowed, depending on topAllowed.
  if (number == (topAllowed ? kTop : kOutside)) return true;
  return number == kCoach && train::TraitsOfCarSet(carSet).undergroundView;
}

void ChangeCamera(GUIController& gui) {
  TrainController* train = TrainOf(gui);
  if (!train) return;
  TrainViews* views = TrainViews::Of(*train);
  if (!views) {
    Log::Warning("GUIController.ChangeCamera found null TrainViews");
    return;
  }
  int number = train->TrainCameraIndex;
  if (train->Subway) number = FirstAllowed(number, train->CarIndex, false);
  // FirstAllowed has already ruled out the top view underground, so this replacement matters above
  // ground.
  if (number == kTop && TraitsOfLine(gui.world().scenes().activeSceneName()).NoTopCamera) number = kOutside;

  const int carSet = train->CarIndex;
  switch (number) {
    case kCab:
      SetCameraLabel(gui, kCameraSlots[kCab].label);
      views->ToggleInsiteCabView(true);
      number = kCoach;
      break;
    case kCoach:
      // Without a coach camera the same press goes straight on to the rear view, and the number
      // skips to the ground view.
      if (!HasCoachCamera(carSet)) {
        SetCameraLabel(gui, kCameraSlots[kRear].label);
        views->ToggleRearView();
        number = kGround;
        break;
      }
      SetCameraLabel(gui, kCameraSlots[kCoach].label);
      if (train::TraitsOfCarSet(carSet).twoCoachCameras) {
        // The first coach camera leaves the number at kCoach, so the next press comes back here,
        // finds that camera active and shows the second.
        if (!views->IsActive("CameraWagonSantaFe")) {
          views->ToggleCoachCabView(true);
        } else {
          views->ToggleCoachCabView2();
          number = kRear;
        }
      } else {
        views->ToggleCoachCabView(!UsesOldCoach(carSet));
        number = kRear;
      }
      break;
    case kRear:
      SetCameraLabel(gui, kCameraSlots[kRear].label);
      views->ToggleRearView();
      number = kGround;
      break;
    case kGround:
      SetCameraLabel(gui, kCameraSlots[kGround].label);
      views->ToggleGroundView();
      train->InsideCab = false;
      number = kFront;
      break;
    case kFront:
      SetCameraLabel(gui, kCameraSlots[kFront].label);
      views->FrontCameraView();
      number = kTop;
      break;
    case kTop:
      SetCameraLabel(gui, kCameraSlots[kTop].label);
      views->TopCameraView();
      number = kOutside;
      break;
    case kOutside:
      if (train->Subway) {
        views->HideCabs();
        SetCameraLabel(gui, kCameraSlots[kOutside].subwayLabel);
        if (train->StationCamera1) train->StationCamera1->SetActive(true);
      } else {
        SetCameraLabel(gui, kCameraSlots[kOutside].label);
        views->ToggleInsiteCabView(false);
      }
      number = kCab;
      break;
    default:
      // A number outside the slots changes neither the view nor the stored number.
      return;
  }
  train->TrainCameraIndex = number;
}

void ResetCamera(GUIController& gui) {
  TrainController* train = TrainOf(gui);
  if (!train) return;
  train->TrainCameraIndex = 0;
  // Without a language manager the old label stays, whereas ChangeCamera would show the bare key.
  if (gui.CameraText && gui.thisLanguageManager) SetCameraLabel(gui, kCameraSlots[kOutside].label);
  if (TrainViews* views = TrainViews::Of(*train)) views->ToggleInsiteCabView(false);
  train->TrainCameraIndex = 0;
}

void TrackSubwayTunnel(GUIController& gui) {
  TrainController* train = gui.Train.get();
  if (!train) return;
  if (train->SubwayStart) {
    const float toEntrance = DistanceTo(*train, train->SubwayStart);
    const float toExit = DistanceTo(*train, train->SubwayExit);
    // Subway must be set before the call, because ChangeCamera reads it to filter the number and
    // to choose between the station camera and the normal outside view.
    const auto show = [&](bool subway, int number) {
      train->Subway = subway;
      train->TrainCameraIndex = number;
      ChangeCamera(gui);
    };
    // Travelling backwards swaps the portals' roles. The number is saved only on a forward entry
    // while Subway is still off, so repeated calls near the entrance don't overwrite it with the
    // cab; leaving backwards shows the outside view instead.
    if (train->CurrentSpeed >= 0.0f) {
      if (toEntrance <= kPortalDistance) {
        if (!train->Subway) {
          // The number of the view now shown is one less than the next one's.
          gui.LastTrainCameraIndex = train->TrainCameraIndex - 1 < 0 ? kOutside : train->TrainCameraIndex - 1;
        }
        show(true, kCab);
      } else if (toExit <= kPortalDistance) {
        show(false, gui.LastTrainCameraIndex);
      }
    } else {
      if (toExit <= kPortalDistance)
        show(true, kCab);
      else if (toEntrance <= kPortalDistance)
        show(false, kOutside);
    }
  } else if (train->Subway) {
    // With no entrance marker only the pending number is corrected, for example from rear (2) to
    // front (4); the view on screen stays until the next change.
    train->TrainCameraIndex = FirstAllowed(train->TrainCameraIndex, train->CarIndex, true);
  }
}

}  // namespace fp
