#include "content/menu/level_problems.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "content/levels/level_scenes.h"
#include "content/menu/menu_widgets.h"
#include "platform/core/core.h"
#include "platform/core/state_sections.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"

namespace fp::content {

namespace {

std::vector<LevelProblem>& Recorded() {
  static std::vector<LevelProblem> problems;
  return problems;
}

// The player said OK once; the notice stays away until the next start.
bool& Dismissed() {
  static bool dismissed = false;
  return dismissed;
}

constexpr const char* kNoticeName = "LevelProblem";

// The levels whose failure on being shown the notice has told.
std::set<std::string>& Announced() {
  static std::set<std::string> announced;
  return announced;
}

// Reads in full the level the menu shows (it writes it under "LevelRequested") once it is
// shown: a level that fails then joins the notice, which comes back with it.
class ShownLevelCheck : public Behaviour {
 public:
  FP_COMPONENT(ShownLevelCheck)
  Handle<GameObject> Canvas;

  void Update() override {
    const std::string shown = Prefs::GetString("LevelRequested");
    if (shown == checked_) return;
    checked_ = shown;
    if (!world().scenes().Has(shown) || !IsLevelScene(shown)) return;
    // Whoever read it first (the menu's picture of it, a start), its failure is told once.
    if (ReadLevelInFull(shown) || !Announced().insert(shown).second) return;
    if (GameObject* old = world().Find(kNoticeName)) {
      old->name = std::string(kNoticeName) + "Old";
      world().Destroy(old);
    }
    if (GameObject* oldText = world().Find("LevelProblemText")) oldText->name = "LevelProblemTextOld";
    Dismissed() = false;
    if (GameObject* canvas = Canvas.get()) AddLevelProblemNotice(world(), canvas->transform());
  }

 private:
  std::string checked_;
};

}  // namespace

void NoteLevelProblems(const World& world, const std::vector<std::string>& loaderErrors) {
  std::vector<LevelProblem>& out = Recorded();
  out.clear();
  Announced().clear();
  Dismissed() = false;
  for (const char* level : kLevelScenes) {
    if (world.scenes().Has(level)) continue;
    const std::string file = std::string(level) + ".json";
    std::string reason = "its file could not be read";
    for (const std::string& e : loaderErrors)
      if (e.rfind(file, 0) == 0) {
        reason = e;
        break;
      }
    out.push_back({level, reason});
  }
}

const std::vector<LevelProblem>& LevelProblems() {
  // Those the start found, and those found since when a level was shown or asked for, in the
  // order of the shipped levels.
  static std::vector<LevelProblem> all;
  all.clear();
  for (const char* level : kLevelScenes) {
    for (const LevelProblem& p : Recorded())
      if (p.Level == level) all.push_back(p);
    for (const auto& [scene, reason] : LevelsThatFailedInFull())
      if (scene == level) all.push_back({scene, reason});
  }
  return all;
}

std::string LevelProblemText(const LevelProblem& problem) {
  return "The level " + problem.Level + " could not be loaded and cannot be played: " + problem.Reason;
}

void AddLevelProblemNotice(World& world, Transform* canvas) {
  if (!canvas->gameObject()->GetComponent<ShownLevelCheck>())
    canvas->gameObject()->AddComponent<ShownLevelCheck>()->Canvas = canvas->gameObject();
  const std::vector<LevelProblem>& problems = LevelProblems();
  if (problems.empty() || Dismissed()) return;
  // Two levels are named in full; more would cover the menu, so the rest are counted.
  std::string text;
  constexpr size_t kNamed = 2;
  for (size_t i = 0; i < problems.size() && i < kNamed; ++i) text += (i ? "\n" : "") + LevelProblemText(problems[i]);
  if (problems.size() > kNamed)
    text += "\n...and " + std::to_string(problems.size() - kNamed) + " more levels (see the log)";

  // Each named level takes about two lines once its reason wraps.
  const size_t lines = 2 * std::min(problems.size(), kNamed) + (problems.size() > kNamed ? 1 : 0);
  const float height = std::max(kButtonHeight + 16.0f, 40.0f + 27.0f * static_cast<float>(lines));
  ui::Image* panel = Panel(world, kNoticeName, canvas, {0.5f, 1.0f}, {0, -130 - height / 2}, {1200, height},
                           {0.45f, 0.08f, 0.06f, 0.92f});
  panel->raycastTarget = true;  // taps on the notice do not reach the menu behind it
  Text* label = Label(world, "LevelProblemText", panel->transform(), {0.5f, 0.5f}, {-90, 0}, {1000, height - 16}, 20.0f,
                      TextAnchor::MiddleLeft);
  label->text = text;
  Button* ok = MakeButton(world, "LevelProblemOkButton", panel->transform(), {1.0f, 0.5f}, {-80, 0},
                          {130, kButtonHeight}, "OK", nullptr, 32.0f);
  const Handle<GameObject> notice(panel->gameObject());
  ok->onClick.Add([notice] {
    Dismissed() = true;
    if (GameObject* o = notice.get()) o->SetActive(false);
  });
}

void RegisterLevelProblemsSection() {
  RegisterStateSection("levelProblems", [](World& world) -> nlohmann::json {
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelProblem& p : LevelProblems()) levels.push_back({{"Level", p.Level}, {"Reason", p.Reason}});
    // The dump reads the live objects, not the dismissed flag, so it reports what is on screen. A
    // notice that was never made and one put away both give false and an empty text.
    const GameObject* notice = world.Find(kNoticeName);
    const GameObject* labelObject = notice ? world.Find("LevelProblemText") : nullptr;
    const Text* label = labelObject ? labelObject->GetComponent<Text>() : nullptr;
    return {{"Levels", levels},
            {"NoticeShown", notice && notice->activeInHierarchy()},
            {"NoticeText", label && notice->activeInHierarchy() ? label->text : std::string()}};
  });
}

}  // namespace fp::content
