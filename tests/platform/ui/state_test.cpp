// What the interface shows, as tests and the state dump read it; text decoding.
#include <gtest/gtest.h>

#include "platform/render/render_system.h"
#include "platform/ui/frame_monitor.h"
#include "platform/ui/style.h"
#include "platform/ui/text_chars.h"
#include "platform/ui/ui_state_json.h"
#include "tests/platform/ui/ui_fixture.h"

namespace fp::testing {
namespace {

// Checks what the running interface reports about itself, and how text bytes become characters.
// The snapshot tests build canvases and controls through the fixture, step a frame, take one
// vector from Snapshot, and check it both directly and after UiStateToJson. Entry finds the first
// element matching both name and kind, or null; its pointer goes into the caller's vector, so that
// vector must outlive it. The fade and scale tests step frames and read live objects instead, and
// the TextChars tests need no world.
const UiStateEntry* Entry(const std::vector<UiStateEntry>& all, const std::string& name, const std::string& kind) {
  for (const UiStateEntry& e : all)
    if (e.objectName == name && e.kind == kind) return &e;
  return nullptr;
}

TEST_F(UiTest, SnapshotListsCanvasesLabelsAndControls) {
  Canvas* hud = MakeCanvas("Hud");
  Canvas* pause = MakeCanvas("Pause");
  pause->SetEnabled(false);
  MakeAt<Text>("Speed", hud, {0, 0, 100, 40})->text = "42 km/h";
  MakeAt<Slider>("Throttle", hud, {0, 100, 400, 40})->SetValueWithoutNotify(0.25f);
  MakeAt<Toggle>("Metric", hud, {0, 200, 100, 40})->isOn = true;
  auto* quality = MakeAt<Dropdown>("Quality", hud, {0, 300, 100, 40});
  quality->options = {"Low", "High"};
  quality->SetValueWithoutNotify(1);
  MakeAt<Text>("Title", pause, {0, 0, 100, 40})->text = "Paused";
  // The body must be set before the frame is stepped, since the probe's OnGUI does nothing while
  // it is empty.
  auto* gui = Make("Gui")->AddComponent<GuiProbe>();
  gui->body = [] { GUI::Label({0, 0, 100, 20}, "Distance 3 km"); };
  Frames(1);

  const std::vector<UiStateEntry> state = ui->Snapshot();
  struct Want {
    const char* name;
    const char* kind;
    const char* value;
    bool visible;
  };
  // Values are compared as text: the slider's 0.25f reads "0.25" and the dropdown gives its index,
  // "1", not the option's name. Title sits on the disabled canvas, so it must still be listed, but
  // as not visible.
  for (const Want& w : {Want{"Hud", "canvas", "on", true}, Want{"Pause", "canvas", "off", false},
                        Want{"Speed", "text", "42 km/h", true}, Want{"Throttle", "slider", "0.25", true},
                        Want{"Metric", "toggle", "on", true}, Want{"Quality", "dropdown", "1", true},
                        Want{"Title", "text", "Paused", false}, Want{"", "gui-label", "Distance 3 km", true}}) {
    const UiStateEntry* e = Entry(state, w.name, w.kind);
    // ASSERT leaves the whole test on a missing entry, so the dereferences below, and the
    // unchecked one for the dropdown's caption after the loop, are reached only when the entry
    // exists.
    ASSERT_NE(e, nullptr) << w.name << " " << w.kind;
    EXPECT_EQ(e->value, w.value) << w.name;
    EXPECT_EQ(e->visible, w.visible) << w.name;
  }
  EXPECT_EQ(Entry(state, "Quality", "dropdown")->caption, "High");

  const nlohmann::json j = UiStateToJson(state);
  ASSERT_TRUE(j.is_array());
  // Without these flags a dump lacking both objects would pass, as the checks in the loop would
  // not run.
  bool sawSlider = false, sawCanvas = false;
  for (const auto& item : j) {
    if (item["object"] == "Throttle") {
      sawSlider = true;
      // In the dump the value is typed: a JSON number here rather than the snapshot's string, and
      // a boolean for the canvas, "off" becoming false.
      EXPECT_DOUBLE_EQ(item["value"].get<double>(), 0.25);
    }
    if (item["object"] == "Pause") {
      sawCanvas = true;
      EXPECT_EQ(item["value"], false);
    }
  }
  EXPECT_TRUE(sawSlider && sawCanvas);
}

// One row of the decoding table; the label is printed only when the row fails.
struct Utf8Case {
  const char* what;
  std::string bytes;
  std::u32string expected;
};

// Where each shown text went, so that a program test can find texts that overlap or run out of
// their place: a label's lines in its own rectangle, a dropdown's caption left of its arrow.
TEST_F(UiTest, SnapshotSaysWhereEveryTextIsLaidOut) {
  Canvas* screen = MakeCanvas("Screen");
  Text* label = MakeAt<Text>("Caption", screen, {100, 100, 200, 60});
  label->text = "Top Speed";
  label->fontSize = 20;
  // Middle left centres the 20 px line in the 60 px box, so its bottom edge is at 100 + (60 - 20)
  // / 2 = 120.
  label->alignment = TextAnchor::MiddleLeft;
  Text* shrinking = MakeAt<Text>("Shrinking", screen, {100, 200, 100, 30});
  shrinking->text = "Geschwindigkeitsregelung";
  shrinking->fontSize = 20;
  // The word has 24 characters, 240 px wide at size 20. It fits the 100 px box whole at about 8.3,
  // just above this floor; a higher floor could not keep it in one piece.
  shrinking->minFontSize = 8;
  auto* dropdown = MakeAt<Dropdown>("TopSpeed", screen, {400, 100, 240, 84});
  dropdown->fontSize = 22;
  dropdown->options = {"Echte Höchstgeschwindigkeit"};
  Button* focused = MakeAt<Button>("Start", screen, {700, 100, 200, 84});
  focused->focused = true;
  Frames(1);

  const std::vector<UiStateEntry> state = ui->Snapshot();
  const UiStateEntry* caption = Entry(state, "Caption", "text");
  ASSERT_TRUE(caption && caption->textBox && caption->textRect);
  EXPECT_EQ(*caption->textBox, Rect(100, 100, 200, 60));
  // Nine characters at half an em of 20 px (the headless measure), one line, middle left.
  EXPECT_EQ(*caption->textRect, Rect(100, 120, 90, 20));
  EXPECT_EQ(caption->textSizePx, 20.0f);

  const UiStateEntry* small = Entry(state, "Shrinking", "text");
  ASSERT_TRUE(small && small->textRect);
  EXPECT_LT(small->textSizePx, 20.0f);
  EXPECT_LE(small->textRect->width, 100.0f) << "shrunk into its place";
  EXPECT_FALSE(small->textSplit);
  EXPECT_FALSE(caption->textSplit);

  const UiStateEntry* entry = Entry(state, "TopSpeed", "dropdown");
  ASSERT_TRUE(entry && entry->textBox && entry->textRect && entry->rect);
  // The dropdown's right edge is 400 + 240 = 640, and 84 is its height. Changing the rectangle
  // above means changing the 84 here too.
  const float arrowLeft = entry->rect->xMax() - 8.0f - 2.0f * 84.0f * UiSystem::kDropdownArrow;
  EXPECT_LE(entry->textBox->xMax(), arrowLeft);
  EXPECT_GE(entry->textRect->x, entry->textBox->x);
  EXPECT_LE(entry->textRect->xMax(), entry->textBox->xMax() + 0.5f) << "the caption stays clear of the arrow";
  EXPECT_LE(entry->textRect->height, entry->textBox->height);

  const nlohmann::json dump = UiStateToJson(state);
  bool sawFocus = false;
  for (const auto& j : dump) {
    // An entry without the key counts as not focused, so the final check fails both when Start is
    // missing and when its focus is not dumped.
    if (j["object"] == "Start") sawFocus = j.value("focused", false);
    if (j["object"] == "Caption") {
      EXPECT_EQ(j["textRect"], nlohmann::json({100, 120, 90, 20}));
    }
  }
  EXPECT_TRUE(sawFocus);
}

// A screen comes up out of the dark: the shade over it clears within the fade's time, never
// takes a tap meant for the screen, and then takes itself away.
TEST_F(UiTest, TheScreenFadeClearsLetsTapsThroughAndGoes) {
  MakeAt<Button>("Start", MakeCanvas("Screen"), {600, 300, 100, 100});
  // Held by handle because the object goes away during the test, and the last check asks the
  // handle whether it still exists.
  const Handle<GameObject> fade(ui::style::AddScreenFade(world));
  Frames(1);
  ASSERT_TRUE(fade);
  const float early = fade->GetComponent<ui::Image>()->color.a;
  Frames(5);
  const float later = fade->GetComponent<ui::Image>()->color.a;
  EXPECT_GT(early, 0.5f);
  EXPECT_LT(later, early);
  // Asked while the fade object is still there, at the centre of the button's 600 to 700 by 300 to
  // 400 square.
  EXPECT_EQ(ui->ControlAt({650, 350}), world.Find("Start")->GetComponent<Button>()) << "taps reach the screen";
  // Converts the fade time to frames of 1/60 s. The cast drops any fraction, which the two extra
  // frames make up for.
  Frames(static_cast<int>(ui::style::kFadeSeconds * 60.0f) + 2);
  EXPECT_FALSE(fade) << "gone once clear";
}

TEST(TextChars, DecodesUtf8AndReplacesMalformedBytes) {
  // Malformed input gives one U+FFFD per byte, not one per sequence: ED A0 80 yields three. In
  // "a\x80z" the z also ends the hex escape; a following letter from a to f would be read as part
  // of it.
  const Utf8Case cases[] = {
      {"ascii", "Go", U"Go"},
      {"polish", "Łódź", U"Łódź"},
      {"cyrillic", "Поезд", U"Поезд"},
      {"chinese", "火车", U"火车"},
      {"four bytes", "\xF0\x9F\x9A\x82", U"\U0001F682"},
      {"lone continuation", "a\x80z", U"a\uFFFDz"},
      {"truncated sequence", "\xE7\x81", U"\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.what;
  // Counts characters, not bytes: these four take seven bytes in UTF-8.
  EXPECT_EQ(CountCodepoints("Łódź"), 4u);
}

TEST(TextChars, CollectsEveryStringOfADocument) {
  std::set<char32_t> chars;
  std::string error;
  // Strings are gathered through nested objects and arrays; keys such as "texts" and the number 1
  // add nothing to the set.
  ASSERT_TRUE(CollectJsonCharacters(R"({"texts": {"a": "Ок", "b": ["火", {"c": "ż"}]}, "format": 1})", chars, error));
  EXPECT_EQ(chars, (std::set<char32_t>{U'О', U'к', U'火', U'ż'}));
  EXPECT_FALSE(CollectJsonCharacters("{not json", chars, error));
  EXPECT_FALSE(error.empty());
}

// The frame counter and the dump tell the scale the 3D scene is drawn at.
TEST_F(UiTest, TheFrameCounterShowsTheSceneScale) {
  auto* render = world.AddSubsystem<RenderSystem>();
  auto* monitor = world.AddSubsystem<FrameMonitor>(world);
  // The setting is shared beyond this world, so the old value is put back at the end. The checks
  // between are EXPECTs, which carry on after a failure; an ASSERT would return before the
  // restore.
  const RenderScaleSetting before = RenderScaleSettings::Get();
  RenderScaleSettings::Set({false, 0.75f, true});
  Frames(3);
  EXPECT_NE(monitor->counterText().find("3D 75 %"), std::string::npos) << monitor->counterText();
  EXPECT_DOUBLE_EQ(monitor->State().at("renderScale").get<double>(), 0.75);
  EXPECT_DOUBLE_EQ(monitor->State().at("medianRenderScale").get<double>(), 1.0) << "nothing drawn headless";
  EXPECT_FLOAT_EQ(render->renderScale(), 0.75f);
  RenderScaleSettings::Set(before);
}

}  // namespace
}  // namespace fp::testing
