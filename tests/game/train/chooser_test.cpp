// The chooser's browsing rules, the stored value and the driver's dance.
#include <gtest/gtest.h>

#include "game/train/train_chooser.h"
#include "tests/support/headless_world.h"

namespace fp {
namespace {

// Checks which engine follows which when the player browses, what index is stored for a choice,
// and how the driver figures react. The browsing rules are plain functions of an index, so they
// are tested without a scene. The figure tests build a chooser with two figures per family and as
// many engines as the roster size below, then press its buttons and read back what is shown.
constexpr int kCount = 70;

TEST(ChooserBrowsing, ForwardAndBackSkipTheToyTrainsAndWrap) {
  struct Step {
    int from, next, prev;
  };
  // Entries 32 to 37 and 40 are passed over both ways: 31 goes on to 38 and 39 to 41. Starting on
  // a skipped one also works: 33 leads to 38 or back to 31.
  for (const Step s : {Step{31, 38, 30}, Step{38, 39, 31}, Step{39, 41, 38}, Step{41, 42, 39}, Step{69, 0, 68},
                       Step{0, 1, 69}, Step{33, 38, 31}, Step{40, 41, 39}, Step{12, 13, 11}}) {
    SCOPED_TRACE(s.from);
    EXPECT_EQ(NextChooserEngine(s.from, kCount, false), s.next);
    EXPECT_EQ(PrevChooserEngine(s.from, kCount, false), s.prev);
  }
}

TEST(ChooserBrowsing, TheSubwayOffersOnlyItsUnitsInACycle) {
  // The cycle is written with 48 at both ends, so the loops also cover the wrap between 48 and 13.
  // Backward is the same list read from its end.
  const int forward[] = {48, 13, 19, 20, 47, 48};
  for (int i = 0; i + 1 < 6; ++i) EXPECT_EQ(NextChooserEngine(forward[i], kCount, true), forward[i + 1]);
  for (int i = 5; i > 0; --i) EXPECT_EQ(PrevChooserEngine(forward[i], kCount, true), forward[i - 1]);
  EXPECT_EQ(NextChooserEngine(5, kCount, true), 5) << "another index stays";
  EXPECT_EQ(NextSubwayEngine(47), 48);
  EXPECT_EQ(PrevSubwayEngine(13), 48);
  EXPECT_EQ(FirstChooserEngine("Subway", 9), 48);
  EXPECT_EQ(FirstChooserEngine("EnglishCountry", 9), 12);
  EXPECT_EQ(FirstChooserEngine("BendySandBox", 9), 9);
}

TEST(ChooserBrowsing, TheStoredValueIsOneBehindTheChoice) {
  struct Row {
    int index, stored;
  };
  // One step forward from the stored index lands on the choice: 31 goes to 38, and 69 wraps to 0.
  // A choice that is itself skipped ends on the next engine offered, so 33 stores 31 as 38 does,
  // and 40 stores 40, which leads to 41.
  for (const Row r :
       {Row{0, 69}, Row{1, 0}, Row{33, 31}, Row{38, 31}, Row{40, 40}, Row{41, 40}, Row{39, 38}, Row{12, 11}})
    EXPECT_EQ(StoredChooserEngine(r.index, kCount), r.stored) << r.index;
}

class ChooserTest : public testing::WorldTest {
 protected:
  // Two figures per family, each with an animator declaring the two flags.
  TrainChooser* Make() {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Idle", nullptr).AddBool("Dance").AddBool("Bboy");
    TrainChooser* chooser = WorldTest::Make("Chooser")->AddComponent<TrainChooser>();
    for (auto* family : {&chooser->SteamDrivers, &chooser->FreightDrivers, &chooser->CommuteDrivers})
      for (int i = 0; i < 2; ++i) {
        GameObject* figure = WorldTest::Make("Figure" + std::to_string(i));
        figure->AddComponent<Animator>()->controller = controller;
        family->push_back(figure);
      }
    // The list must be as long as the roster, because the chooser switches engines on and off by
    // index.
    for (int i = 0; i < kCount; ++i) chooser->Engines.push_back(WorldTest::Make("Engine" + std::to_string(i)));
    return chooser;
  }
};

TEST_F(ChooserTest, AChangedEngineShowsFigureOneAndPreviousWrapsInTheFamily) {
  TrainChooser* chooser = Make();
  chooser->DisplayCurrentTrain();
  EXPECT_EQ(chooser->SelectedDriverIndex, 1);
  chooser->Prev();
  EXPECT_EQ(chooser->SelectedDriverIndex, 1) << "whichever way the player browsed";
  EXPECT_TRUE(chooser->SteamDrivers[1]->activeSelf());
  EXPECT_FALSE(chooser->SteamDrivers[0]->activeSelf());
  // With two figures the presses go from 1 to 0 and then wrap to 1; the next step forward wraps to
  // 0.
  chooser->PrevDriver();
  chooser->PrevDriver();
  EXPECT_EQ(chooser->SelectedDriverIndex, 1) << "previous from 0 wraps to the family's last figure";
  chooser->NextDriver();
  EXPECT_EQ(chooser->SelectedDriverIndex, 0);
  // The chooser opened on engine 9, so the one Prev above leaves 8 as the engine shown.
  EXPECT_TRUE(chooser->Engines[8]->activeSelf());
  EXPECT_FALSE(chooser->Engines[9]->activeSelf());
}

TEST_F(ChooserTest, ThreeDancePressesReturnTheFigureToStanding) {
  TrainChooser* chooser = Make();
  chooser->DisplayCurrentTrain();
  Animator* a = chooser->TrainDriverAnimator.get();
  ASSERT_NE(a, nullptr);
  // The pairs are the Dance and Bboy flags after each press: first one, then the other, then
  // neither. The two are never on together.
  const std::pair<bool, bool> expected[] = {{true, false}, {false, true}, {false, false}};
  for (const auto& [dance, bboy] : expected) {
    chooser->Dance();
    EXPECT_EQ(a->GetBool("Dance"), dance);
    EXPECT_EQ(a->GetBool("Bboy"), bboy);
  }
}

}  // namespace
}  // namespace fp
