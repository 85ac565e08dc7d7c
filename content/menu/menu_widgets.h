// The interface pieces the menu scenes and the chooser are built from. Canvas units: a
// 1280x720 reference screen; buttons stay at least 84 units tall, a fingertip on a phone.
#pragma once

#include <string>

#include "content/menu/icons.h"
#include "platform/core/core.h"
#include "platform/ui/style.h"
#include "platform/ui/ui.h"

namespace fp::content {

// The shared look's colours under the names the menu's builders use.
inline constexpr Color kPanel = ui::style::kPanel;       // translucent dark panels
inline constexpr Color kButtonColor = ui::style::kFace;  // button faces
inline constexpr Color kButtonText = ui::style::kInk;    // button labels
inline constexpr Color kLight = ui::style::kLight;       // labels on dark ground
inline constexpr float kButtonHeight = 84.0f;

// Places an element of `size` with its centre at `offset` from the anchor point of its parent.
RectTransform* Place(GameObject* o, Vector2 anchor, Vector2 offset, Vector2 size);
// An element that fills its parent.
GameObject* Stretched(World& world, const std::string& name, Transform* parent);
// A label placed like Place().
Text* Label(World& world, const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size,
            float fontSize, TextAnchor alignment = TextAnchor::MiddleCenter, Color color = kLight);
// A coloured rectangle that lets taps through.
ui::Image* Panel(World& world, const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                 Color color);
// A button with its label (the label's object is the button's name + "Text"). Labels longer
// than the button in some language shrink to fit it.
Button* MakeButton(World& world, const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset,
                   Vector2 size, const std::string& text, Text** label = nullptr, float fontSize = 30.0f);
// A button that shows a symbol drawn by the game (its object name + "Icon") instead of words;
// its label object is there, empty, like every button's. The symbol takes the label's colour.
Button* MakeSymbolButton(World& world, const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset,
                         Vector2 size, ButtonSymbol symbol, Color color = kButtonText);
// Puts a symbol on a button made elsewhere, centred, as large as its shorter side allows.
ui::Image* AddSymbol(World& world, Button* button, ButtonSymbol symbol, Color color);

}  // namespace fp::content
