// A line's menu picture drawn from its level: its sky above, its ground and water below, and the
// train standing on its main line in the middle, the same every time.
#include <gtest/gtest.h>

#include "content/menu/line_picture.h"

namespace fp::content {
namespace {

// A flat green level with a straight line along x, a lake behind it and a clear sky.
LevelData FlatLevel() {
  LevelData level;
  level.Name = "Flat";
  level.Terrain.Origin = {-500, -10, -500};
  level.Terrain.Size = {1000, 50, 1000};
  level.Terrain.BaseHeight = 10;
  level.Terrain.Layers = {{"Grass", {0.2f, 0.6f, 0.2f, 1}}};
  LevelSpline main;
  main.Name = "MainSpline";
  for (int i = 0; i <= 16; ++i) main.Points.push_back({"P" + std::to_string(i), {-400.0f + 50.0f * i, 0, 0}});
  level.Splines.push_back(main);
  level.Sky.Top = {0.1f, 0.2f, 0.9f, 1};
  level.Sky.Horizon = {0.8f, 0.8f, 0.8f, 1};
  level.Sky.Fog = false;
  level.Sun.Rotation = {50, 0, 0};
  level.Cameras.push_back({"Main Camera", "MainCamera", {0, 12, -60}, {0, 1, 0}, 60, 0.3f, 2000});
  level.Features["props"] =
      nlohmann::json::parse(R"([{"kind": "water", "min": [-500, 150], "max": [500, 500], "level": 0.5}])");
  return level;
}

TEST(LinePictureTest, SkyAboveGroundAndWaterBelowAndTheTrainOnTheLine) {
  PictureTrain train;
  train.body = {0.9f, 0.05f, 0.05f, 1};
  train.accent = train.body;
  train.carBody = train.body;
  train.carAccent = train.body;
  const auto picture = LinePicture(FlatLevel(), train, "Test.Line", 320, 180);
  ASSERT_EQ(picture->width, 320);
  ASSERT_EQ(picture->height, 180);
  auto at = [&](int x, int y) { return picture->pixels[static_cast<size_t>(y) * 320 + x]; };

  const Color32 top = at(160, 0);
  EXPECT_GT(top.b, top.r + 60) << "the level's blue sky at the top";
  int red = 0, grass = 0, water = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320; ++x) {
      const Color32 c = at(x, y);
      red += c.r > 120 && c.g < 60 && c.b < 60;
      grass += c.g > c.r + 30 && c.g > c.b + 30;
      water += c.b > c.g + 10 && c.b > c.r + 30 && y > 40;
    }
  EXPECT_GT(red, 320 * 180 / 100) << "the train stands in the picture";
  EXPECT_GT(grass, 320 * 180 / 5) << "the level's grass layer";
  EXPECT_GT(water, 320 * 180 / 200) << "its lake behind the line";

  const auto again = LinePicture(FlatLevel(), train, "Test.Line", 320, 180);
  EXPECT_EQ(again->pixels, picture->pixels) << "the same picture every time";
}

TEST(LinePictureTest, ALevelWithoutTrackOrCameraStillGivesAPicture) {
  LevelData bare = FlatLevel();
  bare.Splines.clear();
  bare.Cameras.clear();
  const auto picture = LinePicture(bare, PictureTrain{}, "Test.Bare", 64, 36);
  EXPECT_EQ(picture->pixels.size(), 64u * 36u);
}

}  // namespace
}  // namespace fp::content
