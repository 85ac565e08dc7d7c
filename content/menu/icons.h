// Icons drawn by the game from outlines, smooth-edged at whatever size they are made: the
// achievement star, the game's logo and the symbols on the screens' buttons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace fp::content {

// One filled shape of an icon, in units of the icon's side (0,0 top left, 1,1 bottom right): a
// polygon (points in order, either way round) or, with no points, a disc.
struct IconShape {
  std::vector<Vector2> points;
  Vector2 centre{};
  float radius = 0.0f;
  Color32 color;
};

// Paints the shapes in order onto a clear square picture of `size` pixels; each pixel takes the
// share of it that a shape covers (16 samples), so the edges are smooth. Registered by name.
std::shared_ptr<const ui::Picture> IconPicture(const std::string& name, int size, const std::vector<IconShape>& shapes);

// The same for a picture `width` by `height` pixels: shapes in units of its height (x runs to
// width / height).
std::shared_ptr<const ui::Picture> WideIconPicture(const std::string& name, int width, int height,
                                                   const std::vector<IconShape>& shapes);

// A five-pointed gold star with a dark rim: the sign of an earned achievement.
std::shared_ptr<const ui::Picture> StarIcon(int size);
// The game's mark: a steam locomotive seen from the side, in the menu's cream.
std::shared_ptr<const ui::Picture> LogoIcon(int size);

// The game's name as its title: cream capitals cut from bars with a red shadow and a gold rule,
// `height` pixels tall and as wide as the name needs (about six times its height).
std::shared_ptr<const ui::Picture> LogotypePicture(int height);

// The symbols of the buttons that page, go back and close, white on clear so that a button tints
// them to its label colour. Registered as "Icon.<Symbol>.<size>".
enum class ButtonSymbol { Previous, Next, Back, Close };
std::shared_ptr<const ui::Picture> SymbolIcon(ButtonSymbol symbol, int size);
// The name a symbol's icon is registered under at the size the screens use (kSymbolIconSize),
// for builders that look it up rather than draw it.
std::string SymbolIconName(ButtonSymbol symbol);
inline constexpr int kSymbolIconSize = 96;

}  // namespace fp::content
