/*
 * Keeps one row of the settings screens in step with the stored render scale. Stepping and
 * choosing both end in one store, save, apply and relabel sequence, and the current position is
 * looked up from the store each time, not kept in the object.
 */
#include "game/menu/render_scale_setting.h"

#include <iterator>

#include "game/menu/settings.h"
#include "platform/i18n/i18n.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_scale.h"

namespace fp {

namespace {
constexpr int kValueCount = static_cast<int>(std::size(kRenderScaleValues));

int StoredIndex() {
  const std::string stored = settings::RenderScale();
  for (int i = 0; i < kValueCount; ++i)
    if (kRenderScaleValues[i] == stored) return i;
  return 0;
}
}  // namespace

std::string RenderScaleText(std::string_view value) {
  return value == kRenderScaleValues[0] ? I18n::Text("Options.ResolutionAuto") : std::string(value) + " %";
}

void RenderScaleChooser::Start() {
  if (Dropdown* list = Choices.get()) {
    list->options.clear();
    for (std::string_view v : kRenderScaleValues) list->options.push_back(RenderScaleText(v));
  }
  UpdateText();
}

// From the last of the six entries, (5 + 1) % 6 gives 0, so the step returns to "Auto".
void RenderScaleChooser::Step() { Store((StoredIndex() + 1) % kValueCount); }

void RenderScaleChooser::Choose(int index) {
  if (index >= 0 && index < kValueCount && index != StoredIndex()) Store(index);
}

void RenderScaleChooser::Store(int index) {
  settings::WriteString(settings::kRenderScale, kRenderScaleValues[index]);
  Prefs::Save();
  // The key was written just above, so the argument, which matters only for an absent key, has no
  // effect.
  settings::ApplyRenderScale(false);
  UpdateText();
}

void RenderScaleChooser::UpdateText() {
  const std::string value = settings::RenderScale();
  if (Text* t = Label.get()) t->text = I18n::Text("Options.Resolution") + ": " + RenderScaleText(value);
  if (Dropdown* list = Choices.get()) list->SetValueWithoutNotify(StoredIndex());
}

}  // namespace fp
