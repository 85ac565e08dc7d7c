// The editor screens' controls: rectangles, captions and buttons on a canvas, in canvas units of
// a 1280x720 screen, finger-sized.
#pragma once

#include <functional>
#include <string>

#include "content/menu/icons.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/style.h"

namespace fp::content::editor_widgets {

// The dark panel colour of buttons, the shared look's.
inline constexpr Color kPanel = ui::style::kPanel;

// A rectangle anchored (and pivoted) at a point of its parent.
GameObject* Element(World& world, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                    Vector2 size);
// A centred white caption filling its parent.
Text* Caption(World& world, GameObject* parent, const std::string& text, float size);
// A captioned button that runs `click`; the handler dies with `owner`.
Button* MakeButton(World& world, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                   Vector2 size, const std::string& caption, Component* owner, std::function<void()> click);
// The same with a symbol drawn by the game in place of a caption (the caption object is there,
// empty).
Button* MakeSymbolButton(World& world, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                         Vector2 size, ButtonSymbol symbol, Component* owner, std::function<void()> click);
// A canvas object drawn in this order among the others.
GameObject* MakeCanvas(World& world, const std::string& name, GameObject* parent, int order);

}  // namespace fp::content::editor_widgets
