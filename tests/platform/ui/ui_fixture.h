// A world with an interface at a fixed screen size, and builders for canvases and controls.
#pragma once

#include <functional>

#include "platform/ui/ui.h"
#include "tests/support/headless_world.h"

namespace fp::testing {

// Calls a function from OnGUI, so tests can write a GUI pass inline.
class GuiProbe : public Component {
 public:
  FP_COMPONENT(GuiProbe)
  std::function<void()> body;
  void OnGUI() override {
    if (body) body();
  }
};

class UiTest : public WorldTest {
 protected:
  UiTest() {
    ui = world.AddSubsystem<UiSystem>(world);
    ui->SetScreenSize({1280.0f, 720.0f});
  }

  Canvas* MakeCanvas(const std::string& name, int order = 0) {
    Canvas* c = Make(name)->AddComponent<Canvas>();
    c->sortingOrder = order;
    return c;
  }
  // An element anchored at the bottom left of its parent: x, y, width, height in canvas units.
  template <class T>
  T* MakeAt(const std::string& name, Component* parent, Rect r) {
    GameObject* o = Make(name, parent->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchor({0.0f, 0.0f});
    rt->pivot = {0.0f, 0.0f};
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.width, r.height};
    return o->AddComponent<T>();
  }
  // Press and release at a point (screen pixels, origin bottom left), straight into the system.
  void Tap(Vector2 at) {
    ui->PointerEvent(at, PointerPhase::Down);
    ui->PointerEvent(at, PointerPhase::Up);
  }

  UiSystem* ui = nullptr;
};

}  // namespace fp::testing
