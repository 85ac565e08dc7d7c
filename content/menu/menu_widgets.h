// The interface pieces the menu scenes and the chooser are built from. Canvas units: a
// 1280x720 reference screen; buttons stay at least 84 units tall, a fingertip on a phone.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace fp::content {

inline const Color kPanel{0.08f, 0.10f, 0.16f, 0.72f};        // translucent dark panels
inline const Color kButtonColor{0.97f, 0.95f, 0.90f, 1.0f};   // button faces
inline const Color kButtonText{0.12f, 0.12f, 0.16f, 1.0f};    // button labels
inline const Color kLight{0.97f, 0.97f, 0.97f, 1.0f};         // labels on dark ground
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
// A button with its label (the label's object is the button's name + "Text").
Button* MakeButton(World& world, const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                   const std::string& text, Text** label = nullptr, float fontSize = 30.0f);

}  // namespace fp::content
