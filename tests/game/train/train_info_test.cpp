// The roster component: speed readout, engine name, the information panel and the roster-wide
// achievements.
#include <gtest/gtest.h>

#include "game/train/descriptions.h"
#include "game/train/speed_display.h"
#include "platform/input/input_state.h"
#include "tests/game/train/train_fixture.h"

namespace fp::testing {
namespace {

// Checks the roster component: how a speed becomes readout text, what the labels and the
// information panel show for the selected engine, and which achievements the roster entries earn.
// The readout is tested as a plain function. The other tests load the level first, attach labels
// or edit the live entries, and then run a frame, since that is when the component looks at the
// train and the entries and reacts.
struct ReadoutCase {
  float speed;
  bool metric;
  const char* line;
  int number;
};

TEST(SpeedReadout, SixKilometresPerHourPerSpeedUnit) {
  // 10.5 units are 63 kph, or about 39.1 mph shown as 39. Fractions are cut, not rounded: 40.5
  // units are 243 kph, just under 151 mph, and read 150; -0.1 gives -0.6 kph and reads 0 with no
  // minus sign.
  const ReadoutCase cases[] = {
      {10.5f, true, " Speed 63 kph", 63}, {10.5f, false, " Speed 39 mph", 39}, {-10.0f, true, " Speed -60 kph", -60},
      {-0.1f, true, " Speed 0 kph", 0},   {0.0f, false, " Speed 0 mph", 0},    {40.5f, false, " Speed 150 mph", 150},
  };
  for (const auto& c : cases) {
    const SpeedReadout r = MakeSpeedReadout(c.speed, c.metric, "Speed");
    EXPECT_EQ(r.Line, c.line) << c.speed;
    EXPECT_EQ(r.Number, c.number) << c.speed;
    EXPECT_EQ(r.Measure, c.metric ? "kph" : "mph");
  }
}

class TrainInfoTest : public TrainTest {
 protected:
  Handle<Text> Label(const char* name) { return world.CreateGameObject(name)->AddComponent<Text>(); }
};

TEST_F(TrainInfoTest, ShowsNameAndSpeedInTheStoredUnits) {
  for (const char* metric : {"", "True", "False"}) {
    SCOPED_TRACE(metric);
    Prefs::DeleteAll();
    if (*metric) Prefs::SetString("Metric", metric);
    // Start-up adds one to the stored index, so 11 shows entry 12, the engine named below.
    Prefs::SetInt("SelectedEngine", 11);
    Load();
    TrainInfo& info = *scene.info;
    info.NameText = Label("Name");
    info.NewSpeedText = Label("Number");
    info.NewSpeedMeasure = Label("Unit");
    info.SpeedText = Label("Line");
    Train().CurrentSpeed = 10.5f;
    Frames(1);
    const bool km = std::string(metric) != "False";
    EXPECT_EQ(info.Metric, km);
    EXPECT_EQ(info.NameText->text, "Flying Scotsman");
    EXPECT_EQ(info.NewSpeedText->text, km ? "63" : "39");
    EXPECT_EQ(info.NewSpeedMeasure->text, km ? "kph" : "mph");
    EXPECT_EQ(info.SpeedText->text.substr(info.SpeedText->text.size() - 6), km ? "63 kph" : "39 mph");
  }
}

TEST_F(TrainInfoTest, KeyIShowsAndHidesTheSheetOfTheEngineShown) {
  auto* input = world.AddSubsystem<InputSubsystem>();
  Load();
  TrainInfo& info = *scene.info;
  info.TrainInfoPanel = world.CreateGameObject("Panel");
  info.TrainInfoPanel->SetActive(false);
  info.TrainInfoText = Label("Sheet");
  Train().SelectedEngine = 11;
  Train().ChangeEngines();
  // The key goes down and up with a frame after each, so that the next press is seen as a new one.
  auto press = [&] {
    input->state().KeyDown(KeyCode::I);
    Frames(1);
    input->state().KeyUp(KeyCode::I);
    Frames(1);
  };
  press();
  EXPECT_TRUE(info.TrainInfoPanel->activeSelf());
  EXPECT_EQ(info.TrainInfoText->text, *info.TrainDescription(12));
  EXPECT_EQ(info.TrainInfoText->text.rfind(ShippedRosterRows()[12].EngineName, 0), 0u) << info.TrainInfoText->text;
  Train().ChangeEngines();  // 13
  press();
  EXPECT_FALSE(info.TrainInfoPanel->activeSelf());
  // The press that hides the panel still writes the text, now for engine 13.
  EXPECT_EQ(info.TrainInfoText->text, *info.TrainDescription(13));
  Train().SelectedEngine = 70;
  info.ToggleEngineInfo();
  EXPECT_EQ(info.TrainInfoText->text, "") << "outside the roster: an empty panel";
}

struct RosterAchievementCase {
  const char* what;
  bool beforeLoad;  // edits the rows read into the scene rather than the live entries
  void (*edit)(std::vector<RosterRow>&, std::vector<Handle<EngineInfo>>&);
  std::vector<std::string> earned;
  std::vector<std::string> notEarned;
};

void NoEdit(std::vector<RosterRow>&, std::vector<Handle<EngineInfo>>&) {}

TEST_F(TrainInfoTest, RosterPassEarnsItsAchievements) {
  const RosterAchievementCase cases[] = {
      {"nothing done",
       false,
       NoEdit,
       {},
       {"柴油机     ", "蒸汽爱好者  ", "电机          ", "老乘客  ", "玩具达人    "}},
      {"every non-toy diesel lapped",
       false,
       [](auto&, auto& e) {
         for (auto& i : e)
           if (i->Diesel) i->LoopCompleted = true;
       },
       {"柴油机     "},
       {"蒸汽爱好者  "}},
      {"no diesel in the roster",
       true,
       [](auto& rows, auto&) {
         // With no diesel left, nothing fails the condition that all of them are lapped, so the
         // title is earned. The flag is cleared in the rows, from which the entries are built
         // before the first frame.
         for (auto& r : rows) r.Diesel = false;
       },
       {"柴油机     "},
       {}},
      {"twenty cabs visited",
       false,
       [](auto&, auto& e) {
         // Twenty cabs are enough for the first cab title but not for the second, which the next
         // row reaches with 49.
         for (int i = 0; i < 20; ++i) e[static_cast<size_t>(i)]->Inside = true;
       },
       {"老乘客  "},
       {"老司机   "}},
      {"forty-nine cabs visited",
       false,
       [](auto&, auto& e) {
         for (int i = 0; i < 49; ++i) e[static_cast<size_t>(i)]->Inside = true;
       },
       {"老乘客  ", "老司机   "},
       {}},
      {"seven toys driven",
       false,
       [](auto&, auto& e) {
         for (auto& i : e)
           if (i->Kids) i->Driven = true;
       },
       {"玩具达人    "},
       {}},
      {"every engine crashed",
       false,
       [](auto&, auto& e) {
         for (auto& i : e) i->Crashed = true;
       },
       {"柴油大师  "},
       {"蒸汽大师 ", "电动破碎机 "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, since the shipped rows are shared by the whole test program and an edit must not
    // reach later cases.
    std::vector<RosterRow> rows = ShippedRosterRows();
    std::vector<Handle<EngineInfo>> none;
    if (c.beforeLoad) c.edit(rows, none);
    TrainSceneOptions options;
    options.rows = rows;
    AchievementLog log;
    log.Install();
    Load(options);
    if (!c.beforeLoad) c.edit(rows, scene.info->TrainInformation);
    // Drops what the first frame earned before the live edits. The row without diesels must
    // therefore earn its title again in the next frame, which it can because the log's preset is
    // empty.
    log.earned.clear();
    Frames(1);
    for (const auto& t : c.earned) EXPECT_TRUE(log.Has(t)) << t;
    for (const auto& t : c.notEarned) EXPECT_FALSE(log.Has(t)) << t;
  }
}

TEST_F(TrainInfoTest, CrashingMoreThanFortyEightEnginesEarnsTheRegistrysOwnTitle) {
  AchievementLog log;
  log.Install();
  Load();
  for (int i = 0; i < 48; ++i) scene.info->TrainInformation[static_cast<size_t>(i)]->Crashed = true;
  Frames(1);
  EXPECT_FALSE(log.Has("毁灭者 "));
  // Index 48 is the forty-ninth engine; the 48 crashed before it were one short.
  scene.info->TrainInformation[48]->Crashed = true;
  Frames(1);
  EXPECT_TRUE(log.Has("毁灭者 "));
}

TEST_F(TrainInfoTest, OppositeTrainOrNoTrainShowsNothing) {
  Load();
  TrainInfo& info = *scene.info;
  info.NameText = Label("Name");
  // The component must get through a frame without a train and leave the label empty.
  info.Engine.reset();
  Frames(1);
  EXPECT_EQ(info.NameText->text, "");
}

}  // namespace
}  // namespace fp::testing
