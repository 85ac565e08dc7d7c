// A settings scene in a headless world: an in-memory store, the shipped language tables, an
// interface at 1280x720, input fed by the test and a recorder in place of the renderer.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/menu/options_scene.h"
#include "game/menu/settings.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input_state.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_world.h"

namespace fp::testing {

class OptionsSceneTest : public WorldTest {
 protected:
  using Applied = std::pair<int, bool>;  // level, expensive changes at once

  OptionsSceneTest() : store_(PrefStore::InMemory()) {
    Prefs::Use(store_.get());
    I18n::Reset();
    I18n::SetTableDir(std::string(FOOTPLATE_SOURCE_DATA_DIR) + "/i18n");
    settings::SetQualityApplier([this](int level, bool expensive) { applied.emplace_back(level, expensive); });
    input = &world.AddSubsystem<InputSubsystem>()->state();
    ui = world.AddSubsystem<UiSystem>(world);
    ui->SetScreenSize({1280.0f, 720.0f});
    world.scenes().Register("Options", BuildOptionsScene);
    world.scenes().Register("OptionsDropdowns", BuildOptionsDropdownScene);
    world.scenes().Register("Menu3d", [](World&) {});
  }
  ~OptionsSceneTest() override {
    settings::SetQualityApplier(nullptr);
    I18n::Reset();
    Prefs::Use(nullptr);
  }

  // Builds a settings scene and runs its first frame (Start reads the store).
  void Open(const char* scene = "Options") {
    ASSERT_TRUE(world.scenes().LoadSceneNow(scene));
    Frames(1);
  }
  // The text a label object shows.
  std::string Shown(const std::string& objectName) const {
    GameObject* o = world.Find(objectName);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(no label " + objectName + ")";
  }
  void Click(const std::string& objectName) {
    std::string error;
    ASSERT_TRUE(ui->Click(objectName, error)) << error;
  }
  void Choose(const std::string& dropdownName, const std::string& entry) {
    std::string error;
    ASSERT_TRUE(ui->Set(dropdownName, entry, error)) << error;
  }
  const std::string& ActiveScene() const { return world.scenes().activeSceneName(); }

  std::unique_ptr<PrefStore> store_;
  InputState* input = nullptr;
  UiSystem* ui = nullptr;
  std::vector<Applied> applied;
};

}  // namespace fp::testing
