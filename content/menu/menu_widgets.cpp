/*
 * Builds menu interface elements in code. Each helper makes a child object, gives it a
 * RectTransform, adds the text or image it needs and returns the component a caller is likely to
 * adjust. Place() pins an element to one anchor point and Stretched() ties it to its parent; the
 * labels, panels and buttons rest on these two, and a symbol button is a plain button with an
 * empty label and a picture added.
 */
#include "content/menu/menu_widgets.h"

#include <algorithm>

namespace fp::content {

RectTransform* Place(GameObject* o, Vector2 anchor, Vector2 offset, Vector2 size) {
  auto* rt = o->AddComponent<RectTransform>();
  rt->SetAnchor(anchor);
  rt->anchoredPosition = offset;
  rt->sizeDelta = size;
  return rt;
}

GameObject* Stretched(World& world, const std::string& name, Transform* parent) {
  GameObject* o = world.CreateGameObject(name, parent);
  o->AddComponent<RectTransform>()->Stretch();
  return o;
}

Text* Label(World& world, const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size,
            float fontSize, TextAnchor alignment, Color color) {
  GameObject* o = world.CreateGameObject(name, parent);
  Place(o, anchor, offset, size);
  Text* t = o->AddComponent<Text>();
  t->fontSize = fontSize;
  t->alignment = alignment;
  t->color = color;
  return t;
}

ui::Image* Panel(World& world, const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                 Color color) {
  GameObject* o = world.CreateGameObject(name, parent);
  Place(o, anchor, offset, size);
  auto* image = o->AddComponent<ui::Image>();
  image->color = color;
  image->raycastTarget = false;
  return image;
}

Button* MakeButton(World& world, const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset,
                   Vector2 size, const std::string& text, Text** label, float fontSize) {
  GameObject* o = world.CreateGameObject(name, parent);
  Place(o, anchor, offset, size);
  auto* image = o->AddComponent<ui::Image>();
  image->color = kButtonColor;
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = image;
  // The label gets an object of its own, stretched over the button, so it follows the button's
  // size.
  GameObject* textObject = Stretched(world, name + "Text", o->transform());
  Text* t = textObject->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = kButtonText;
  // The floor is a share of the size asked for, so larger labels also stop shrinking at a larger
  // size.
  t->minFontSize = fontSize * ui::style::kFitFloor;
  if (label) *label = t;
  return button;
}

ui::Image* AddSymbol(World& world, Button* button, ButtonSymbol symbol, Color color) {
  GameObject* o = world.CreateGameObject(button->gameObject()->name + "Icon", button->transform());
  auto* rect = o->AddComponent<RectTransform>();
  const Vector2 size =
      button->GetComponent<RectTransform>() ? button->GetComponent<RectTransform>()->size() : Vector2{84, 84};
  // The shorter side keeps the square symbol inside the button: 200 by 84 gives 84 * 0.62, about
  // 52 units, as does the 84 by 84 assumed without a rect.
  const float side = std::min(size.x, size.y) * 0.62f;
  rect->sizeDelta = {side, side};
  auto* image = o->AddComponent<ui::Image>();
  image->sprite = SymbolIcon(symbol, kSymbolIconSize);
  image->color = color;
  image->raycastTarget = false;
  return image;
}

Button* MakeSymbolButton(World& world, const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset,
                         Vector2 size, ButtonSymbol symbol, Color color) {
  Button* button = MakeButton(world, name, parent, anchor, offset, size, "");
  AddSymbol(world, button, symbol, color);
  return button;
}

}  // namespace fp::content
