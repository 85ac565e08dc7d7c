// The camera button's cycle: cab, passenger car (or rear), rear, ground, front, top, outside and
// back to the cab; in a tunnel cab, passenger car (metro sets only), front and the station
// camera. The train's TrainCameraIndex names the view the next press shows; the interface's
// LastTrainCameraIndex keeps the view shown before the train went underground, so that it
// returns at the far portal.
//
// Sections: the views by number · operations
#pragma once

#include <array>
#include <string_view>

namespace fp {

class GUIController;

// --- the views by number ---

// What a camera number shows: its label's text key (and the subway one for the outside slot).
struct CameraSlot {
  std::string_view label;        // text key on CameraText
  std::string_view subwayLabel;  // in subway mode, when it differs
};

// By TrainCameraIndex.
inline constexpr std::array<CameraSlot, 7> kCameraSlots{{
    {"MobileGUI.Inside", ""},
    {"MobileGUI.CoachView", ""},
    {"MobileGUI.Rear", ""},
    {"MobileGUI.Ground", ""},
    {"MobileGUI.FrontCamera", ""},
    {"MobileGUI.TopCamera", ""},
    {"MobileGUI.Outside", "MobileGUI.StationCamera"},
}};

// A portal within this distance of the train switches the view.
inline constexpr float kPortalDistance = 10.0f;

// True when the car set has a passenger-car camera.
bool HasCoachCamera(int carSet);
// True when the car set's generic coach view uses the old interior.
bool UsesOldCoach(int carSet);
// True when the camera number may be shown in subway mode with this car set. `topAllowed`
// admits 5 instead of 6 (the correction made outside the subway level's tunnel tracking).
bool AllowedUnderground(int number, int carSet, bool topAllowed = false);

// --- operations ---

// Shows the view numbered by the train's TrainCameraIndex (after the subway and NoTopCamera
// adjustments) and advances the number.
void ChangeCamera(GUIController& gui);
// Back to the outside view; the next press shows the cab.
void ResetCamera(GUIController& gui);
// Every frame: entering and leaving the tunnel between the train's subway markers.
void TrackSubwayTunnel(GUIController& gui);

}  // namespace fp
