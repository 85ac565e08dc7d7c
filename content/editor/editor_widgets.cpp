/*
 * Builds the editor's interface objects in layers, each helper adding to what the one below it
 * made. Element makes a bare rectangle, MakeButton puts a panel image, a click handler and a
 * Caption child on one, and MakeSymbolButton starts from an empty-captioned button and adds a
 * symbol. MakeCanvas makes the roots such rectangles hang from. The helpers keep no state: what
 * they create belongs to the World passed in.
 */
#include "content/editor/editor_widgets.h"

#include "content/menu/menu_widgets.h"

namespace fp::content::editor_widgets {

// The anchor doubles as the pivot, so the position is an offset from the matching point of the
// parent. With anchor {1, 0} and position {-40, 30}, the rectangle's bottom right corner lies 40
// units left of the parent's bottom right corner and 30 above it.
GameObject* Element(World& world, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                    Vector2 size) {
  GameObject* object = world.CreateGameObject(name, parent ? parent->transform() : nullptr);
  auto* rect = object->AddComponent<RectTransform>();
  rect->SetAnchor(anchor);
  rect->pivot = anchor;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return object;
}

// The parent must not be null here, unlike in Element: its name and transform are both read.
Text* Caption(World& world, GameObject* parent, const std::string& text, float size) {
  GameObject* object = world.CreateGameObject(parent->name + "Label", parent->transform());
  object->AddComponent<RectTransform>()->Stretch();
  auto* label = object->AddComponent<Text>();
  label->text = text;
  label->fontSize = size;
  label->minFontSize = size * ui::style::kFitFloor;  // words longer in some languages than the button
  label->alignment = TextAnchor::MiddleCenter;
  label->color = {0.95f, 0.95f, 0.95f, 1};
  return label;
}

Button* MakeButton(World& world, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                   Vector2 size, const std::string& caption, Component* owner, std::function<void()> click) {
  GameObject* object = Element(world, name, parent, anchor, position, size);
  // The image goes on the button object itself, not on a child: TerrainPainterPanel finds it there
  // to recolour the button.
  object->AddComponent<ui::Image>()->color = kPanel;
  auto* button = object->AddComponent<Button>();
  Caption(world, object, caption, 26.0f);
  button->onClick.Add(std::move(click), owner);
  return button;
}

Button* MakeSymbolButton(World& world, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                         Vector2 size, ButtonSymbol symbol, Component* owner, std::function<void()> click) {
  Button* button = MakeButton(world, name, parent, anchor, position, size, "", owner, std::move(click));
  AddSymbol(world, button, symbol, ui::style::kLight);
  return button;
}

GameObject* MakeCanvas(World& world, const std::string& name, GameObject* parent, int order) {
  GameObject* object = world.CreateGameObject(name, parent ? parent->transform() : nullptr);
  auto* canvas = object->AddComponent<Canvas>();
  canvas->sortingOrder = order;
  // The editor's rows run across the whole width: on a 4:3 tablet they keep to the screen.
  canvas->fitReferenceWidth = true;
  return object;
}

}  // namespace fp::content::editor_widgets
