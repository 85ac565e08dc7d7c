// The views of the built train: every object the view rules switch is on the train's
// TrainViews by name, and every cab camera gets a driving cab to look out of.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "content/train/cab_interiors.h"
#include "content/train/train_builder.h"
#include "game/train/train_views.h"
#include "game/train/view_tables.h"
#include "platform/render/renderers.h"
#include "tests/support/headless_world.h"

namespace fp::content {
namespace {

// Builds one train on a short test track for each test and keeps hold of its TrainViews, so the
// tests can look objects up by name and switch views without loading a level.
class TrainViewsTreeTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    // Loaded once and kept for the whole run: options.Rows points into it, so it must outlive each
    // fixture.
    static const RosterLoad roster = LoadShippedRoster();
    ASSERT_TRUE(roster.ok());
    world.BeginBatch();
    GameObject* line = world.CreateGameObject("MainSpline");
    auto* spline = line->AddComponent<Spline>();
    // Eight points 60 apart in x, from 0 to 420, zigzagging 5 in z; the start at 200 falls between
    // P3 and P4, with track on both sides.
    for (int i = 0; i < 8; ++i) spline->AddControlPoint("P" + std::to_string(i), {i * 60.0f, 0, (i % 2) * 5.0f});
    TrainBuildOptions options;
    options.Track = spline;
    options.StartDistance = 200.0f;
    options.Rows = &roster.rows;
    built = BuildTrain(world, options);
    views = built.Root->GetComponent<TrainViews>();
    ASSERT_NE(views, nullptr);
    // Needs the views found above, so it runs after the null check, and within the same batch as
    // the build.
    FurnishCabs(world, *built.Train, *views);
    world.EndBatch();
  }

  BuiltTrain built;
  TrainViews* views = nullptr;
};

TEST_F(TrainViewsTreeTest, EveryObjectTheViewsSwitchIsThereByName) {
  std::vector<std::string_view> names{
      train::kRearCamera,  train::kGroundCamera,     train::kTopCamera,           train::kAllCabs, train::kMetroCabEnd,
      train::kMetroFiller, train::kOldCoachInterior, train::kModernCoachInterior, "CabChallenger", "FrontCamera",
      "CameraMain"};
  for (auto list : {std::vector<std::string_view>(train::kCabCameras.begin(), train::kCabCameras.end()),
                    std::vector<std::string_view>(train::kCoachCameras.begin(), train::kCoachCameras.end()),
                    std::vector<std::string_view>(train::kCabInteriors.begin(), train::kCabInteriors.end()),
                    std::vector<std::string_view>(train::kHoods.begin(), train::kHoods.end()),
                    std::vector<std::string_view>(train::kUnrenderedHoods.begin(), train::kUnrenderedHoods.end())})
    names.insert(names.end(), list.begin(), list.end());
  // The check tests for the end iterator before reading the entry, so a missing name and a null
  // object both fail, and the loop goes on to report the rest.
  for (std::string_view name : names) {
    auto it = views->Objects.find(name);
    EXPECT_TRUE(it != views->Objects.end() && it->second) << name;
  }
  EXPECT_EQ(views->Find("CabChallenger")->transform()->parent()->gameObject()->name, "AllCabs")
      << "the reset hides it as a leaf of AllCabs";
}

TEST_F(TrainViewsTreeTest, EveryCabCameraLooksOutOfACab) {
  for (int i = 0; i < train::kRosterSize; ++i) {
    const train::InsideCabView& row = train::kInsideCabViews[static_cast<size_t>(i)];
    // A row with no camera has no inside view to test, and the hand car's camera is exempt from
    // needing a cab.
    if (row.camera.empty() || row.camera == "CameraHandCar") continue;
    // Switch off while the previous engine is still selected, then select the next and switch on,
    // so each engine starts from a closed view.
    views->ToggleInsiteCabView(false);
    built.Train->SelectedEngine = i;
    views->ToggleInsiteCabView(true);
    // The cab shown: its own cab object, or the interior that comes with the camera.
    int drawing = 0;
    // Counts enabled renderers whose object has a parent and is either named exactly as the row's
    // cab or has a name starting with "Inside".
    for (MeshRenderer* renderer : built.Root->GetComponentsInChildren<MeshRenderer>())
      if (renderer->enabled() && renderer->gameObject()->transform()->parent() &&
          (renderer->gameObject()->name == row.cab || renderer->gameObject()->name.starts_with("Inside")))
        ++drawing;
    EXPECT_GE(drawing, 1) << "engine " << i << " " << row.camera;
  }
}

}  // namespace
}  // namespace fp::content
