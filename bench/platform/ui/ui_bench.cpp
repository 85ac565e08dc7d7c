// Costs of routing touches to the interface: a frame with many fingers at once.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/core.h"
#include "platform/input/input_state.h"
#include "platform/ui/ui.h"

namespace fp {
namespace {

// A driving-screen sized interface: one canvas of 60 buttons in a 10 x 6 grid over the lower
// part of a 1280x720 screen, the upper part free.
struct TouchWorld {
  World world;
  InputSubsystem* input = nullptr;
  UiSystem* ui = nullptr;
  int clicks = 0;

  TouchWorld() {
    Log::SetEcho(false);
    input = world.AddSubsystem<InputSubsystem>();
    input->state().MakeCurrent();
    ui = world.AddSubsystem<UiSystem>(world);
    ui->SetScreenSize({1280.0f, 720.0f});
    GameObject* canvasObject = world.CreateGameObject("Hud");
    canvasObject->AddComponent<Canvas>();
    for (int i = 0; i < 60; ++i) {
      GameObject* o = world.CreateGameObject("B" + std::to_string(i));
      o->transform()->SetParent(canvasObject->transform(), false);
      auto* rt = o->AddComponent<RectTransform>();
      rt->SetAnchor({0.0f, 0.0f});
      rt->pivot = {0.0f, 0.0f};
      rt->anchoredPosition = {10.0f + 125.0f * static_cast<float>(i % 10), 10.0f + 60.0f * static_cast<float>(i / 10)};
      rt->sizeDelta = {110.0f, 50.0f};
      o->AddComponent<Button>()->onClick.Add([this] { ++clicks; });
    }
    world.Step(0.001f);
  }
};

// One frame in which N fingers come down, and the next in which they all let go: on the free
// part of the screen (range(1) = 0) or each on a button, every release a click (range(1) = 1).
void BM_FingersDownAndUp(benchmark::State& state) {
  TouchWorld w;
  const int fingers = static_cast<int>(state.range(0));
  const bool onButtons = state.range(1) != 0;
  auto at = [&](int f) {
    if (onButtons)
      return Vector2{60.0f + 125.0f * static_cast<float>(f % 10), 35.0f + 60.0f * static_cast<float>((f / 10) % 6)};
    return Vector2{static_cast<float>(f % 1280), 500.0f + static_cast<float>(f % 200)};
  };
  for (auto _ : state) {
    for (int f = 0; f < fingers; ++f) w.input->state().TouchBegin(f, at(f));
    w.world.Step(0.001f);
    for (int f = 0; f < fingers; ++f) w.input->state().TouchEnd(f, at(f));
    w.world.Step(0.001f);
  }
  benchmark::DoNotOptimize(w.clicks);
  state.SetItemsProcessed(state.iterations() * fingers);
}
BENCHMARK(BM_FingersDownAndUp)->ArgsProduct({{10, 1000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fp
