// The building blocks of the driving interface's layouts: elements with a rectangle, canvases,
// labels and buttons, in the interface's colours. Shared by the builders of game/ui only.
#pragma once

#include <string>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace fp::interface_parts {

// Colours of the controls: dark panels that read over sky and ground alike.
inline constexpr Color kButtonColour{0.12f, 0.14f, 0.18f, 0.78f};
inline constexpr Color kLabelColour{0.95f, 0.95f, 0.95f, 1.0f};

// An object with a rectangle placed by anchor, pivot, position and size (canvas units).
inline GameObject* Element(World& world, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pivot,
                           Vector2 position, Vector2 size) {
  GameObject* object = world.CreateGameObject(name, parent->transform());
  auto* rect = object->AddComponent<RectTransform>();
  rect->SetAnchor(anchor);
  rect->pivot = pivot;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return object;
}

// A canvas drawn in sorting order `order`.
inline GameObject* MakeCanvas(World& world, const std::string& name, GameObject* parent, int order) {
  GameObject* object = world.CreateGameObject(name, parent->transform());
  object->AddComponent<Canvas>()->sortingOrder = order;
  return object;
}

// A readout label on an element that already has its rectangle.
inline Text* MakeReadout(GameObject* element, float fontSize, TextAnchor alignment) {
  auto* text = element->AddComponent<Text>();
  text->fontSize = fontSize;
  text->alignment = alignment;
  text->color = kLabelColour;
  return text;
}

// A label filling its parent.
inline Text* Label(World& world, const std::string& name, GameObject* parent, std::string text, float fontSize) {
  GameObject* object = world.CreateGameObject(name, parent->transform());
  object->AddComponent<RectTransform>()->Stretch();
  auto* label = object->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = kLabelColour;
  return label;
}

// A button with a plain panel (or picture) face.
inline Button* MakeButton(World& world, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pivot,
                          Vector2 position, Vector2 size, Color colour = kButtonColour) {
  GameObject* object = Element(world, name, parent, anchor, pivot, position, size);
  object->AddComponent<ui::Image>()->color = colour;
  return object->AddComponent<Button>();
}

}  // namespace fp::interface_parts
