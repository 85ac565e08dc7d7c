// The button settings screen: what it shows from the store, what each press writes, the
// quality and language steps, and the game controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menu/options.h"
#include "tests/game/menu/options_fixture.h"

namespace fp::testing {
namespace {

class OptionsTest : public OptionsSceneTest {
 protected:
  // Searches the world on every call, so after a second Open() it finds the screen of the new
  // visit. It can return null, which is why some tests assert the pointer before they use it.
  Options* Screen() const { return world.FindObjectOfType<Options>(); }
  // The value labels, in the order the buttons are laid out.
  std::vector<std::string> Labels() const {
    // A label that is not found enters the list as the "(no label ...)" text from Shown, so a
    // renamed object fails the comparison with its name in the message. ButtonResolutionText is
    // left out here because RenderScaleRowTest covers that row.
    std::vector<std::string> out;
    for (const char* name : {"ButtonQualityText", "ButtonUnitsText", "ButtonSpeedText", "ButtonStartText",
                             "ButtonDerailmentsText", "ButtonOppositeTrainText", "ButtonTopSpeedText",
                             "ButtonInterfaceText", "ButtonLanguageText", "ButtonLeaderboardsText"})
      out.push_back(Shown(name));
    return out;
  }
};

TEST_F(OptionsTest, WithNoKeysShowsTheDefaultsAndWritesNothing) {
  Open();
  const std::vector<std::string> expected = {I18n::Text("Options.QualityLow"),
                                             I18n::Text("Options.UnitsMetric"),
                                             I18n::Text("Options.SliderSpeed"),
                                             I18n::Text("Options.StartRunning"),
                                             I18n::Text("Options.DerailmentOn"),
                                             I18n::Text("Options.OppositeNotEnabled"),
                                             I18n::Text("Options.RealSpeed"),
                                             I18n::Text("Options.NewInterface"),
                                             "English",
                                             I18n::Text("Options.LeaderboardsEnabled")};
  EXPECT_EQ(Labels(), expected);
  // Opening the screen must read defaults without storing them; otherwise a mere visit would turn
  // a default into a stored choice.
  EXPECT_EQ(store_->Count(), 0u);
  // The fixture's applier records each call in this list, so an empty list means the renderer was
  // not touched by opening the screen.
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(Log::Count("Options found null"), 0u);
}

// Two kinds of rule meet here. CrashesEnabled, RealSpeed and Leaderboards stay on for a value they
// do not recognise, while Metric, Slider, StartStopped and OppositeTrain are on only for the exact
// text "True", so "yes", "true" and "TRUE" all read as off.
TEST_F(OptionsTest, OddStoredValuesReadByTheirDefaultRulesAndAreNotWrittenBackBlindly) {
  Prefs::SetString("PerformanceLevel", "Ultra");
  Prefs::SetString("CrashesEnabled", "maybe");
  Prefs::SetString("Metric", "yes");
  Prefs::SetString("Slider", "no");
  Prefs::SetString("StartStopped", "true");
  Prefs::SetString("RealSpeed", "junk");
  Prefs::SetString("Leaderboards", "");
  Prefs::SetString("OppositeTrain", "TRUE");
  // A missing key shows the new interface, but a key of the wrong type shows the old one, even
  // though its text is "1".
  Prefs::SetString("NewInterface", "1");  // a string where an int belongs
  Open();
  const std::vector<std::string> expected = {I18n::Text("Options.QualityVeryLow"),
                                             I18n::Text("Options.UnitsImperial"),
                                             I18n::Text("Options.ButtonSpeed"),
                                             I18n::Text("Options.StartRunning"),
                                             I18n::Text("Options.DerailmentOn"),
                                             I18n::Text("Options.OppositeNotEnabled"),
                                             I18n::Text("Options.RealSpeed"),
                                             I18n::Text("Options.OldInterface"),
                                             "English",
                                             I18n::Text("Options.LeaderboardsEnabled")};
  EXPECT_EQ(Labels(), expected);

  // One press writes all the settings back. Metric was read as off from "yes", so it flips to
  // "True"; the others are stored in clean form with the meaning their labels already showed, such
  // as "maybe" becoming "True" for CrashesEnabled.
  Click("ButtonUnits");
  EXPECT_EQ(Prefs::GetString("Metric"), "True");
  EXPECT_EQ(Prefs::GetString("CrashesEnabled"), "True");
  EXPECT_EQ(Prefs::GetString("Slider"), "False");
  EXPECT_EQ(Prefs::GetString("StartStopped"), "False");
  EXPECT_EQ(Prefs::GetString("RealSpeed"), "True");
  EXPECT_EQ(Prefs::GetString("Leaderboards"), "True");
  EXPECT_EQ(Prefs::GetString("OppositeTrain"), "False");
  // The string "1" is replaced by an int, so the type is checked as well as the value.
  EXPECT_EQ(Prefs::Current().TypeOf("NewInterface"), PrefType::Int);
  EXPECT_EQ(Prefs::GetInt("NewInterface"), 0);
  // The unknown level stays as stored and nothing is guessed for the renderer.
  EXPECT_EQ(Prefs::GetString("PerformanceLevel"), "Ultra");
  EXPECT_TRUE(applied.empty());
  // Stepping it replaces it with the first level.
  Click("ButtonQuality");
  // An unknown level counts as standing before the first step, so "Ultra" goes to "Low", which is
  // level 1, and not to "Very Low", which is level 0.
  EXPECT_EQ(Prefs::GetString("PerformanceLevel"), "Low");
  EXPECT_EQ(applied, (std::vector<Applied>{{1, true}}));
}

// The labels sit in objects named after their button plus "Text", which lets one table drive both
// the press and the label check. ButtonInterface stands apart below because its key holds an int.
TEST_F(OptionsTest, EachButtonInvertsItsSettingAndSavesEveryKey) {
  struct Case {
    const char* button;
    const char* key;
    const char* after;  // stored string after one press from no keys
    const char* labelKey;
  };
  const Case cases[] = {
      {"ButtonDerailments", "CrashesEnabled", "False", "Options.DerailmentOff"},
      {"ButtonUnits", "Metric", "False", "Options.UnitsImperial"},
      {"ButtonSpeed", "Slider", "False", "Options.ButtonSpeed"},
      {"ButtonStart", "StartStopped", "True", "Options.StartStopped"},
      {"ButtonOppositeTrain", "OppositeTrain", "True", "Options.OppositeEnabled"},
      {"ButtonTopSpeed", "RealSpeed", "False", "Options.FixedSpeed"},
      {"ButtonLeaderboards", "Leaderboards", "False", "Options.LeaderboardsDisabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The store is emptied before Open(), since the screen reads it in its first frame. Each case
    // therefore starts from the defaults, and its expected value is the opposite of the default.
    Prefs::DeleteAll();
    applied.clear();
    Open();
    Click(c.button);
    EXPECT_EQ(Prefs::GetString(c.key), c.after);
    EXPECT_EQ(Shown(std::string(c.button) + "Text"), I18n::Text(c.labelKey));
    // The press must leave all ten keys in the store, not just the one it changed, so this list
    // has to grow with any new key that the screen saves together with the rest.
    for (const char* key : {"CrashesEnabled", "Leaderboards", "StartStopped", "PerformanceLevel", "RealSpeed",
                            "OppositeTrain", "Metric", "Slider", "Lang", "NewInterface"})
      EXPECT_TRUE(Prefs::HasKey(key)) << key;
    EXPECT_EQ(Prefs::GetString("PerformanceLevel"), "Low");
    EXPECT_EQ(Prefs::GetString("Lang"), "en");
    // Saving also applies the quality level, even when the press changed something else. The list
    // was cleared for this case, so this demands exactly one call, with level 1 for the default
    // "Low".
    EXPECT_EQ(applied, (std::vector<Applied>{{1, true}}));
  }
  Prefs::DeleteAll();
  Open();
  Click("ButtonInterface");
  // The fallback of -1 tells a missing key from a stored 0. With no key the new interface is in
  // use, so the first press stores 0 and the second stores 1.
  EXPECT_EQ(Prefs::GetInt("NewInterface", -1), 0);
  Click("ButtonInterface");
  EXPECT_EQ(Prefs::GetInt("NewInterface", -1), 1);
}

TEST_F(OptionsTest, QualityStepsThroughTheFiveLevelsAndAppliesEach) {
  struct Case {
    const char* from;
    const char* to;
    int level;
  };
  // The cycle runs Low, Medium, High, Very High, Very Low and back to Low, so the numbers go 1, 2,
  // 3, 4, 0, 1. An empty name is not a known level and starts the cycle at Low.
  const Case cases[] = {{"Low", "Medium", 2},         {"Medium", "High", 3},  {"High", "Very High", 4},
                        {"Very High", "Very Low", 0}, {"Very Low", "Low", 1}, {"", "Low", 1}};
  Open();
  Options* screen = Screen();
  ASSERT_NE(screen, nullptr);
  for (const Case& c : cases) {
    applied.clear();
    // The field is set directly and the method called without a click, so one open screen serves
    // all the cases and no case depends on the one before it.
    screen->PerformanceLevel = c.from;
    screen->ChangePerformanceLevel();
    EXPECT_EQ(screen->PerformanceLevel, c.to) << "from " << c.from;
    EXPECT_EQ(Prefs::GetString("PerformanceLevel"), c.to);
    EXPECT_EQ(applied, (std::vector<Applied>{{c.level, true}})) << "from " << c.from;
  }
}

TEST_F(OptionsTest, LanguageButtonStartsFromThePositionTwoOnEveryVisit) {
  const auto& languages = I18n::Languages();
  // Stops the test before languages[3] is read from a table that is too short.
  ASSERT_GT(languages.size(), 3u);
  Open();
  // The index begins at 2 and the press moves it on by one before the language is taken, which
  // gives position 3.
  Click("ButtonLanguage");
  EXPECT_EQ(I18n::CurrentLanguage(), languages[3].Code);
  EXPECT_EQ(Prefs::GetString("Lang"), languages[3].Code);
  EXPECT_EQ(Shown("ButtonLanguageText"), settings::ButtonScreenLanguageName(languages[3].Code));
  // The other labels follow the new language.
  EXPECT_EQ(Shown("ButtonUnitsText"), I18n::Text("Options.UnitsMetric"));

  // The language is now the one at position 3. If the index followed the current language, the
  // next press would reach position 4; landing on 3 again shows that the visit started from 2.
  Open();  // a new visit
  Click("ButtonLanguage");
  EXPECT_EQ(I18n::CurrentLanguage(), languages[3].Code);

  // From the last position the press wraps round to 0, which is English.
  Screen()->LanguageIndex = static_cast<int>(languages.size()) - 1;
  Click("ButtonLanguage");
  EXPECT_EQ(I18n::CurrentLanguage(), languages[0].Code);
  EXPECT_EQ(Shown("ButtonLanguageText"), "English");
}

TEST_F(OptionsTest, SpanishIsNamedInSpanish) {
  Open();
  Screen()->LanguageIndex = 3;  // the press moves to "es"
  // Guards the premise of the test: if the order of the language table changes, it stops here and
  // not at a puzzling label mismatch below.
  ASSERT_EQ(I18n::Languages()[4].Code, "es");
  Click("ButtonLanguage");
  EXPECT_EQ(Shown("ButtonLanguageText"), "Espa\u00f1ol");
}

TEST_F(OptionsTest, LeavingByEscapeOrTheExitButtonLoadsTheMenu) {
  Open();
  input->KeyDown(KeyCode::Escape);
  // One frame is enough both for the key to be read and for the menu to become the active scene.
  Frames(1);
  EXPECT_EQ(ActiveScene(), "Menu3d");

  Open();
  Click("ButtonExit");
  Frames(1);
  EXPECT_EQ(ActiveScene(), "Menu3d");
}

// The controller is read every 0.1 s; OnePoll runs frames until exactly one more poll is done.
class OptionsControllerPadTest : public OptionsTest {
 protected:
  // Steps the world in frames of a sixtieth of a second until ControllerWaiting is false. A poll
  // every 0.1 s takes about six frames, so the limit of 60 is generous. FAIL returns from this
  // helper and not from the calling test, so the caller's later lines still run after a missed
  // poll.
  void OnePoll() {
    // A poll may leave for the menu and take the screen with it. The handle is therefore tested
    // before each use, and a screen that is gone counts as a finished poll; a plain pointer would
    // dangle here.
    const Handle<Options> screen(Screen());
    for (int frame = 0; frame < 60; ++frame) {
      world.Step(1.0f / 60.0f);
      if (!screen || !screen->ControllerWaiting) return;
    }
    FAIL() << "no controller poll within a second";
  }
};

TEST_F(OptionsControllerPadTest, SelectionMovesAndWraps) {
  struct Case {
    int from;
    const char* axis;
    float value;
    int to;
  };
  // Index 0 means no selection and 1 to 12 are the buttons. The two axes have opposite signs: a
  // positive Vertical3 moves down the list, from 3 to 4, while a positive Vertical moves up, from
  // 3 to 2. A push of 0.4 is too weak to move the selection.
  const Case cases[] = {
      {0, "Vertical3", -1.0f, 12},  // up from nothing selects the Controls button
      {12, "Vertical3", 1.0f, 0},   // down from the last selects nothing
      {11, "Vertical3", 1.0f, 12},  // back to the menu, then the Controls button
      {3, "Vertical3", 1.0f, 4},   {3, "Vertical3", -1.0f, 2}, {3, "Vertical", 1.0f, 2},
      {3, "Vertical", -1.0f, 4},   {0, "Vertical", 1.0f, 12},  {3, "Vertical3", 0.4f, 3},
  };
  Open();
  Options* screen = Screen();
  for (const Case& c : cases) {
    screen->controlIndex = c.from;
    input->SetNamedAxis(c.axis, c.value);
    OnePoll();
    // The axis goes back to rest so that its push does not leak into the next case, which may use
    // the other axis.
    input->SetNamedAxis(c.axis, 0.0f);
    EXPECT_EQ(screen->controlIndex, c.to) << c.axis << " " << c.value << " from " << c.from;
  }
}

TEST_F(OptionsControllerPadTest, Fire1ActsOnTheSelectionWhileHeld) {
  Open();
  Options* screen = Screen();
  screen->controlIndex = Options::kUnits;
  // Metric has no key and so counts as on. The first poll stores "False", the second poll with the
  // button still down stores "True", and the poll after the release leaves it there.
  input->NamedButtonDown("Fire1");
  OnePoll();
  EXPECT_EQ(Prefs::GetString("Metric"), "False");
  OnePoll();  // still held: acts again
  EXPECT_EQ(Prefs::GetString("Metric"), "True");
  input->NamedButtonUp("Fire1");
  OnePoll();
  EXPECT_EQ(Prefs::GetString("Metric"), "True");

  // The language starts at position 2 on a fresh screen, so a single poll with the button down
  // brings position 3. The button is released at once, as another poll would step again.
  screen->controlIndex = Options::kLanguage;
  input->NamedButtonDown("Fire1");
  OnePoll();
  input->NamedButtonUp("Fire1");
  EXPECT_EQ(I18n::CurrentLanguage(), I18n::Languages()[3].Code);

  screen->controlIndex = Options::kBackToMenu;
  input->NamedButtonDown("Fire1");
  // The screen may be gone after this poll, so the checks below look at the active scene and not
  // at the screen pointer.
  OnePoll();
  EXPECT_EQ(ActiveScene(), "Menu3d");
}

// The pad's selection moves the explaining line; a press with Fire1 then explains the new value,
// and the back button, which has no value, leaves the line where it was.
TEST_F(OptionsControllerPadTest, TheSelectionIsExplained) {
  Open();
  Options* screen = Screen();
  // With no stored key the interface is the new one, so its line is shown first; the press stores
  // the old one and the line has to change with it, although the selection stays where it is.
  screen->controlIndex = Options::kInterface;
  OnePoll();
  EXPECT_EQ(Shown("OptionsExplanation"), I18n::Text("Options.AboutNewInterface"));
  input->NamedButtonDown("Fire1");
  OnePoll();
  input->NamedButtonUp("Fire1");
  OnePoll();
  EXPECT_EQ(Shown("OptionsExplanation"), I18n::Text("Options.AboutOldInterface"));
  screen->controlIndex = Options::kBackToMenu;
  OnePoll();
  EXPECT_EQ(Shown("OptionsExplanation"), I18n::Text("Options.AboutOldInterface"));
}

// No button is selected beforehand: Fire7 leaves by itself, unlike Fire1, which acts on the
// selection.
TEST_F(OptionsControllerPadTest, Fire7LeavesForTheMenu) {
  Open();
  input->NamedButtonDown("Fire7");
  OnePoll();
  EXPECT_EQ(ActiveScene(), "Menu3d");
}

TEST_F(OptionsControllerPadTest, SelectedButtonIsGreyExitWhiteOthersDefault) {
  Open();
  Options* screen = Screen();
  ASSERT_EQ(screen->OptionsButtons.size(), 12u);
  screen->controlIndex = Options::kStart;
  // The colours are set while a frame runs, so the new selection has to pass through one before
  // they are read.
  Frames(1);
  for (size_t i = 0; i < screen->OptionsButtons.size(); ++i) {
    Button* b = screen->OptionsButtons[i].get();
    ASSERT_NE(b, nullptr);
    const Color expected =
        i == 3 ? Color::grey() : (b->gameObject()->name == "ButtonExit" ? Color::white() : screen->DefaultColor);
    EXPECT_EQ(b->target()->color, expected) << b->gameObject()->name;
  }
  EXPECT_EQ(screen->OptionsButtons[Options::kBackToMenu - 1]->gameObject()->name, "ButtonExit");
  EXPECT_EQ(screen->OptionsButtons.back()->gameObject()->name, "ButtonControls");
  // A selection beyond the buttons the scene has colours nothing and does not fault.
  screen->OptionsButtons.resize(4);
  // The back button would be entry 10, but four buttons are left. The test passes if the frame
  // runs through without reading past the end.
  screen->controlIndex = Options::kBackToMenu;
  Frames(1);
}

TEST_F(OptionsControllerPadTest, PollingResumesAfterTheScreenIsHiddenAndShownAgain) {
  Open();
  Options* screen = Screen();
  screen->gameObject()->SetActive(false);  // ends the pending poll
  screen->gameObject()->SetActive(true);
  // If ControllerWaiting stayed set when the pending poll was dropped, OnePoll would run out of
  // frames here. A poll that does resume moves the selection from 0 to 1.
  input->SetNamedAxis("Vertical3", 1.0f);
  OnePoll();
  EXPECT_EQ(screen->controlIndex, 1);
}

}  // namespace
}  // namespace fp::testing

namespace fp::testing {
namespace {

// The button screen fits, untouched by its neighbours, with finger-sized buttons on a wide
// phone, the reference screen and a 4:3 tablet.
TEST_F(OptionsTest, LayoutFitsWideAndSquareScreens) {
  const Vector2 screens[] = {{1280.0f, 720.0f}, {2400.0f, 1080.0f}, {1024.0f, 768.0f}, {2048.0f, 1536.0f}};
  for (const Vector2 screen : screens) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    // The size is set before the scene is built, so the layout is worked out for this screen from
    // its first frame.
    ui->SetScreenSize(screen);
    Open();
    std::vector<Rect> rects;
    for (const Handle<Button>& b : Screen()->OptionsButtons) rects.push_back(ScreenRectOf(b->gameObject()));
    // The title goes in last, after the buttons, and the height check below relies on that
    // position to skip it.
    rects.push_back(ScreenRectOf(world.Find("Title")));
    for (size_t i = 0; i < rects.size(); ++i) {
      const Rect& r = rects[i];
      EXPECT_GE(r.x, 0.0f);
      EXPECT_GE(r.y, 0.0f);
      EXPECT_LE(r.xMax(), screen.x);
      EXPECT_LE(r.yMax(), screen.y);
      if (i + 1 < rects.size()) {
        // A tenth of the screen height is the least a button may have: 72 pixels at 720 and 153.6
        // at 1536.
        EXPECT_GE(r.height, 0.1f * screen.y) << "button " << i;
      }
      // Starting at i + 1 compares each pair once and never a rectangle with itself.
      for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(r.Overlaps(rects[j])) << i << " and " << j;
    }
  }
}

}  // namespace
}  // namespace fp::testing
