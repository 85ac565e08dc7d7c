// The views of the player's train: what the reset, the inside-cab, coach and fixed views switch
// on, off and out of drawing, for engines of every kind.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/train/engine_info.h"
#include "game/train/seams.h"
#include "game/train/train_views.h"
#include "platform/render/camera.h"
#include "tests/game/train/train_fixture.h"
#include "tests/game/train/views_fixture.h"

namespace fp {
namespace {

// Builds a train scene with view objects and checks, by name, which cameras, cabs and body parts
// are on after a TrainViews call. A test loads the scene first, picks an engine or car set through
// the train's own change methods, then switches the view and compares the complete set of active
// cameras, so a camera left on by mistake fails as well as a missing one. The views_ pointer is
// null until LoadWithViews has run.
class ViewsTest : public testing::TrainTest {
 protected:
  // The hook is static and outlives the fixture. The entry-counting test stores a lambda that
  // refers to a local variable, so a later test would call into a dead stack frame if the hook
  // were not cleared here.
  ~ViewsTest() override { TrainViews::OnEnteredCab = nullptr; }

  void LoadWithViews(testing::TrainSceneOptions options = {}) {
    Load(options, [this](World& w) { views_ = testing::AddViewObjects(w, *scene.train); });
  }
  // Shows an engine the way the engine button does.
  void ShowEngine(int index) {
    // ChangeEngines steps on by one, so the index before the wanted one is stored: engine 12 is
    // reached by storing 11.
    Train().SelectedEngine = index - 1;
    Train().ChangeEngines();
  }
  void ShowCars(int carSet) {
    // The same step as for engines: set 0 is reached from -1.
    Train().CarIndex = carSet - 1;
    Train().ChangeCars();
  }
  TrainViews& Views() { return *views_; }
  // The names of the view objects active in the scene, cameras and cabs alike.
  std::set<std::string> ActiveObjects() {
    std::set<std::string> out;
    // A name may map to an empty handle, which is skipped. The hierarchy state is used, so an
    // object that is on under a parent that is off does not count.
    for (const auto& [name, go] : views_->Objects)
      if (go && go->activeInHierarchy()) out.insert(name);
    return out;
  }
  // Asks the camera system instead of the Objects map, so a camera switched on by any other route
  // also appears and breaks the comparison.
  std::set<std::string> ActiveCameras() {
    std::set<std::string> out;
    for (Camera* camera : Camera::allCameras()) out.insert(camera->gameObject()->name);
    return out;
  }
  // Separate from IsActive: an object can be active while its drawing is off, which is what
  // hoodUnrendered tests.
  bool Drawn(const std::string& name) { return Views().IsShown(name); }

  TrainViews* views_ = nullptr;
};

// An empty hood name skips its check and an empty cab list checks nothing, but an empty camera set
// is still compared: engine 33 must leave no camera on inside.
struct InsideCase {
  int engine;
  std::set<std::string> cameras;  // the cameras on in the inside view
  std::vector<std::string> cabs;  // cab objects shown
  std::string hoodOff;            // deactivated outside part
  std::string hoodUnrendered;     // active but not drawn
};

// gtest finds this by argument type and prints "engine 12" in a failure message instead of the raw
// bytes of the struct.
void PrintTo(const InsideCase& c, std::ostream* os) { *os << "engine " << c.engine; }

class InsideCabTest : public ViewsTest, public ::testing::WithParamInterface<InsideCase> {};

TEST_P(InsideCabTest, ShowsTheEnginesViewAndTheResetUndoesIt) {
  const InsideCase c = GetParam();
  testing::TrainSceneOptions options;
  // Only the toy level shows the toy trains.
  if ((c.engine >= 32 && c.engine <= 37) || c.engine == 40) options.level = "KidsScene";
  LoadWithViews(options);
  ShowEngine(c.engine);
  // Stops the case if the step landed on some other engine, because the expectations below would
  // then be judged against the wrong cab.
  ASSERT_EQ(Train().SelectedEngine, c.engine);
  ASSERT_EQ(ActiveCameras(), std::set<std::string>{"CameraMain"});

  Views().ToggleInsiteCabView(true);
  EXPECT_TRUE(Train().InsideCab);
  EXPECT_EQ(ActiveCameras(), c.cameras);
  for (const auto& cab : c.cabs) EXPECT_TRUE(Views().IsActive(cab)) << cab;
  if (!c.hoodOff.empty()) {
    EXPECT_FALSE(Views().IsActive(c.hoodOff)) << c.hoodOff;
  }
  if (!c.hoodUnrendered.empty()) {
    EXPECT_TRUE(Views().IsActive(c.hoodUnrendered)) << "the body stays, only its drawing stops";
    EXPECT_FALSE(Drawn(c.hoodUnrendered));
  }
  // The selected engine's entry keeps its own Inside flag, which has to follow the view along with
  // the train's InsideCab.
  EXPECT_TRUE(Train().SelectedEntry()->Inside);

  Views().ToggleInsiteCabView(false);
  EXPECT_FALSE(Train().InsideCab);
  EXPECT_EQ(ActiveCameras(), std::set<std::string>{"CameraMain"});
  // CabMetrovagon is the one cab the reset leaves on. Engine 47 names it as hoodOff, so there it
  // goes off inside and must be back on outside.
  for (const auto& cab : c.cabs) EXPECT_EQ(Views().IsActive(cab), cab == "CabMetrovagon") << cab;
  if (!c.hoodOff.empty()) {
    EXPECT_TRUE(Views().IsActive(c.hoodOff));
  }
  if (!c.hoodUnrendered.empty()) {
    EXPECT_TRUE(Drawn(c.hoodUnrendered)) << "the reset draws the body again";
  }
}

// Fields run engine, cameras, cabs, hoodOff, hoodUnrendered. For engine 10 the test wants
// CameraDash9 alone and CabDash9 active, skips the empty hoodOff, and wants HoodDash9 active but
// not drawn.
INSTANTIATE_TEST_SUITE_P(
    Kinds, InsideCabTest,
    ::testing::Values(
        InsideCase{12, {"CameraFlyingScotsman"}, {"CabFlyingScotsman"}, "HoodFlyingScotsman", ""},  // steam
        InsideCase{2, {"CameraSteam444"}, {}, "", ""},                                        // steam, camera only
        InsideCase{9, {"CameraSD70"}, {"CabSD70"}, "HoodSD70", ""},                           // diesel
        InsideCase{10, {"CameraDash9"}, {"CabDash9"}, "", "HoodDash9"},                       // diesel, unrendered
        InsideCase{14, {"CameraTE7"}, {}, "TE7Body", ""},                                     // body without cab
        InsideCase{39, {"CameraGG1"}, {"CabGG1"}, "HoodGG1", ""},                             // electric
        InsideCase{38, {"CameraRegioPanter"}, {"CabRegioPanter"}, "", "RegioPanterHood"},     // electric unit
        InsideCase{8, {"CameraEP1"}, {}, "", ""},                                             // electric
        InsideCase{42, {"CameraF9"}, {"CabF9UP"}, "", ""},                                    // shares the F9's camera
        InsideCase{47, {"CameraMetrovagonmash"}, {"FillerMetrovagon"}, "CabMetrovagon", ""},  // metro filler
        InsideCase{28, {"CameraChallenger"}, {"CabChallenger"}, "", ""},                      // cab under AllCabs
        InsideCase{33, {}, {}, "", ""}));                                                     // toy: no cab at all

TEST_F(ViewsTest, ResetHidesEveryLeafUnderAllCabsButKeepsItsInnerNodes) {
  LoadWithViews();
  GameObject* lamp = world.Find("CabLamp");
  ASSERT_NE(lamp, nullptr);
  Views().HideCabs();
  // activeSelf reads the lamp's own switch, so hiding only a parent would not satisfy this.
  EXPECT_FALSE(lamp->activeSelf());
  EXPECT_TRUE(world.Find("CabLamps") != nullptr) << "an object with children stays";
  EXPECT_TRUE(Views().IsActive("AllCabs"));
}

TEST_F(ViewsTest, CoachViewsBySet) {
  LoadWithViews();
  ShowCars(0);
  // For set 0 the flag picks the interior: true shows CabCoachModern, false CabCoachPoland, and
  // the other one must be off each time.
  Views().ToggleCoachCabView(true);
  EXPECT_EQ(ActiveCameras(), std::set<std::string>{"CameraCoachPoland"});
  EXPECT_TRUE(Views().IsActive("CabCoachModern"));
  EXPECT_FALSE(Views().IsActive("CabCoachPoland"));
  Views().ToggleCoachCabView(false);
  EXPECT_TRUE(Views().IsActive("CabCoachPoland"));
  EXPECT_FALSE(Views().IsActive("CabCoachModern"));

  ShowCars(22);
  // The second round starts with the first round's camera still on, so it also shows that asking
  // for the same view again leaves exactly one camera.
  for (bool modern : {true, false}) {
    Views().ToggleCoachCabView(modern);
    EXPECT_EQ(ActiveCameras(), std::set<std::string>{"CameraWagonGreen"}) << "whatever Modern is";
    EXPECT_FALSE(Views().IsActive("CabCoachModern"));
  }

  // Set 31 makes the same exchange as engine 47: the filler comes on in place of CabMetrovagon.
  ShowCars(31);
  Views().ToggleCoachCabView(true);
  EXPECT_EQ(ActiveCameras(), std::set<std::string>{"CameraWagonMetro"});
  EXPECT_FALSE(Views().IsActive("CabMetrovagon"));
  EXPECT_TRUE(Views().IsActive("FillerMetrovagon"));

  ShowCars(39);
  Views().ToggleCoachCabView(true);
  EXPECT_EQ(ActiveCameras(), std::set<std::string>{"CameraWagonSantaFe"});
  Views().ToggleCoachCabView2();
  EXPECT_EQ(ActiveCameras(), std::set<std::string>{"CameraWagonSantaFe2"});
}

TEST_F(ViewsTest, FixedCamerasAndTheFrontTwice) {
  LoadWithViews();
  // No call returns to the main view in between, so each exact comparison also proves that the
  // previous fixed camera went off.
  Views().ToggleRearView();
  EXPECT_EQ(ActiveCameras(), std::set<std::string>{"CameraRear"});
  Views().ToggleGroundView();
  EXPECT_EQ(ActiveCameras(), std::set<std::string>{"GroundCamera"});
  Views().TopCameraView();
  EXPECT_EQ(ActiveCameras(), std::set<std::string>{"TopCamera"});
  Views().FrontCameraView();
  Views().FrontCameraView();
  EXPECT_EQ(ActiveCameras(), std::set<std::string>{"FrontCamera"}) << "the reset switches it off, then on again";
}

TEST_F(ViewsTest, SubwayModeKeepsTheChaseCameraOff) {
  LoadWithViews();
  Train().Subway = true;
  // The test turns the chase camera off itself, then checks that neither the reset nor leaving the
  // cab turns it back on, as leaving the cab does in the open.
  Train().CameraMain->SetActive(false);
  Views().HideCabs();
  EXPECT_FALSE(Train().CameraMain->activeSelf());
  Views().ToggleInsiteCabView(false);
  EXPECT_TRUE(ActiveCameras().empty());
}

TEST_F(ViewsTest, ViewDistanceReachesTheListedCamerasOnly) {
  LoadWithViews();
  auto farClip = [&](const std::string& name) { return Views().Find(name)->GetComponent<Camera>()->farClipPlane; };
  EXPECT_EQ(farClip("CameraGE70"), 600.0f);
  EXPECT_EQ(farClip("CameraRear"), 600.0f);
  EXPECT_EQ(farClip("FrontCamera"), 600.0f);
  EXPECT_EQ(farClip("CameraGP9"), 100.0f) << "not on the list";
  EXPECT_EQ(farClip("TopCamera"), 100.0f);
}

TEST_F(ViewsTest, EnteringTheCabCountsOncePerVisit) {
  int entries = 0;
  // Set before loading, so an entry wrongly reported while the scene is built would be counted
  // too.
  TrainViews::OnEnteredCab = [&] { ++entries; };
  LoadWithViews();
  Views().ToggleInsiteCabView(true);
  Views().ToggleInsiteCabView(true);  // asked again while sitting inside
  EXPECT_EQ(entries, 1);
  Views().ToggleInsiteCabView(false);
  Views().ToggleInsiteCabView(true);
  EXPECT_EQ(entries, 2);
}

TEST_F(ViewsTest, AnOppositeTrainIsNeverReset) {
  testing::TrainSceneOptions options;
  options.opposite = true;
  LoadWithViews(options);
  auto* oppositeViews = scene.opposite->gameObject()->AddComponent<TrainViews>();
  GameObject* lamp = Make("OppositeCab", scene.opposite->transform());
  // The map key is what matters here, not the object's name: it is registered as a view camera,
  // yet HideCabs must leave it on because the train is the opposite one.
  oppositeViews->Objects["CameraGE70"] = lamp;
  oppositeViews->HideCabs();
  EXPECT_TRUE(lamp->activeSelf());
}

TEST_F(ViewsTest, SubwayUnitsShowTheirInsideViewAfterTheSubwayStep) {
  LoadWithViews();
  ShowEngine(20);
  // The step moves from engine 20 to 47 and opens the inside view by itself; the test makes no
  // toggle call.
  Train().ChangeEnginesSubway();
  EXPECT_EQ(Train().SelectedEngine, 47);
  EXPECT_EQ(ActiveCameras(), std::set<std::string>{"CameraMetrovagonmash"});
  EXPECT_TRUE(Views().IsActive("FillerMetrovagon"));
  EXPECT_FALSE(Views().IsActive("CabMetrovagon"));
}

}  // namespace
}  // namespace fp
