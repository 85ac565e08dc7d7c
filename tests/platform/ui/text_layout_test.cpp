// Laying text out in a rectangle: where lines break, when a label shrinks, and where the block sits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/text_chars.h"
#include "platform/ui/text_layout.h"

namespace fp::testing {
namespace {

// Every character half a glyph height wide, like the headless measure.
float HalfEm(std::string_view line, float size) { return static_cast<float>(CountCodepoints(line)) * size * 0.5f; }

std::vector<std::string> Lines(const ui::TextLayout& layout) {
  std::vector<std::string> out;
  for (const ui::TextLine& l : layout.lines) out.emplace_back(l.text);
  return out;
}

TEST(TextLayoutTest, BreaksBetweenWordsAndIdeographsAndSplitsOnlyWordsWiderThanTheLine) {
  struct Case {
    const char* what;
    std::string text;
    float width;  // at size 10: 5 px a character
    bool wrap;
    std::vector<std::string> lines;
    bool split;
  };
  const std::vector<Case> cases = {
      {"fits on one line", "Start moving", 100, true, {"Start moving"}, false},
      {"breaks at the space, which goes", "Start moving", 40, true, {"Start", "moving"}, false},
      {"several words to a line", "a bb cc d", 25, true, {"a bb", "cc d"}, false},
      {"Chinese breaks between characters", "驾驶火车前进", 20, true, {"驾驶火车", "前进"}, false},
      {"Latin after Chinese stays a word", "驾驶 Metro", 25, true, {"驾驶", "Metro"}, false},
      {"a word wider than the line is split",
       "Höchstgeschwindigkeit",
       50,
       true,
       {"Höchstgesc", "hwindigkei", "t"},
       true},
      {"new lines always break", "one\ntwo words", 200, true, {"one", "two words"}, false},
      {"without wrapping only new lines break", "one two three\nfour", 10, false, {"one two three", "four"}, false},
      {"an empty line between paragraphs stays", "a\n\nb", 100, true, {"a", "", "b"}, false},
  };
  for (const Case& c : cases) {
    const ui::TextLayout layout = ui::LayOutText(c.text, 10.0f, c.width, c.wrap, HalfEm);
    EXPECT_EQ(Lines(layout), c.lines) << c.what;
    EXPECT_EQ(layout.splitWord, c.split) << c.what;
    if (c.wrap && !c.split) {
      for (const ui::TextLine& l : layout.lines) EXPECT_LE(l.width, c.width) << c.what << ": " << l.text;
    }
  }
}

TEST(TextLayoutTest, FittingShrinksUntilNoWordIsSplitAndNeverBelowTheFloor) {
  // "Echte Höchstgeschwindigkeit" in a dropdown's room: two lines at a smaller size, the long
  // word whole, rather than the word cut in three at full size.
  const Rect room(0, 0, 150, 60);
  const ui::TextLayout fitted = ui::FitText("Echte Höchstgeschwindigkeit", 20.0f, 12.0f, room, true, HalfEm);
  EXPECT_EQ(Lines(fitted), (std::vector<std::string>{"Echte", "Höchstgeschwindigkeit"}));
  EXPECT_FALSE(fitted.splitWord);
  EXPECT_LT(fitted.sizePx, 20.0f);
  EXPECT_LE(fitted.width(), room.width + 0.5f);
  EXPECT_LE(fitted.height(), room.height + 0.5f);
  EXPECT_GT(fitted.sizePx, 150.0f / 21.0f / 0.5f - 1.0f) << "no smaller than it needs to be";

  // What fits stays at its size; with no floor nothing shrinks.
  EXPECT_EQ(ui::FitText("Auto", 20.0f, 12.0f, room, true, HalfEm).sizePx, 20.0f);
  EXPECT_EQ(ui::FitText("Echte Höchstgeschwindigkeit", 20.0f, 0.0f, room, true, HalfEm).sizePx, 20.0f);
  // When even the floor does not fit, the floor it is.
  const ui::TextLayout floor = ui::FitText(std::string(80, 'x'), 20.0f, 12.0f, room, false, HalfEm);
  EXPECT_FLOAT_EQ(floor.sizePx, 12.0f);
}

TEST(TextLayoutTest, TheBlockSitsInItsBoxByTheAnchor) {
  const ui::TextLayout layout = ui::LayOutText("ab\nabcd", 10.0f, 100.0f, false, HalfEm);  // 20 wide, 20 high
  const Rect box(100, 50, 100, 60);
  struct Case {
    TextAnchor anchor;
    Rect block;
  };
  for (const Case& c : std::vector<Case>{{TextAnchor::UpperLeft, {100, 90, 20, 20}},
                                         {TextAnchor::MiddleCenter, {140, 70, 20, 20}},
                                         {TextAnchor::LowerRight, {180, 50, 20, 20}}})
    EXPECT_EQ(ui::TextBlockRect(layout, box, c.anchor), c.block) << static_cast<int>(c.anchor);
}

}  // namespace
}  // namespace fp::testing
