// Junction switching: the decision every follower makes at a connection, the button, the
// blocking rule for shunting groups, the track's gauge and the overlay.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>

#include "game/consist/flexible_car_spacer.h"
#include "game/track/connection_controller.h"
#include "game/track/connection_handler.h"
#include "game/track/track_control.h"
#include "game/track/track_manager.h"
#include "platform/ui/ui.h"
#include "tests/game/consist/consist_fixture.h"

namespace fp::testing {
namespace {

// One follower with a handler on the loop and siding, plus a spur that begins halfway along the
// siding (at S2), so that a junction in the middle of a siding exists too.
class JunctionDecisionTest : public WorldTest {
 protected:
  JunctionDecisionTest() : track(world) {
    spur = world.CreateGameObject("Spur")->AddComponent<Spline>();
    // Leaves the siding at S2 (outermost, heading toward -z there) and bends further out.
    const Vector3 from = track.siding->controlPoints()[2]->position();
    for (int i = 0; i < 4; ++i)
      spur->AddControlPoint("U" + std::to_string(i), from + Vector3{3.0f * i, 0.0f, -8.0f * i});
    ConnectControlPoints({track.siding->controlPoints()[2], spur->controlPoints()[0]});
    controller = world.CreateGameObject("Junction")->AddComponent<ConnectionController>();
    GameObject* vehicle = world.CreateGameObject("Vehicle");
    follower = vehicle->AddComponent<SplineFollower>();
    handler = vehicle->AddComponent<ConnectionHandler>();
    Frames(1);  // starts: the handler listens
  }
  // Puts the vehicle `before` units short of a point (in its direction of travel) and drives it
  // past; answers the spline it ends on.
  const Spline* DriveThrough(Spline* spline, float pointDistance, SplineDirection direction, bool straight) {
    controller->Straight = straight;
    follower->SetSpline(spline);
    follower->SetDirection(direction);
    follower->SetPosition(pointDistance + (direction == SplineDirection::Forward ? -2.0f : 2.0f));
    follower->SetSpeed(0.0f);
    follower->TeleportBy(4.0f, direction);
    return follower->spline();
  }

  LoopAndSiding track;
  Spline* spur = nullptr;
  ConnectionController* controller = nullptr;
  SplineFollower* follower = nullptr;
  ConnectionHandler* handler = nullptr;
};

struct DecisionCase {
  const char* what;
  const char* startOn;  // "MainSpline", "Siding"
  int point;            // index of the point passed on that spline
  SplineDirection direction;
  bool straight;
  const char* endsOn;
};

// Names the case in test output.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.what; }

class JunctionTable : public JunctionDecisionTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(JunctionTable, FollowerTakesTheWayTheTableGives) {
  const DecisionCase& c = GetParam();
  Spline* start = std::string(c.startOn) == "MainSpline" ? track.main : track.siding;
  const float at = start->controlPoints()[static_cast<size_t>(c.point)]->distanceFromStart();
  const Spline* end = DriveThrough(start, at, c.direction, c.straight);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->splineName(), c.endsOn) << c.what;
  EXPECT_FALSE(follower->RejectDivergentSplines) << "the handler makes its own decision";
}

constexpr auto F = SplineDirection::Forward;
constexpr auto B = SplineDirection::Backward;
INSTANTIATE_TEST_SUITE_P(
    Rows, JunctionTable,
    ::testing::Values(
        // forward on the main line: stays when straight or a spline ends here
        DecisionCase{"main, forward, siding begins, straight", "MainSpline", 1, F, true, "MainSpline"},
        DecisionCase{"main, forward, siding begins, diverging", "MainSpline", 1, F, false, "Siding"},
        DecisionCase{"main, forward, siding ends, diverging", "MainSpline", 3, F, false, "MainSpline"},
        // forward on a siding: stays when straight and no spline ends here
        DecisionCase{"siding, forward, its end, straight", "Siding", 4, F, true, "MainSpline"},
        DecisionCase{"siding, forward, spur begins, straight", "Siding", 2, F, true, "Siding"},
        DecisionCase{"siding, forward, spur begins, diverging", "Siding", 2, F, false, "Spur"},
        // backward on the main line: stays when straight or a spline begins here
        DecisionCase{"main, backward, siding begins, diverging", "MainSpline", 1, B, false, "MainSpline"},
        DecisionCase{"main, backward, siding ends, straight", "MainSpline", 3, B, true, "MainSpline"},
        DecisionCase{"main, backward, siding ends, diverging", "MainSpline", 3, B, false, "Siding"},
        // backward on a siding: stays when straight and no spline begins here
        DecisionCase{"siding, backward, its start, straight", "Siding", 0, B, true, "MainSpline"},
        DecisionCase{"siding, backward, spur begins, straight", "Siding", 2, B, true, "Spur"}));

TEST_F(JunctionDecisionTest, PlainControlPointsLeaveTheBehaviourAlone) {
  follower->SetConnectionBehaviour(ConnectionBehaviour::MoveToConnectedSpline);
  follower->RejectDivergentSplines = true;
  const float at = track.main->controlPoints()[5]->distanceFromStart();
  EXPECT_EQ(DriveThrough(track.main, at, F, false), track.main);
  EXPECT_EQ(follower->connectionBehaviour(), ConnectionBehaviour::MoveToConnectedSpline);
  EXPECT_TRUE(follower->RejectDivergentSplines);
}

TEST_F(JunctionDecisionTest, ReversingWhereTheMainLineMeetsItselfStaysOnIt) {
  // A second main-line point in the same connection: a reversing loop joined back to the line.
  ConnectControlPoints({track.main->controlPoints()[3], track.main->controlPoints()[6]});
  const float at = track.main->controlPoints()[3]->distanceFromStart();
  follower->SetSpline(track.main);
  follower->SetDirection(B);
  follower->SetPosition(at);
  EXPECT_TRUE(handler->CheckForDivergentConnections(*follower));
  EXPECT_EQ(DriveThrough(track.main, at, B, false), track.main);
  follower->SetDirection(F);
  EXPECT_FALSE(handler->CheckForDivergentConnections(*follower));
}

// --- the button and the blocking rule, on the consist level ---

class JunctionButtonTest : public ConsistTest {
 protected:
  void SetUpButton(const std::string& level = "FarmLand") {
    ConsistOptions o;
    o.level = level;
    Load(o);
    ConnectionController& c = *scene.junction;
    straightFace = std::make_shared<ui::Picture>();
    curvedFace = std::make_shared<ui::Picture>();
    c.TrackStraight = straightFace;
    c.TrackCurved = curvedFace;
    button = Make("ToggleTrack");
    c.ToggleTrackButton = button->AddComponent<ui::Image>();
    button->AddComponent<ui::Button>();
    backing = Make("TrackBack");
    c.TrackBackButton = backing->AddComponent<ui::Image>();
    disabled = Make("Disabled");
    c.DisabledImage = disabled->AddComponent<ui::Image>();
    c.Start();  // wired after the level started: start again as the scene would have
  }
  // A shunting car on a spline at a position and speed.
  FlexibleCarSpacer* ShuntingCar(const std::string& name, Spline* spline, float position, float speed) {
    GameObject* car = Make(name);
    car->SetTag("ShuntingCar");
    auto* walker = car->AddComponent<SplineFollower>();
    walker->SetSpline(spline);
    walker->SetPosition(position);
    walker->SetSpeed(speed);
    walker->SetEnabled(false);  // placed by hand in these tests
    auto* spacer = car->AddComponent<FlexibleCarSpacer>();
    spacer->MyWalker = walker;
    spacer->SetEnabled(false);  // and not chained to anything that would stop them
    return spacer;
  }
  std::shared_ptr<ui::Picture> straightFace, curvedFace;
  GameObject* button = nullptr;
  GameObject* backing = nullptr;
  GameObject* disabled = nullptr;
};

TEST_F(JunctionButtonTest, ClickFlipsTheChoiceAndTheFace) {
  SetUpButton();
  Frames(1);
  EXPECT_FALSE(disabled->activeSelf());
  button->GetComponent<ui::Button>()->onClick.Invoke();
  EXPECT_FALSE(scene.junction->Straight);
  EXPECT_EQ(scene.junction->ToggleTrackButton->sprite, curvedFace);
  scene.junction->ToggleTrack();
  EXPECT_TRUE(scene.junction->Straight);
  EXPECT_EQ(scene.junction->ToggleTrackButton->sprite, straightFace);
}

TEST_F(JunctionButtonTest, LevelsWithoutSwitchableTrackHideTheButton) {
  for (const char* level : {"Subway", "CaliforniaCoast", "Japan"}) {
    SetUpButton(level);
    EXPECT_FALSE(button->activeSelf()) << level;
    EXPECT_FALSE(backing->activeSelf()) << level;
  }
  SetUpButton("ShuntingYard");
  EXPECT_TRUE(button->activeSelf());
}

TEST_F(JunctionButtonTest, AMovingShuntingGroupAcrossAJunctionBlocksTheSwitch) {
  SetUpButton();
  // One car already on the siding, its neighbour still on the main line, both rolling.
  FlexibleCarSpacer* ahead = ShuntingCar("YardCarA", scene.siding, 5.0f, 3.0f);
  FlexibleCarSpacer* behind = ShuntingCar("YardCarB", scene.main, 60.0f, 3.0f);
  behind->FrontCoupledTo = ahead;
  ahead->BackCoupledTo = behind;
  scene.junction->FindShuntingCars();
  Frames(1);
  EXPECT_FALSE(scene.junction->CanSwitch);
  EXPECT_TRUE(disabled->activeSelf());
  scene.junction->ToggleTrack();
  EXPECT_TRUE(scene.junction->Straight) << "a blocked press has no effect";

  // Standing cars never block through their links.
  ahead->MyWalker->SetSpeed(0.1f);
  behind->MyWalker->SetSpeed(0.0f);
  Frames(1);
  EXPECT_TRUE(scene.junction->CanSwitch);
  EXPECT_FALSE(disabled->activeSelf());
  scene.junction->ToggleTrack();
  EXPECT_FALSE(scene.junction->Straight);
}

TEST_F(JunctionButtonTest, ACarShortOfAJunctionTheEngineHasPassedBlocks) {
  SetUpButton();
  const float junction = scene.main->controlPoints()[3]->distanceFromStart();
  ASSERT_GT(scene.engine->position(), junction);
  ShuntingCar("YardCar", scene.main, junction - 5.0f, 2.0f);
  scene.junction->FindShuntingCars();
  Frames(1);
  EXPECT_FALSE(scene.junction->CanSwitch);

  // Beyond the junction (the next point ahead has no connection) it does not.
  auto* car = GameObject::Find("YardCar")->GetComponent<SplineFollower>();
  car->SetPosition(junction + 5.0f);
  Frames(1);
  EXPECT_TRUE(scene.junction->CanSwitch);
}

TEST_F(JunctionButtonTest, CarSetChangesRefreshTheShuntingCars) {
  SetUpButton();
  ShuntingCar("YardCar", scene.main, 10.0f, 0.0f);
  EXPECT_TRUE(scene.junction->ShuntingCars.empty());
  TrainController::OnChangedCars.Invoke();
  EXPECT_EQ(scene.junction->ShuntingCars.size(), 1u);
}

// --- gauge and overlay ---

TEST_F(JunctionButtonTest, TrackMeshFollowsTheEnginesGauge) {
  ConsistOptions o;
  o.trackWidth = 0.75f;
  Load(o);
  auto* extrusion = scene.main->gameObject()->AddComponent<TrackExtrusion>();
  auto* manager = scene.main->gameObject()->AddComponent<TrackManager>();
  Frames(1);
  EXPECT_EQ(manager->Train.get(), scene.train.get());
  EXPECT_FLOAT_EQ(extrusion->SideScale(), 0.75f);
}

class TrackControlTest : public WorldTest {};

TEST_F(TrackControlTest, OverlayDrawsTheLabelAndTheThreeWayToolbar) {
  auto* ui = world.AddSubsystem<UiSystem>(world);
  ui->SetScreenSize({1280.0f, 720.0f});
  auto* overlay = Make("TrackControl")->AddComponent<TrackControl>();
  overlay->mPreferredTrack = 2;
  Frames(1);
  const auto& items = ui->guiItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, GuiItemKind::Label);
  EXPECT_EQ(items[0].text, std::string(36, ' ') + "Follow Track: ");
  EXPECT_EQ(items[1].kind, GuiItemKind::Toolbar);
  EXPECT_EQ(items[1].options, (std::vector<std::string>{"Main", "Upper", "Lower"}));
  EXPECT_EQ(items[1].selected, 2);
}

}  // namespace
}  // namespace fp::testing
