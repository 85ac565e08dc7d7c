// The editor's placement record, undo stack, counter and stored form, on a small catalogue of
// empty objects (no scene, no ray casts: items are put where the test says).
#include "game/editor/custom_environment.h"
#include "game/editor/modify_track.h"
#include "game/editor/placed_batches.h"
#include "game/editor/track_selector.h"

#include <gtest/gtest.h>

#include "game/progress/achievement_status.h"
#include "platform/prefs/prefs.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"
#include "tests/support/headless_world.h"

namespace fp::testing {
namespace {

// Drives the placement editor without a scene: each test puts catalogue items at chosen points,
// then checks the editor's parallel records, undo stack, counter text and stored keys. Start
// stands for a visit to a track; calling it again replaces the editor and its container while the
// in-memory store lives on, so whatever the new editor knows came through the stored keys. A
// second fixture adds the merged drawing of placed objects and compares the merged meshes with the
// editor's state. Frames have to run between a change and its check wherever starting, destroying
// or merging is involved.
class EditorTest : public WorldTest {
 protected:
  EditorTest() {
    store_ = PrefStore::InMemory();
    // The store has to be in use before Start, because the editor reads its track's entries from
    // Prefs as it starts.
    Prefs::Use(store_.get());
    Start();
  }
  // Prefs holds a plain pointer to the store, and store_ is freed only after this body has run, so
  // the pointer is taken back first.
  ~EditorTest() override { Prefs::Use(nullptr); }

  // A fresh editor on track `track` over the current store, started.
  void Start(int track = 1) {
    if (editorObject_) world.Destroy(editorObject_);
    if (container_) world.Destroy(container_);
    // Lets the old editor and container go before new ones with the same names are made; one test
    // looks the container up by name. On the first call both pointers are null and nothing is
    // destroyed.
    Frames(1);
    editorObject_ = Make("CustomEnvironment");
    container_ = Make("PrefabContainer");
    editor = editorObject_->AddComponent<CustomEnvironment>();
    editor->EnvironmentParentObject = container_;
    for (int i = 0; i < kCatalogue; ++i)
      editor->EnvironmentItems.push_back([i](World& w) {
        GameObject* o = w.CreateGameObject("Item" + std::to_string(i));
        // Only item 3 carries this flag. The turned-entries test uses it to show that the flag
        // alone does not bring a stored entry back turned about Z.
        o->AddComponent<PositionOffset>()->RotateOnZ = i == 3;
        return o;
      });
    editor->ObjectCounter = Make("Counter")->AddComponent<Text>();
    editor->DeleteQuestion = Make("Question");
    // Both start points are the same, 40 units below the ground the tests use, so a test can place
    // an item exactly here to stand for one that was never moved.
    editor->startingPosition = {0, -40, 0};
    editor->StartingItemPos = {0, -40, 0};
    editor->TrackIndex = track;
    // The editor starts in this frame and loads the track's entries, so the container, catalogue,
    // counter and track index must all be set above it.
    Frames(1);
  }
  // Takes the current entry and drops it at a point.
  void Place(int item, Vector3 at, bool turned = false) {
    editor->ItemID = item;
    editor->RotationOn = turned;
    editor->NewCurrentItem();
    // A failure here returns from Place alone, not from the calling test, which goes on with one
    // entry fewer.
    ASSERT_TRUE(editor->CurrentItem);
    editor->CurrentItem->transform()->SetPosition(at);
    editor->PlaceCurrentItem();
  }
  // Counts the editor's record, while Living counts the objects in the container. Checking both
  // shows that record and world agree.
  int Placed() const { return static_cast<int>(editor->PlacedObjectsIndex.size()); }
  int Living() {
    // Destroyed objects leave the container only once a frame has run, so counting straight after
    // an undo or a clear would be too early.
    Frames(1);
    return static_cast<int>(container_->transform()->children().size());
  }

  // Valid items are 0 to 35: enough to include item 34 for the turning test, with 36 as the first
  // index out of range.
  static constexpr int kCatalogue = 36;
  CustomEnvironment* editor = nullptr;

 private:
  std::unique_ptr<PrefStore> store_;
  GameObject* editorObject_ = nullptr;
  GameObject* container_ = nullptr;
};

// Placed objects drawn merged by patches of ground, on a catalogue of painted boxes.
class PlacedBatchTest : public EditorTest {
 protected:
  PlacedBatchTest() {
    // The base constructor has already started the editor on an empty store, so swapping the
    // catalogue now affects only what is placed later.
    editor->EnvironmentItems.assign(2, [](World& w) {
      GameObject* o = w.CreateGameObject("Box");
      o->AddComponent<MeshFilter>()->mesh = Primitives::Box();
      o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(Color::red()));
      o->AddComponent<ModifyItem>()->SetEnabled(false);
      return o;
    });
    batches = Make("PlacedBatches")->AddComponent<PlacedBatches>();
    batches->Editor = editor;
  }
  GameObject* PlaceBox(Vector3 at) {
    Place(0, at);
    // StackIndex points at the newest undo entry, so this is the object just placed; it must be
    // read before any further placement or undo.
    return editor->UndoStack[editor->StackIndex].get();
  }
  // The triangles the merged meshes hold, and whether the merged meshes reach a point.
  size_t BatchedTriangles() const {
    size_t n = 0;
    for (Transform* t : batches->transform()->children())
      if (t->gameObject()->activeSelf()) n += t->gameObject()->GetComponent<MeshFilter>()->mesh->triangles.size() / 3;
    return n;
  }
  // Tests the meshes' bounding boxes, edges included, not their triangles, so a point in the gap
  // between two boxes merged into one mesh also counts as reached.
  bool BatchReaches(Vector3 at) const {
    for (Transform* t : batches->transform()->children())
      if (t->gameObject()->activeSelf()) {
        const Bounds& b = t->gameObject()->GetComponent<MeshFilter>()->mesh->bounds;
        if (std::abs(at.x - b.center.x) <= b.extents.x && std::abs(at.y - b.center.y) <= b.extents.y &&
            std::abs(at.z - b.center.z) <= b.extents.z)
          return true;
      }
    return false;
  }
  static bool DrawsItself(GameObject* o) { return o->GetComponent<MeshRenderer>()->enabled(); }

  // Six faces of two triangles each.
  static constexpr size_t kBox = 12;  // triangles
  PlacedBatches* batches = nullptr;
};

TEST_F(PlacedBatchTest, ObjectsAtRestAreDrawnMergedAndOneTakenUpDrawsItselfUntilDroppedElsewhere) {
  GameObject* a = PlaceBox({1, 0, 1});
  GameObject* b = PlaceBox({3, 0, 1});
  GameObject* far = PlaceBox({500, 0, 500});
  Frames(1);
  EXPECT_EQ(batches->Batches(), 2) << "one a patch of ground";
  EXPECT_EQ(batches->BatchedObjects(), 3);
  EXPECT_EQ(BatchedTriangles(), 3 * kBox);
  EXPECT_FALSE(DrawsItself(a) || DrawsItself(b) || DrawsItself(far));
  // Taken up again: drawn by itself while it moves, and its patch no longer holds it.
  editor->CurrentItem = a;
  a->transform()->SetPosition({200, 0, 1});
  Frames(1);
  EXPECT_TRUE(DrawsItself(a));
  EXPECT_EQ(BatchedTriangles(), 2 * kBox);
  EXPECT_FALSE(BatchReaches({200, 0, 1}));
  // The object is let go by clearing the handle alone, without PlaceCurrentItem, so the merging
  // has to notice from CurrentItem that it is at rest again.
  editor->CurrentItem = Handle<GameObject>();
  Frames(1);
  EXPECT_FALSE(DrawsItself(a));
  EXPECT_EQ(BatchedTriangles(), 3 * kBox);
  EXPECT_TRUE(BatchReaches({200, 0, 1})) << "merged where it was dropped";
  // Box b still lies in the old patch, so this holds only if that patch's bounds were worked out
  // afresh without a.
  EXPECT_FALSE(BatchReaches({1, 0, 1}));
  // Moved where it lies by anything else: the merged mesh follows.
  b->transform()->SetPosition({3, 5, 1});
  Frames(1);
  EXPECT_TRUE(BatchReaches({3, 5, 1}));
}

TEST_F(PlacedBatchTest, UndoAndClearTakeObjectsOutOfTheMergedMeshes) {
  for (int i = 0; i < 4; ++i) PlaceBox({static_cast<float>(i) * 2, 0, 0});
  Frames(1);
  EXPECT_EQ(BatchedTriangles(), 4 * kBox);
  editor->UndoPlacement();
  Frames(1);
  EXPECT_EQ(BatchedTriangles(), 3 * kBox);
  EXPECT_EQ(batches->BatchedObjects(), 3);
  editor->ClearAll();
  Frames(2);
  EXPECT_EQ(BatchedTriangles(), 0u);
  EXPECT_EQ(batches->Batches(), 0);
  PlaceBox({1, 0, 1});
  Frames(1);
  EXPECT_EQ(BatchedTriangles(), kBox) << "placing goes on after a clear";
}

TEST_F(EditorTest, AFirstVisitIsEmpty) {
  EXPECT_EQ(Placed(), 0);
  EXPECT_EQ(editor->ObjectCounter->text, "0/100");
  EXPECT_EQ(editor->groundTextureIndex, 0);
  EXPECT_EQ(editor->StackIndex, -1);
}

TEST_F(EditorTest, SavingWritesTheKeysAsSpelledAndLoadingBringsTheSameRecordBack) {
  Place(5, {10, 1, 20});
  Place(7, {-3, 0, 4}, true);
  Place(2, {8, 0, -9});
  Place(9, {1, 2, 3}, true);
  editor->groundTextureIndex = 2;
  editor->SaveEnvironment();
  // A key is the name, the entry number, a dash and the track: entry 3 on track 1 ends in "3-1".
  // The count and the ground belong to the whole track and have no entry number.
  EXPECT_EQ(Prefs::GetInt("PlacedObjectsCount-1"), 4);
  EXPECT_EQ(Prefs::GetInt("PlacedObjectsIndex3-1"), 9);
  EXPECT_TRUE(Prefs::GetBool("PlacedObjectsRotate3-1"));
  EXPECT_EQ(Prefs::GetVector3("PlacedObjectsPosition3-1"), (Vector3{1, 2, 3}));
  EXPECT_EQ(Prefs::GetInt("TerrainID-1"), 2);
  EXPECT_FALSE(Prefs::HasKey("PlacedObjectsIndex0-0"));

  // Copies, not references, because Start destroys the editor that owns these vectors.
  const auto positions = editor->PlacedObjectsPosition;
  const auto indices = editor->PlacedObjectsIndex;
  const auto turned = editor->PlacedObjectsRotate;
  Start(1);
  EXPECT_EQ(editor->PlacedObjectsPosition, positions);
  EXPECT_EQ(editor->PlacedObjectsIndex, indices);
  EXPECT_EQ(editor->PlacedObjectsRotate, turned);
  EXPECT_EQ(editor->groundTextureIndex, 2);
  EXPECT_EQ(editor->ObjectCounter->text, "4/100");
  EXPECT_EQ(Living(), 4);
  // Another track has its own (empty) environment.
  Start(0);
  EXPECT_EQ(Placed(), 0);
}

TEST_F(EditorTest, TurnedEntriesComeBackTurnedAboutZOnlyForZeroNineAndThirtyFour) {
  for (int index : {0, 9, 34, 1, 3}) Place(index, {static_cast<float>(index), 0, 0}, true);
  editor->SaveEnvironment();
  Start(1);
  Frames(1);
  for (Transform* child : world.Find("PrefabContainer")->transform()->children()) {
    // A quarter turn about Z lays the up vector flat, so its y becomes 0; a turn about Y leaves it
    // at 1. That tells the two apart without comparing whole rotations.
    const Vector3 up = child->up();
    const std::string& name = child->gameObject()->name;
    const bool aboutZ = name == "Item0" || name == "Item9" || name == "Item34";
    EXPECT_NEAR(up.y, aboutZ ? 0.0f : 1.0f, 1e-4f) << name;
  }
}

TEST_F(EditorTest, AnEntryAtTheStartingPositionIsCountedButNotWrittenAndSkippedOnLoad) {
  Place(1, {1, 0, 1});
  Place(2, {0, -40, 0});  // never moved off the start
  Place(3, {3, 0, 3});
  editor->SaveEnvironment();
  // The count still includes the unwritten entry 1, so the numbering has a hole and the loader has
  // to step over it to reach entry 2.
  EXPECT_EQ(Prefs::GetInt("PlacedObjectsCount-1"), 3);
  EXPECT_FALSE(Prefs::HasKey("PlacedObjectsPosition1-1"));
  EXPECT_FALSE(Prefs::HasKey("PlacedObjectsIndex1-1"));
  EXPECT_TRUE(Prefs::HasKey("PlacedObjectsIndex2-1"));
  Start(1);
  EXPECT_EQ(editor->PlacedObjectsIndex, (std::vector<int>{1, 3}));
  // The next save renumbers from 0 and forgets what lay beyond.
  editor->SaveEnvironment();
  EXPECT_EQ(Prefs::GetInt("PlacedObjectsCount-1"), 2);
  EXPECT_EQ(Prefs::GetInt("PlacedObjectsIndex1-1"), 3);
  EXPECT_FALSE(Prefs::HasKey("PlacedObjectsIndex2-1"));
}

TEST_F(EditorTest, StoredEntriesThatCannotBeBuiltAreSkipped) {
  Prefs::SetInt("PlacedObjectsCount-1", 4);
  Prefs::SetInt("PlacedObjectsIndex0-1", kCatalogue);  // one past the catalogue
  Prefs::SetVector3("PlacedObjectsPosition0-1", {1, 0, 0});
  Prefs::SetInt("PlacedObjectsIndex1-1", 4);  // no position
  Prefs::SetInt("PlacedObjectsIndex2-1", -1);
  Prefs::SetVector3("PlacedObjectsPosition2-1", {2, 0, 0});
  Prefs::SetInt("PlacedObjectsIndex3-1", 6);  // no turned flag: not turned
  Prefs::SetVector3("PlacedObjectsPosition3-1", {3, 0, 0});
  // The fixture's first editor loaded an empty store; a new one is needed to read the entries
  // written above.
  Start(1);
  EXPECT_EQ(editor->PlacedObjectsIndex, (std::vector<int>{6}));
  EXPECT_EQ(editor->PlacedObjectsRotate, (std::vector<bool>{false}));
}

TEST_F(EditorTest, ElevenUndosRemoveOnlyTheLastTenPlacements) {
  // The undo stack holds ten, so the eleventh placement pushes out the first, at x = 0. The top
  // index stays at 9, and that first object can no longer be undone.
  for (int i = 0; i < 11; ++i) Place(i % 5, {static_cast<float>(i), 0, 0});
  EXPECT_EQ(editor->StackIndex, 9);
  // The first ten calls bring the index from 9 to -1; the eleventh finds the stack empty and must
  // leave the remaining object alone.
  for (int i = 0; i < 11; ++i) editor->UndoPlacement();
  EXPECT_EQ(editor->StackIndex, -1);
  EXPECT_EQ(Placed(), 1);
  EXPECT_EQ(Living(), 1);
  EXPECT_EQ(editor->PlacedObjectsPosition.front(), (Vector3{0, 0, 0}));
}

TEST_F(EditorTest, TheCounterTurnsRedAboveAHundredAndPlacingGoesOn) {
  for (int i = 0; i < 101; ++i) Place(1, {static_cast<float>(i), 0, 0});
  EXPECT_EQ(editor->ObjectCounter->text, "101/100");
  EXPECT_EQ(editor->ObjectCounter->color, (Color{1, 0, 0, 1}));
  editor->ClearAll();
  EXPECT_EQ(editor->ObjectCounter->text, "0/100");
  EXPECT_EQ(editor->ObjectCounter->color, Color::white());
  EXPECT_EQ(Living(), 0);
  EXPECT_EQ(editor->StackIndex, -1);
  editor->UndoPlacement();  // nothing left: nothing happens
  EXPECT_EQ(Placed(), 0);
}

TEST_F(EditorTest, TheFiftiethEntryEarnsThePlacerAndMarksOnlyThisTrack) {
  // These flags are static and outlive a test, so one set earlier would spoil the checks below.
  AchievementStatus::Track1 = AchievementStatus::Track2 = AchievementStatus::Track3 = false;
  AchievementStatus::InitiateAchievements();  // from this test's empty store: nothing earned
  for (int i = 0; i < 49; ++i) Place(1, {static_cast<float>(i), 0, 0});
  Frames(1);
  EXPECT_FALSE(AchievementStatus::isAchievementEarned("定制器 "));
  Place(1, {50, 0, 0});
  Frames(1);
  EXPECT_TRUE(AchievementStatus::isAchievementEarned("定制器 "));
  // The flags count tracks from 1, so the fixture's track index 1 is Track2.
  EXPECT_TRUE(AchievementStatus::Track2);
  EXPECT_FALSE(AchievementStatus::Track1);
  EXPECT_FALSE(AchievementStatus::Track3);
}

// The track's own scenery is tagged like the catalogue's trees and stations: only what the player
// put up counts.
TEST_F(EditorTest, OnlyPlacedTreesAndStationsCountTowardTheirAchievements) {
  AchievementStatus::InitiateAchievements();
  // 30 trees and 12 stations are more than the 20 and 10 that earn the achievements, so counting
  // tags across the whole world would fail the checks below.
  for (int i = 0; i < 30; ++i) Make("ScenicTree")->SetTag("Tree");
  for (int i = 0; i < 12; ++i) Make("ScenicStation")->SetTag("StationSpawnTrigger");
  Frames(1);
  EXPECT_FALSE(AchievementStatus::isAchievementEarned("森林看守    "));
  EXPECT_FALSE(AchievementStatus::isAchievementEarned("车站     "));
  auto placeTagged = [&](const char* tag, int n) {
    for (int i = 0; i < n; ++i) {
      Place(1, {static_cast<float>(i), 0, 5});
      editor->UndoStack[editor->StackIndex]->SetTag(tag);  // the one just placed
    }
  };
  placeTagged("Tree", 19);
  placeTagged("StationSpawnTrigger", 9);
  // The one being carried is not placed yet.
  editor->ItemID = 1;
  editor->NewCurrentItem();
  // With 19 trees placed, this would be the twentieth if carried objects counted.
  editor->CurrentItem->SetTag("Tree");
  Frames(1);
  EXPECT_FALSE(AchievementStatus::isAchievementEarned("森林看守    "));
  EXPECT_FALSE(AchievementStatus::isAchievementEarned("车站     "));
  // The carried object is removed and its handle cleared, so the next two placements alone bring
  // the totals to 20 trees and 10 stations.
  world.Destroy(editor->CurrentItem.get());
  editor->CurrentItem = Handle<GameObject>();
  placeTagged("Tree", 1);
  placeTagged("StationSpawnTrigger", 1);
  Frames(1);
  EXPECT_TRUE(AchievementStatus::isAchievementEarned("森林看守    "));
  EXPECT_TRUE(AchievementStatus::isAchievementEarned("车站     "));
}

TEST_F(EditorTest, TheChoosersClearEmptiesEveryTrackButKeepsItsGround) {
  for (int track : {0, 1, 2}) {
    Start(track);
    // More objects than the clear's fixed reach, so that none may be left behind.
    for (int i = 0; i < (track == 2 ? 120 : 3); ++i) Place(1, {static_cast<float>(i), 0, 1});
    editor->groundTextureIndex = 2;
    editor->SaveEnvironment();
  }
  GameObject* chooser = Make("TrackSelector");
  chooser->AddComponent<TrackSelector>()->ClearAllEnvironments();
  for (int track : {0, 1, 2}) {
    EXPECT_FALSE(Prefs::HasKey(CustomEnvironment::Key("PlacedObjectsIndex", 0, track))) << track;
    // An entry number of -1 leaves the number out, giving the track's own key, such as
    // "TerrainID-2".
    EXPECT_EQ(Prefs::GetInt(CustomEnvironment::Key("TerrainID", -1, track)), 2) << track;
    Start(track);
    EXPECT_EQ(Placed(), 0) << track;
    EXPECT_EQ(editor->groundTextureIndex, 2) << track;
  }
  // Track 2 had 120 entries, numbered 0 to 119, so this is the last one.
  EXPECT_FALSE(Prefs::HasKey("PlacedObjectsPosition119-2"));
}

TEST_F(EditorTest, TheChooserPagesRoundItsTracksAndHandsTheChoiceOn) {
  auto* chooser = Make("TrackSelector")->AddComponent<TrackSelector>();
  // Paging needs only the number of sprites, so null ones will do.
  chooser->TrackSprites.assign(4, nullptr);
  chooser->TrackIndex = 3;
  chooser->NextTrack();
  EXPECT_EQ(chooser->TrackIndex, 0);
  chooser->PrevTrack();
  EXPECT_EQ(chooser->TrackIndex, 3);
  // Steps from 3 to 2, so the stored request must be the choice made last and not an index checked
  // earlier.
  chooser->PrevTrack();
  chooser->StartCustomizationLevel();
  EXPECT_EQ(Prefs::GetInt("TrackRequested"), 2);
}

}  // namespace
}  // namespace fp::testing
