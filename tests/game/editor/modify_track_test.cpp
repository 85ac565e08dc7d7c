// Track markers: which control points get one, the stored keys, restoring them on the next
// visit (control points following in the first frame), stored entries that match nothing, and
// pressing markers and placed objects in and out of edit mode.
#include "game/editor/modify_track.h"

#include <gtest/gtest.h>

#include "game/editor/custom_environment.h"
#include "platform/input/input.h"
#include "platform/input/input_state.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_settings.h"
#include "tests/platform/spline/track_fixture.h"

namespace fp::testing {
namespace {

class MarkerTest : public WorldTest {
 protected:
  MarkerTest() {
    store_ = PrefStore::InMemory();
    Prefs::Use(store_.get());
    input_ = world.AddSubsystem<InputSubsystem>();
    input_->state().MakeCurrent();
    Screen::width = 1280;
    Screen::height = 720;
    input_->state().PointerMove({640, 360});
    GameObject* holder = Make("CustomEnvironment");
    holder->SetTag("CustomEnvironment");
    editor = holder->AddComponent<CustomEnvironment>();
    editor->EnvironmentParentObject = Make("PrefabContainer");
    editor->TrackIndex = 2;
    track = std::make_unique<LoopAndSiding>(world);
  }
  ~MarkerTest() override { Prefs::Use(nullptr); }

  // A marker controller over the fixture's lines, as the scene makes it, after the build frames.
  ModifyTrack* Markers() {
    auto* m = Make("TrackMarkers")->AddComponent<ModifyTrack>();
    m->Splines = {track->main, track->siding};
    m->MoverTemplate = [](World& w) {
      GameObject* o = w.CreateGameObject("Marker");
      o->AddComponent<MeshRenderer>();
      o->AddComponent<MoveTrackSegment>();
      return o;
    };
    Frames(2);
    return m;
  }
  // The pointer at a screen point from the next frame on.
  void PointAt(float x) {
    input_->state().PointerMove({x, 360});
    Frames(1);
  }
  MoveTrackSegment* Mover(ModifyTrack* m, const std::string& name) {
    for (const Handle<GameObject>& h : m->Markers)
      if (h && h->name == name) return h->GetComponent<MoveTrackSegment>();
    return nullptr;
  }

  std::unique_ptr<PrefStore> store_;
  InputSubsystem* input_ = nullptr;
  CustomEnvironment* editor = nullptr;
  std::unique_ptr<LoopAndSiding> track;
};

TEST_F(MarkerTest, AFirstVisitMarksEveryPointButTheSidingsJunctionEnds) {
  ModifyTrack* m = Markers();
  // Eight on the main line, the siding's three inner points; its two ends are the main line's.
  ASSERT_EQ(m->Markers.size(), 11u);
  EXPECT_EQ(m->Markers[0]->name, "P0");
  EXPECT_EQ(m->Markers[8]->name, "S1");
  EXPECT_EQ(m->Markers[10]->name, "S3");
  for (const Handle<GameObject>& h : m->Markers) {
    const ControlPoint* p = h->GetComponent<MoveTrackSegment>()->MySplineSegment.get();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, h->name);
    EXPECT_TRUE(Near(h->transform()->position(), p->position()));
  }
}

TEST_F(MarkerTest, SavedMarkersUseTheStoredKeysAndComeBackWithTheirPointsFollowing) {
  ModifyTrack* m = Markers();
  // Dragging P1 (a junction point) drags the siding's first point with it.
  MoveTrackSegment* p1 = Mover(m, "P1");
  ASSERT_TRUE(p1);
  const Vector3 moved = p1->transform()->position() + Vector3{9, 0, -4};
  p1->transform()->SetPosition(moved);
  Frames(1);
  EXPECT_TRUE(Near(track->main->controlPoints()[1]->position(), moved));
  EXPECT_TRUE(Near(track->siding->controlPoints()[0]->position(), moved));
  m->SaveEnvironment();
  EXPECT_EQ(Prefs::GetInt("TrackMarkerCount-2"), 11);
  EXPECT_TRUE(Near(Prefs::GetVector3("TrackMarkerPosition1-2"), moved));
  EXPECT_EQ(Prefs::GetString("TrackMarkerSplineName1-2"), "MainSpline");
  EXPECT_EQ(Prefs::GetString("TrackMarkerSegmentName1-2"), "P1");
  EXPECT_EQ(Prefs::GetString("TrackMarkerSplineName9-2"), "Siding");
  EXPECT_EQ(Prefs::GetString("TrackMarkerSegmentName9-2"), "S2");
  EXPECT_FALSE(Prefs::HasKey("TrackMarkerPosition11-2"));
  EXPECT_FALSE(Prefs::HasKey("TrackMarkerCount-0")) << "only the editor's track";

  // The next visit: fresh lines, the stored places.
  world.Destroy(m->gameObject());
  world.Destroy(track->main->gameObject());
  world.Destroy(track->siding->gameObject());
  Frames(1);
  track = std::make_unique<LoopAndSiding>(world);
  ModifyTrack* again = Markers();
  ASSERT_EQ(again->Markers.size(), 11u);
  EXPECT_TRUE(Near(Mover(again, "P1")->transform()->position(), moved));
  EXPECT_TRUE(Near(track->main->controlPoints()[1]->position(), moved)) << "the line follows in edit mode";
  EXPECT_TRUE(Near(track->siding->controlPoints()[0]->position(), moved));
}

TEST_F(MarkerTest, StoredMarkersThatMatchNothingAreDroppedAndNoneLeftMeansAFreshSet) {
  Prefs::SetInt("TrackMarkerCount-2", 3);
  Prefs::SetVector3("TrackMarkerPosition0-2", {1, 0, 2});
  Prefs::SetString("TrackMarkerSplineName0-2", "MainSpline");
  Prefs::SetString("TrackMarkerSegmentName0-2", "P4");
  Prefs::SetVector3("TrackMarkerPosition1-2", {5, 0, 5});
  Prefs::SetString("TrackMarkerSplineName1-2", "NoSuchLine");
  Prefs::SetString("TrackMarkerSegmentName1-2", "P0");
  // Entry 2 has no position at all.
  Prefs::SetString("TrackMarkerSplineName2-2", "MainSpline");
  ModifyTrack* m = Markers();
  ASSERT_EQ(m->Markers.size(), 1u) << "stored markers replace the generated ones";
  EXPECT_EQ(m->Markers[0]->name, "P4");
  EXPECT_TRUE(Near(track->main->controlPoints()[4]->position(), {1, 0, 2}));

  world.Destroy(m->gameObject());
  Prefs::SetString("TrackMarkerSegmentName0-2", "Nowhere");
  EXPECT_EQ(Markers()->Markers.size(), 11u);
}

TEST_F(MarkerTest, MarkersArePickedOnlyWhileEditingAndInsideThePlacementArea) {
  ModifyTrack* m = Markers();
  MoveTrackSegment* p3 = Mover(m, "P3");
  editor->ItemID = 7;
  PointAt(60);  // over the left tenth
  p3->OnPointerDown();
  EXPECT_FALSE(editor->CurrentItem);
  PointAt(640);
  p3->OnPointerDown();
  EXPECT_EQ(editor->CurrentItem.get(), p3->gameObject());
  EXPECT_EQ(p3->PreviousItemID, 7);
  PointAt(60);
  p3->OnPointerUp();
  EXPECT_EQ(editor->CurrentItem.get(), p3->gameObject()) << "let go over the left tenth, it stays held";
  PointAt(640);
  p3->OnPointerUp();
  EXPECT_FALSE(editor->CurrentItem);
  EXPECT_EQ(editor->ItemID, 7);
  EXPECT_EQ(p3->PreviousItemID, -1);

  // Play mode: hidden, and a press does nothing.
  editor->EditMode = false;
  Frames(1);
  EXPECT_FALSE(p3->MyMeshRenderer->enabled());
  p3->OnPointerDown();
  EXPECT_FALSE(editor->CurrentItem);
  editor->EditMode = true;
  Frames(1);
  EXPECT_TRUE(p3->MyMeshRenderer->enabled());
}

TEST_F(MarkerTest, APlacedObjectIsTakenUpAgainAndItsEntryMovesWithIt) {
  editor->EnvironmentItems.push_back([](World& w) {
    GameObject* o = w.CreateGameObject("Shed");
    o->AddComponent<PositionOffset>();
    o->AddComponent<ModifyItem>()->SetEnabled(false);
    return o;
  });
  editor->EnvironmentItems.push_back([](World& w) { return w.CreateGameObject("Barrel"); });
  editor->ItemID = 0;
  editor->NewCurrentItem();
  GameObject* shed = editor->CurrentItem.get();
  ASSERT_TRUE(shed);
  shed->transform()->SetPosition({10, 0, 10});
  editor->PlaceCurrentItem();
  auto* handle = shed->GetComponent<ModifyItem>();
  ASSERT_TRUE(handle->enabled()) << "a placed object answers presses";
  EXPECT_EQ(handle->ItemID, 0);
  Frames(1);

  editor->ItemID = 1;  // the player has moved on in the catalogue
  handle->OnPointerDown();
  EXPECT_EQ(editor->CurrentItem.get(), shed);
  EXPECT_EQ(editor->ItemID, 0) << "the preview shows what is carried";
  shed->transform()->SetPosition({30, 0, -5});
  handle->OnPointerUp();
  EXPECT_FALSE(editor->CurrentItem);
  EXPECT_EQ(editor->ItemID, 1);
  ASSERT_EQ(editor->PlacedObjectsPosition.size(), 1u);
  EXPECT_TRUE(Near(editor->PlacedObjectsPosition[0], {30, 0, -5}));

  // Switching to play lets go of a carried object instead of throwing it away.
  const Handle<GameObject> alive(shed);
  handle->OnPointerDown();
  editor->SwitchToPlay();
  Frames(1);
  EXPECT_TRUE(alive) << "still placed";
  EXPECT_EQ(editor->PlacedObjectsIndex.size(), 1u);
  handle->OnPointerDown();
  EXPECT_FALSE(editor->CurrentItem) << "nothing is taken up in play mode";
}

}  // namespace
}  // namespace fp::testing
