// Text laid out in a rectangle, the same way for the painter that draws it and for the state
// dump that reports where it went: lines broken at '\n' and, when wrapping, between words and
// between ideographs (Chinese and Japanese run without spaces); a word wider than the line is
// broken between its characters. A text may shrink to fit its rectangle, down to a floor.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/ui/controls.h"

namespace fp::ui {

// The width in pixels of one line of text at a glyph height in pixels.
using TextWidth = std::function<float(std::string_view line, float sizePx)>;

// The least share of its size a dropdown's caption shrinks to.
inline constexpr float kCaptionFitFloor = 0.6f;

// One laid-out line: a slice of the text (trailing spaces left off) and its width.
struct TextLine {
  std::string_view text;
  float width = 0.0f;
};

// A text's lines at the size they are drawn; each line is one glyph height tall.
struct TextLayout {
  float sizePx = 0.0f;
  std::vector<TextLine> lines;
  // A word had to be split between lines (it was wider than the whole line).
  bool splitWord = false;
  float width() const;
  float height() const { return sizePx * static_cast<float>(lines.size()); }
};

// Breaks the text into lines for a box `boxWidth` wide (no breaks but '\n' without wrap).
TextLayout LayOutText(std::string_view text, float sizePx, float boxWidth, bool wrap, const TextWidth& width);
// As LayOutText at the largest size from sizePx down to minSizePx (0: sizePx only) whose lines
// fit the box without splitting a word; the smallest tried when none does.
TextLayout FitText(std::string_view text, float sizePx, float minSizePx, const Rect& box, bool wrap,
                   const TextWidth& width);
// Where the laid-out block sits in a box (screen pixels, origin bottom left) for an anchor.
Rect TextBlockRect(const TextLayout& layout, const Rect& box, TextAnchor anchor);

}  // namespace fp::ui
