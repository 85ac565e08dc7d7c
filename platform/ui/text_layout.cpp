#include "platform/ui/text_layout.h"

#include <algorithm>

namespace fp::ui {

namespace {

// Bytes of the UTF-8 character starting at p (1 for a stray continuation byte).
size_t CharLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

char32_t CodeAt(std::string_view s, size_t at) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(at + k < s.size() ? s[at + k] : 0); };
  const unsigned char lead = b(0);
  switch (CharLength(lead)) {
    case 4:
      return (char32_t(lead & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) | (char32_t(b(2) & 0x3F) << 6) |
             char32_t(b(3) & 0x3F);
    case 3:
      return (char32_t(lead & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | char32_t(b(2) & 0x3F);
    case 2:
      return (char32_t(lead & 0x1F) << 6) | char32_t(b(1) & 0x3F);
    default:
      return lead;
  }
}

// Scripts written without spaces may break after any character.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

size_t NextChar(std::string_view s, size_t at) {
  return std::min(s.size(), at + CharLength(static_cast<unsigned char>(s[at])));
}

// Greedy breaking of one paragraph (no '\n' in it).
void BreakParagraph(std::string_view para, float sizePx, float boxWidth, const TextWidth& width, TextLayout& layout) {
  std::vector<TextLine>& out = layout.lines;
  size_t lineStart = 0;
  size_t lineEnd = 0;  // end of the last piece on the line, spaces after it left off
  bool lineEmpty = true;
  auto push = [&] {
    const std::string_view line = para.substr(lineStart, lineEnd - lineStart);
    out.push_back({line, width(line, sizePx)});
  };
  auto fits = [&](size_t end) { return width(para.substr(lineStart, end - lineStart), sizePx) <= boxWidth; };
  size_t at = 0;
  while (at < para.size()) {
    if (para[at] == ' ') {
      ++at;
      continue;
    }
    // The next piece: a word, or one character of a script that breaks anywhere.
    size_t end = NextChar(para, at);
    if (!BreaksAnywhere(CodeAt(para, at)))
      while (end < para.size() && para[end] != ' ' && !BreaksAnywhere(CodeAt(para, end))) end = NextChar(para, end);
    if (lineEmpty) lineStart = at;
    if (!lineEmpty && !fits(end)) {
      push();
      lineStart = at;
      lineEmpty = true;
    }
    if (lineEmpty && !fits(end)) {
      // A word wider than the whole line goes on in pieces as wide as the line allows.
      size_t piece = NextChar(para, at);
      while (piece < end) {
        const size_t next = NextChar(para, piece);
        if (!fits(next)) {
          layout.splitWord = true;
          lineEnd = piece;
          push();
          lineStart = piece;
        }
        piece = next;
      }
    }
    lineEnd = end;
    lineEmpty = false;
    at = end;
  }
  if (lineEmpty) lineStart = lineEnd = para.size();
  push();
}

}  // namespace

float TextLayout::width() const {
  float widest = 0.0f;
  for (const TextLine& l : lines) widest = std::max(widest, l.width);
  return widest;
}

TextLayout LayOutText(std::string_view text, float sizePx, float boxWidth, bool wrap, const TextWidth& width) {
  TextLayout layout;
  layout.sizePx = sizePx;
  if (text.empty()) return layout;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    const std::string_view para =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (wrap && boxWidth > 0.0f) {
      BreakParagraph(para, sizePx, boxWidth, width, layout);
    } else {
      std::string_view line = para;
      while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
      layout.lines.push_back({line, width(line, sizePx)});
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return layout;
}

TextLayout FitText(std::string_view text, float sizePx, float minSizePx, const Rect& box, bool wrap,
                   const TextWidth& width) {
  TextLayout layout = LayOutText(text, sizePx, box.width, wrap, width);
  if (minSizePx <= 0.0f || minSizePx >= sizePx) return layout;
  // Steps of a twentieth: fine enough that a fitted label does not look smaller than it must.
  for (float size = sizePx; size >= minSizePx - 0.01f; size -= sizePx * 0.05f) {
    layout = LayOutText(text, std::max(size, minSizePx), box.width, wrap, width);
    if (!layout.splitWord && layout.width() <= box.width + 0.5f && layout.height() <= box.height + 0.5f) break;
  }
  return layout;
}

Rect TextBlockRect(const TextLayout& layout, const Rect& box, TextAnchor anchor) {
  const float w = layout.width(), h = layout.height();
  const float x = box.x + (box.width - w) * HorizontalFraction(anchor);
  // VerticalFraction runs top-down; the box's y is its bottom edge.
  const float top = box.yMax() - (box.height - h) * VerticalFraction(anchor);
  return {x, top - h, w, h};
}

}  // namespace fp::ui
