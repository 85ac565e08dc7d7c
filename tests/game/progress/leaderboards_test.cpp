// The score screen's skin follows the screen width, in four steps.
#include <gtest/gtest.h>

#include "game/progress/leaderboards.h"

namespace fp {
namespace {

TEST(GoogleLeaderBoardsTest, FontSizesStepDownWithTheScreenWidth) {
  struct Row {
    int width, button, box, textArea;
  };
  for (const Row r : {Row{2560, 30, 30, 40}, Row{1200, 30, 30, 40}, Row{1199, 21, 25, 28}, Row{901, 21, 25, 28},
                      Row{900, 19, 19, 23}, Row{601, 19, 19, 23}, Row{600, 14, 14, 18}, Row{320, 14, 14, 18}}) {
    const GoogleLeaderBoards::SkinSizes s = GoogleLeaderBoards::FontSizesFor(r.width);
    EXPECT_EQ(s.button, r.button) << r.width;
    EXPECT_EQ(s.box, r.box) << r.width;
    EXPECT_EQ(s.textArea, r.textArea) << r.width;
  }
}

}  // namespace
}  // namespace fp
