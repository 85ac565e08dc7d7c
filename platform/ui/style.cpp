#include "platform/ui/style.h"

#include "platform/ui/canvas.h"

namespace fp::ui::style {

namespace {

Color Mixed(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

// Clears the shade it sits on over the fade's time, then takes itself away.
class ScreenFade : public Behaviour {
 public:
  FP_COMPONENT(ScreenFade)
  void Update() override {
    // Real time: a screen opened while the game is paused still comes up.
    age_ += Time::unscaledDeltaTime();
    if (auto* shade = GetComponent<Image>()) shade->color.a = Mathf::Clamp01(1.0f - age_ / kFadeSeconds) * kDarkest;
    if (age_ >= kFadeSeconds) Destroy(gameObject());
  }

 private:
  // It starts from most of the way dark, not black: the last screen seems to dim into the next.
  static constexpr float kDarkest = 0.85f;
  float age_ = 0.0f;
};

}  // namespace

FaceLook FaceOf(Color base, const Selectable& control) {
  FaceLook look{base, Mixed(base, kInk, 0.55f), kLift, control.focused};
  look.edge.a = base.a;
  if (!control.interactable) {
    look.fill = Mixed(base, kGround, 0.45f);
    look.fill.a = base.a * 0.6f;
    look.edge.a = base.a * 0.4f;
    look.lift = 0.0f;
  } else if (control.isPressed()) {
    look.fill = Mixed(base, kInk, 0.18f);
    look.lift = 0.0f;
  } else if (control.isHovered()) {
    // A warm glow toward the accent, which the cream faces and the dark ones both show.
    look.fill = Mixed(base, kAccent, 0.28f);
    look.edge = Mixed(kAccent, kInk, 0.25f);
  }
  return look;
}

GameObject* AddScreenFade(World& world) {
  GameObject* o = world.CreateGameObject("ScreenFade");
  Canvas* canvas = o->AddComponent<Canvas>();
  canvas->sortingOrder = 30000;  // over every screen's own canvases and pop-ups
  auto* shade = o->AddComponent<Image>();
  shade->color = Color(kGround.r * 0.3f, kGround.g * 0.3f, kGround.b * 0.3f, 0.85f);
  shade->raycastTarget = false;
  o->AddComponent<ScreenFade>();
  return o;
}

}  // namespace fp::ui::style
