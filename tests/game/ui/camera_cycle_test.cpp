// The camera button's cycle: the order of the views, the subway restriction, the "City" rule,
// car set 39's two cameras, the tunnel portals and the engine change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/train/train_views.h"
#include "game/ui/camera_selection.h"
#include "platform/render/camera.h"
#include "tests/game/ui/gui_fixture.h"

namespace fp {
namespace {

// One press: the label's text key and the camera then on ("" for none).
struct Shown {
  // Holds the translated text as displayed. View() passes its key through I18n::Text, so both
  // sides compare in the same language.
  std::string label;
  std::string camera;
};

// Loads a level with the driving interface and presses the camera button, recording the label and
// the active camera after each press. TrainCameraIndex holds the position in the cycle, and tests
// write it directly to start partway through: 0 leads to the cab, 3 to the ground view, 4 to the
// front and, underground, 6 to the station.
class CameraCycleTest : public testing::GuiTest {
 protected:
  ~CameraCycleTest() override { TrainViews::OnEnteredCab = nullptr; }

  void LoadWithViews(const std::string& level = "FarmLand", int carSet = -1) {
    testing::TrainSceneOptions options;
    options.level = level;
    DrivingInterfaceOptions ui;
    ui.initialSliderValue = 0.0f;
    LoadLevelWithViews(options, ui);
    // The default of -1 keeps the car set the level came with. Other values are stored one lower
    // because ChangeCars steps on by one, so 22 is stored as 21.
    if (carSet >= 0) {
      Train().CarIndex = carSet - 1;
      Train().ChangeCars();
    }
    // Puts every test at the outside view, from which the first press shows the cab.
    Views().ToggleInsiteCabView(false);
    Frames(1);
  }
  TrainViews& Views() { return *views; }
  std::string CameraOn() {
    const auto cameras = Camera::allCameras();
    if (cameras.empty()) return "";
    // Because this sits in the helper, every recorded press also checks that two views are never
    // on together.
    EXPECT_EQ(cameras.size(), 1u) << "at most one view is on";
    return cameras.front()->gameObject()->name;
  }
  std::string LabelText() { return Gui().CameraText->text; }
  // Presses the camera button n times; what each press showed.
  std::vector<Shown> Presses(int n) {
    std::vector<Shown> out;
    for (int i = 0; i < n; ++i) {
      Gui().ChangeCamera();
      // The result is read one frame after the press, so it includes whatever the next update does
      // to the view.
      Frames(1);
      out.push_back({LabelText(), CameraOn()});
    }
    return out;
  }
  Shown View(const char* key, const char* camera) { return {I18n::Text(key), camera}; }
  // Puts a tunnel portal beside the train (near) or far from it.
  void Portal(const char* name, Handle<GameObject>& marker, bool near) {
    // The marker is a reference to the train's own handle, so the train sees the portal at once.
    // The object is made on the first call and only moved by later ones, to 4 units away for near
    // and 400 for far.
    if (!marker) marker = Make(name);
    const Vector3 at = Train().transform()->position();
    marker->transform()->SetPosition(at + Vector3{near ? 4.0f : 400.0f, 0, 0});
  }
};

// Comparing vectors of Shown in EXPECT_EQ needs this operator, found through the type's namespace.
bool operator==(const Shown& a, const Shown& b) { return a.label == b.label && a.camera == b.camera; }
void PrintTo(const Shown& s, std::ostream* os) { *os << "{" << s.label << ", " << s.camera << "}"; }

TEST_F(CameraCycleTest, OpenLevelWithAFreightSetSkipsTheCoach) {
  LoadWithViews("FarmLand", 1);
  const std::string cab = "CameraSD70";  // the engine the small level starts with
  // Six presses cover the open cycle without a coach view; the seventh wraps round to the cab,
  // which is why InsideCab is true at the end.
  EXPECT_EQ(Presses(7),
            (std::vector<Shown>{View("MobileGUI.Inside", "CameraSD70"), View("MobileGUI.Rear", "CameraRear"),
                                View("MobileGUI.Ground", "GroundCamera"), View("MobileGUI.FrontCamera", "FrontCamera"),
                                View("MobileGUI.TopCamera", "TopCamera"), View("MobileGUI.Outside", "CameraMain"),
                                View("MobileGUI.Inside", cab.c_str())}));
  EXPECT_TRUE(Train().InsideCab);
}

TEST_F(CameraCycleTest, CoachSetsAndSantaFesTwoCameras) {
  LoadWithViews("FarmLand", 22);
  EXPECT_EQ(Presses(3),
            (std::vector<Shown>{View("MobileGUI.Inside", "CameraSD70"), View("MobileGUI.CoachView", "CameraWagonGreen"),
                                View("MobileGUI.Rear", "CameraRear")}));
  Views().ToggleInsiteCabView(false);
  // The three presses above moved the index on, so it goes back to 0 and the next press starts at
  // the cab again.
  Train().TrainCameraIndex = 0;
  // One below 39, since ChangeCars steps on. The index must then stay on the coach for two
  // presses, one for each camera of the set.
  Train().CarIndex = 38;
  Train().ChangeCars();
  EXPECT_EQ(Presses(4), (std::vector<Shown>{
                            View("MobileGUI.Inside", "CameraSD70"), View("MobileGUI.CoachView", "CameraWagonSantaFe"),
                            View("MobileGUI.CoachView", "CameraWagonSantaFe2"), View("MobileGUI.Rear", "CameraRear")}));
}

TEST_F(CameraCycleTest, GroundViewClearsTheCabFlag) {
  LoadWithViews("FarmLand", 1);
  Presses(1);
  ASSERT_TRUE(Train().InsideCab);
  // Jumps from the cab straight to the ground view, past the rear view, so the ground view itself
  // has to clear the flag.
  Train().TrainCameraIndex = 3;
  Presses(1);
  EXPECT_FALSE(Train().InsideCab);
}

TEST_F(CameraCycleTest, CityNeverShowsTheTopView) {
  LoadWithViews("City", 1);
  // Starts at the front view. In an open level the next press gives the top view; here it must go
  // directly outside.
  Train().TrainCameraIndex = 4;
  EXPECT_EQ(Presses(2), (std::vector<Shown>{View("MobileGUI.FrontCamera", "FrontCamera"),
                                            View("MobileGUI.Outside", "CameraMain")}));
}

// An empty name stands for a press after which no camera is on: the station step when the train
// has no station camera. The last name is the cab again, after the cycle wraps.
struct SubwayCase {
  int carSet;
  std::vector<std::string> cameras;  // what the presses show, starting at the cab
};

class SubwayCycleTest : public CameraCycleTest, public ::testing::WithParamInterface<SubwayCase> {};

TEST_P(SubwayCycleTest, OnlyCabCoachFrontAndStation) {
  const SubwayCase c = GetParam();
  LoadWithViews("FarmLand", c.carSet);
  // Set before HideCabs, so the reset already runs under the subway rule and does not bring the
  // chase camera back. That camera is then switched off by hand.
  Train().Subway = true;
  Views().HideCabs();
  Train().CameraMain->SetActive(false);
  Train().TrainCameraIndex = 0;
  std::vector<std::string> seen;
  for (const Shown& s : Presses(static_cast<int>(c.cameras.size()))) seen.push_back(s.camera);
  EXPECT_EQ(seen, c.cameras);
  EXPECT_EQ(LabelText(), I18n::Text("MobileGUI.Inside"));
}

// Set 22 has a coach view in the open but is skipped underground, while set 2 keeps its
// CameraWagonR160, so its cycle is one press longer.
INSTANTIATE_TEST_SUITE_P(
    Sets, SubwayCycleTest,
    ::testing::Values(SubwayCase{2, {"CameraSD70", "CameraWagonR160", "FrontCamera", "", "CameraSD70"}},
                      SubwayCase{1, {"CameraSD70", "FrontCamera", "", "CameraSD70"}},
                      SubwayCase{22, {"CameraSD70", "FrontCamera", "", "CameraSD70"}}));

TEST_F(CameraCycleTest, TheStationViewUnderground) {
  LoadWithViews("FarmLand", 1);
  GameObject* station = Make("StationCamera1");
  station->AddComponent<Camera>();
  // Starts switched off, so only the press can turn it on.
  station->SetActive(false);
  Train().StationCamera1 = station;
  Train().Subway = true;
  Train().CameraMain->SetActive(false);
  Train().TrainCameraIndex = 6;
  EXPECT_EQ(Presses(1), (std::vector<Shown>{View("MobileGUI.StationCamera", "StationCamera1")}));
  // The station is the last step, so the index wraps to 0 and the cab comes next.
  EXPECT_EQ(Train().TrainCameraIndex, 0);
}

TEST_F(CameraCycleTest, ForwardThroughATunnelFromTheGroundViewAndOutAgain) {
  LoadWithViews("FarmLand", 1);
  Train().TrainCameraIndex = 3;
  Presses(1);
  ASSERT_EQ(CameraOn(), "GroundCamera");

  Portal("TunnelEntrance", Train().SubwayStart, true);
  Portal("TunnelExit", Train().SubwayExit, false);
  Frames(3);  // every frame near the portal asks for the cab again
  EXPECT_TRUE(Train().Subway);
  EXPECT_EQ(CameraOn(), "CameraSD70");
  // The remembered index must still be the ground view's 3 after three frames beside the portal.
  // Saving it again on each frame would store the cab's position and lose the view to return to.
  EXPECT_EQ(Gui().LastTrainCameraIndex, 3);

  Portal("TunnelEntrance", Train().SubwayStart, false);
  Frames(2);
  EXPECT_EQ(CameraOn(), "CameraSD70") << "inside the tunnel the view stays";

  Portal("TunnelExit", Train().SubwayExit, true);
  Frames(1);
  EXPECT_FALSE(Train().Subway);
  EXPECT_EQ(CameraOn(), "GroundCamera") << "the view from before the tunnel returns";
  EXPECT_EQ(LabelText(), I18n::Text("MobileGUI.Ground"));
}

TEST_F(CameraCycleTest, ReversingInAtTheExitAndOutThroughTheEntrance) {
  LoadWithViews("FarmLand", 1);
  // With a negative speed the portals swap roles: the exit leads into the tunnel and the entrance
  // leads out.
  Train().CurrentSpeed = -2.0f;
  Portal("TunnelEntrance", Train().SubwayStart, false);
  Portal("TunnelExit", Train().SubwayExit, true);
  Frames(1);
  EXPECT_TRUE(Train().Subway);
  EXPECT_EQ(CameraOn(), "CameraSD70");

  // Stated again so that the second portal is also judged in reverse, whatever the frame before
  // did to the speed.
  Train().CurrentSpeed = -2.0f;
  Portal("TunnelExit", Train().SubwayExit, false);
  Portal("TunnelEntrance", Train().SubwayStart, true);
  Frames(1);
  EXPECT_FALSE(Train().Subway);
  EXPECT_EQ(CameraOn(), "CameraMain") << "reversing out gives the outside view";
}

TEST_F(CameraCycleTest, EngineChangeShowsOutsideInTheOpenAndTheCabUnderground) {
  LoadWithViews("FarmLand", 1);
  // Leaves the rear view on, so the engine change has something to undo.
  Presses(2);
  Gui().ChangeEngine();
  Frames(1);
  EXPECT_EQ(CameraOn(), "CameraMain");
  EXPECT_EQ(Train().TrainCameraIndex, 0);

  Train().Subway = true;
  Gui().ChangeEngine();
  Frames(1);
  // Which engine the change lands on is not fixed here, so the expected camera is looked up in the
  // inside-view table by its index.
  const int engine = Train().SelectedEngine;
  EXPECT_EQ(CameraOn(), std::string(train::kInsideCabViews[static_cast<size_t>(engine)].camera));
}

TEST_F(CameraCycleTest, ResetCameraGoesOutsideAndTheNextPressShowsTheCab) {
  LoadWithViews("FarmLand", 1);
  Presses(3);
  ResetCamera(Gui());
  EXPECT_EQ(CameraOn(), "CameraMain");
  EXPECT_EQ(LabelText(), I18n::Text("MobileGUI.Outside"));
  EXPECT_EQ(Train().TrainCameraIndex, 0);
  EXPECT_EQ(Presses(1).front().camera, "CameraSD70");
}

TEST_F(CameraCycleTest, TheCameraButtonStepsTheCycle) {
  LoadWithViews("FarmLand", 1);
  // Goes through the button itself instead of calling ChangeCamera, so the button's connection to
  // the cycle is covered too.
  Tap("CameraButton");
  EXPECT_EQ(CameraOn(), "CameraSD70");
  EXPECT_EQ(LabelText(), I18n::Text("MobileGUI.Inside"));
}

}  // namespace
}  // namespace fp
