/*
 * Keeps two process-wide lists, level features and dressing steps, each keyed by name, and runs
 * them against a freshly built level. Registration has to come first: DressLevel gathers the
 * dressings, the optional extra callback and the features found in the level's data, sorts them
 * together by order number and runs them. The gathered steps refer to list entries without copying
 * them, so nothing may register or clear while they run.
 */
#include "content/levels/level_features.h"

#include <algorithm>

#include "content/levels/level_builder.h"
#include "platform/core/core.h"

namespace fp::content {

namespace {

std::vector<LevelFeature>& Features() {
  static std::vector<LevelFeature> features;
  return features;
}

std::vector<LevelDressingStep>& Dressings() {
  static std::vector<LevelDressingStep> steps;
  return steps;
}

}  // namespace

void RegisterLevelFeature(LevelFeature feature) {
  for (LevelFeature& f : Features())
    if (f.Name == feature.Name) {
      f = std::move(feature);
      return;
    }
  Features().push_back(std::move(feature));
}

const LevelFeature* FindLevelFeature(const std::string& name) {
  for (const LevelFeature& f : Features())
    if (f.Name == name) return &f;
  return nullptr;
}

void AddLevelDressing(LevelDressingStep step) {
  for (LevelDressingStep& s : Dressings())
    if (s.Name == step.Name) {
      // Replacing in place keeps the step's position, and with it its turn among steps of equal
      // order.
      s = std::move(step);
      return;
    }
  Dressings().push_back(std::move(step));
}

void DressLevel(World& world, GameObject& level, const std::function<void(World&, GameObject&)>& extra) {
  struct Step {
    int order;
    std::function<void()> run;
  };
  std::vector<Step> steps;
  for (const LevelDressingStep& s : Dressings())
    if (s.Dress) steps.push_back({s.Order, [&world, &level, &s] { s.Dress(world, level); }});
  // Queued after the dressings, so a dressing that also has order 0 runs before it.
  if (extra) steps.push_back({0, [&world, &level, &extra] { extra(world, level); }});
  if (const LevelInfo* info = level.GetComponent<LevelInfo>(); info && info->Data)
    for (const auto& entry : info->Data->Features) {
      const LevelFeature* feature = FindLevelFeature(entry.first);
      const nlohmann::json& value = entry.second;
      if (feature && feature->Build)
        steps.push_back({feature->Order, [&world, &level, feature, &v = value] { feature->Build(world, level, v); }});
    }
  // Same order numbers keep their registration order.
  std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.order < b.order; });
  for (const Step& s : steps) s.run();
}

void ClearLevelExtensions() {
  Features().clear();
  Dressings().clear();
}

}  // namespace fp::content
