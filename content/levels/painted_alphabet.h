// The game's painted alphabet: the capitals, figures and signs that station boards and the
// engines' liveries are lettered in, five dots across and seven down, the way signwriters and
// enamel boards draw them.
#pragma once

#include <array>

namespace fp::content {

// One character: its rows of dots from the top, '#' being paint.
struct PaintedGlyph {
  char32_t code;
  std::array<const char*, 7> rows;
};

// The glyph of `c` (a small letter is painted as its capital), or nullptr for a character the
// alphabet lacks (accented letters are built from their capitals by those that use them).
const PaintedGlyph* PaintedGlyphOf(char32_t c);

}  // namespace fp::content
