// The game's own icons: filled where the shape is, clear outside it, and smooth at the edge.
#include <gtest/gtest.h>

#include "content/menu/icons.h"

namespace fp::content {
namespace {

Color32 At(const ui::Picture& p, int x, int y) { return p.pixels[static_cast<size_t>(y * p.width + x)]; }

TEST(IconsTest, ASquareCoversItsPixelsAndShadesTheOnesItHalfCovers) {
  // A square from 0.25 to 0.625 of an 8-pixel icon: pixels 2 to 4 whole, pixel 5 half.
  const auto p = IconPicture(
      "Test.Square", 8,
      {{{{0.25f, 0.25f}, {0.5625f, 0.25f}, {0.5625f, 0.5625f}, {0.25f, 0.5625f}}, {}, 0, Color32(200, 100, 50)}});
  ASSERT_EQ(p->width, 8);
  EXPECT_EQ(At(*p, 3, 3).a, 255);
  EXPECT_EQ(At(*p, 3, 3).r, 200);
  EXPECT_EQ(At(*p, 0, 0).a, 0);
  EXPECT_NEAR(At(*p, 4, 3).a, 128, 2) << "half the pixel is inside";
  EXPECT_NEAR(At(*p, 4, 4).a, 64, 2) << "a quarter of the corner pixel";
  EXPECT_EQ(ui::Pictures::Find("Test.Square"), p) << "kept under its name";
}

TEST(IconsTest, TheStarIsGoldInsideClearAtTheCornersAndSmoothAtItsEdges) {
  for (int size : {32, 144}) {
    SCOPED_TRACE(size);
    const auto star = StarIcon(size);
    const Color32 centre = At(*star, size / 2, size * 6 / 10);
    EXPECT_EQ(centre.a, 255);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 150);
    EXPECT_LT(centre.b, 120) << "gold, not white";
    EXPECT_EQ(At(*star, 0, 0).a, 0);
    EXPECT_EQ(At(*star, size - 1, size - 1).a, 0);
    int partial = 0;
    for (const Color32& c : star->pixels) partial += c.a > 0 && c.a < 255;
    EXPECT_GT(partial, size) << "an edge of part-covered pixels";
  }
  EXPECT_EQ(StarIcon(32), StarIcon(32)) << "made once";
}

// The title's lettering: as wide as the name, cream where a letter's stroke is, clear inside the
// O's ring (its inner outline cuts the hole) and between the letters.
TEST(IconsTest, TheLogotypeSpellsItsLettersWithHolesWhereTheyBelong) {
  const auto logo = LogotypePicture(40);
  EXPECT_GT(logo->width, 40 * 6);
  const Color32 stem = At(*logo, static_cast<int>(0.13f * 40), 20);  // the F's upright
  EXPECT_EQ(stem.a, 255);
  EXPECT_GT(stem.r, 230);
  EXPECT_GT(stem.b, 200) << "cream, not the red shadow";
  EXPECT_EQ(At(*logo, static_cast<int>((0.06f + 0.68f + 0.28f) * 40), 20).a, 0) << "the O's hole";
  EXPECT_EQ(At(*logo, static_cast<int>((0.06f + 0.68f * 2 - 0.03f) * 40), 8).a, 0) << "between two letters";
  EXPECT_EQ(LogotypePicture(40), logo) << "made once";
}

}  // namespace
}  // namespace fp::content
