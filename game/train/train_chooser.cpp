/*
 * Runs the screen where a train is picked before a level. Free functions work out the index
 * arithmetic: a fixed cycle for subway units and a wrapping walk over the roster that steps past
 * toys elsewhere. TrainChooser keeps the current choice in EngineIndex and SelectedDriverIndex,
 * and a browsing step changes one of them and then redraws the models, text and figure. Start must
 * read LevelRequested first, because both the opening engine and the choice of browsing rule
 * depend on it. LoadNextLevel writes the choice to Prefs before it leaves, in the shifted form
 * that TrainController::Start expects.
 */
#include "game/train/train_chooser.h"

#include <array>

#include "game/train/consist_tables.h"
#include "game/train/engine_info.h"
#include "game/train/roster.h"
#include "game/train/seams.h"
#include "game/train/train_info.h"
#include "platform/input/input.h"
#include "platform/ui/controller_focus.h"
#include "platform/prefs/prefs.h"
#include "platform/services/analytics.h"

namespace fp {

// =============================================================================================
// Browsing rules

namespace {

// The toy trains belong to the toy line only: browsing elsewhere steps over them.
bool IsToy(int index) { return EngineTraits(index).Kids; }

// How many toys stand in a row around a toy (a lone toy: 1).
int ToyRunLength(int index) {
  // Widens in both directions until a non-toy is met. There is no bounds check here, so the walk
  // relies on EngineTraits answering "not a toy" for an index just past either end. With toys at
  // 5, 6 and 7, any of the three gives 7 - 5 + 1 = 3.
  int first = index, last = index;
  while (IsToy(first - 1)) --first;
  while (IsToy(last + 1)) ++last;
  return last - first + 1;
}

// The subway units' place in their cycle, or -1.
int SubwayPlace(int index) {
  // Matches on the unit now shown, not on the stored value that each row also carries.
  for (size_t i = 0; i < train::kSubwaySteps.size(); ++i)
    if (train::kSubwaySteps[i].current == index) return static_cast<int>(i);
  return -1;
}

int SubwayUnitAt(int place) {
  // Adding n before the remainder keeps place -1 valid: in a cycle of five, -1 becomes 4, the last
  // unit, and 5 becomes 0. The table must not be empty, or the remainder would divide by zero.
  const int n = static_cast<int>(train::kSubwaySteps.size());
  return train::kSubwaySteps[static_cast<size_t>((place + n) % n)].current;
}

}  // namespace

int FirstChooserEngine(std::string_view level, int current) {
  // A negative ChooserEngine means that the line names no engine of its own, so the caller's index
  // stands. Zero is a real choice.
  const int first = TraitsOfLine(level).ChooserEngine;
  return first >= 0 ? first : current;
}

int NextSubwayEngine(int index) {
  // An engine outside the cycle has no neighbour to move to and is returned unchanged.
  const int place = SubwayPlace(index);
  return place < 0 ? index : SubwayUnitAt(place + 1);
}

int PrevSubwayEngine(int index) {
  const int place = SubwayPlace(index);
  return place < 0 ? index : SubwayUnitAt(place - 1);
}

int NextChooserEngine(int index, int count, bool subway) {
  // The subway cycle has its own order and ignores count.
  if (subway) return NextSubwayEngine(index);
  // The wrap comes before the toy skip, so toys at the start of the roster are passed over too.
  // With toys at 5 and 6, a step from 4 goes through 5 and 6 to 7. The skip stops at count - 1 and
  // does not wrap a second time.
  int next = index + 1;
  if (next > count - 1) next = 0;
  while (IsToy(next) && next < count - 1) ++next;
  return next;
}

int PrevChooserEngine(int index, int count, bool subway) {
  if (subway) return PrevSubwayEngine(index);
  // Mirror of the forward step: with toys at 5 and 6, going back from 7 lands on 4. From 0 it
  // wraps to count - 1, and the skip ends at 0 at the latest.
  int prev = index - 1;
  if (prev < 0) prev = count - 1;
  while (IsToy(prev) && prev > 0) --prev;
  return prev;
}

int StoredChooserEngine(int index, int count) {
  // The level adds one to the stored value, so the first engine is stored as the last index, which
  // wraps to 0 there.
  if (index == 0) return count - 1;
  // The level's train steps forward over toys when it starts, so any value from the last engine
  // before the toys lands on the choice. A run of toys is stepped back over whole; a lone toy
  // stands for itself.
  if (IsToy(index) && ToyRunLength(index) == 1) return index;
  // Plain case: engine 3 is stored as 2. With toys at 5 to 7, engine 8 starts from 7 and walks
  // back to 4; the level then steps to 5 and skips forward over the toys to 8.
  int stored = index - 1;
  if (IsToy(stored) && ToyRunLength(stored) > 1)
    while (IsToy(stored) && stored > 0) --stored;
  return stored;
}

// =============================================================================================
// TrainChooser

std::vector<Handle<GameObject>>& TrainChooser::Family() {
  // Zero selects the steam figures, so a missing roster, an index out of range or an empty entry
  // falls back to them, as does any DriverIndex other than 1 or 2.
  int family = 0;
  if (TrainInfo* info = TrainInformation.get())
    if (EngineIndex >= 0 && EngineIndex < static_cast<int>(info->TrainInformation.size()))
      if (EngineInfo* engine = info->TrainInformation[static_cast<size_t>(EngineIndex)].get())
        family = engine->DriverIndex;
  if (family == 1) return FreightDrivers;
  if (family == 2) return CommuteDrivers;
  return SteamDrivers;
}

void TrainChooser::Start() {
  if (GameObject* loading = LoadingObjects.get()) loading->SetActive(false);
  if (Prefs::HasKey("LevelRequested")) LevelRequested = Prefs::GetString("LevelRequested");
  // Needs LevelRequested from the lines above. EngineIndex keeps its preset value when the line
  // has no engine of its own.
  EngineIndex = FirstChooserEngine(LevelRequested, EngineIndex);
  DisplayCurrentTrain();
  controlIndex = 0;
  for (Button* b : {GraffitiNext.get(), GraffitiPrev.get()})
    if (b) b->gameObject()->SetActive(false);
  if (GameObject* off = GraffitiDisabled.get()) off->SetActive(true);
  if (GameObject* on = GraffitiEnabled.get()) on->SetActive(false);
  // Graffiti starts switched off in the seam as well as in the buttons and panels, so that all of
  // them agree with the toggle set below.
  if (auto& set = TrainSeams::Get().graffiti.ChooserGraffitiOn) set(*this, false);
  if (Toggle* toggle = GraffitiEngineToggle.get()) {
    // Set without notifying, so that the reset does not run the change handler.
    toggle->SetIsOnWithoutNotify(false);
    // The listener holds a handle and looks the chooser up on each change, so a call after the
    // chooser is gone does nothing.
    const Handle<TrainChooser> self(this);
    toggle->onValueChanged.Add(
        [self](bool on) {
          if (TrainChooser* c = self.get()) c->GraffitiEngineValueChanged(on);
        },
        this);
  }
  if (GameObject* loader = GameObject::FindWithTag("AdController")) {
    AdController = loader;
    if (auto& preload = TrainSeams::Get().sceneLoading.PreloadInterstitial) preload(*loader);
  }
}

void TrainChooser::Update() {
  // Once LoadNextLevel has set leaving_, Escape no longer leads back to the menu.
  if (Input::GetKeyDown(KeyCode::Escape) && !leaving_) LoadMainMenu();
  // ControllerWaiting allows one pending poll at a time; without it, each frame would start
  // another coroutine.
  if (!ControllerWaiting) StartCoroutine(SlowCaptureController());
  for (Button* b : {NextDriverButton.get(), PrevDriverButton.get()})
    if (b && !b->gameObject()->activeSelf()) b->gameObject()->SetActive(true);
  if (TrainInfo* info = TrainInformation.get()) transform()->LookAt(*info->transform());
  // The order must match the cases in CaptureController: focus number 1 is the first entry here,
  // and 0 highlights none.
  const std::array<Button*, 4> focus = {PrevButton.get(), NextButton.get(), StartButton.get(), BackButton.get()};
  for (size_t i = 0; i < focus.size(); ++i)
    if (Button* b = focus[i]) {
      b->walkedByScreen = true;
      b->focused = static_cast<int>(i) + 1 == controlIndex;
      if (Graphic* g = b->target()) g->color = b->focused ? Color::grey() : Color::white();
    }
}

Routine TrainChooser::SlowCaptureController() {
  ControllerWaiting = true;
  co_await WaitForSeconds(0.1f);
  // Cleared before the poll runs, so Update can schedule the next one whatever the poll does.
  ControllerWaiting = false;
  CaptureController();
}

void TrainChooser::CaptureController() {
  // GetButton reports a held button, so holding it repeats the action at every poll, roughly every
  // tenth of a second.
  if (Input::GetButton("Fire1")) {
    switch (controlIndex) {
      case 1:
        Prev();
        break;
      case 2:
        Next();
        break;
      case 3:
        LoadNextLevel();
        break;
      case 4:
        LoadMainMenu();
        break;
      default:
        break;
    }
  }
  // Focus moves after the press is handled, so a press acts on the button that was highlighted
  // when the poll began.
  controlIndex = ui::StepControllerFocus(controlIndex, 4);
}

void TrainChooser::DisplayCurrentTrain() {
  for (size_t i = 0; i < Engines.size(); ++i)
    if (GameObject* model = Engines[i].get()) model->SetActive(static_cast<int>(i) == EngineIndex);
  if (TrainInfo* info = TrainInformation.get()) {
    std::string text = info->TrainDescription(EngineIndex).value_or("");
    // The kind goes on a second line, and is left out when empty so that no blank line trails the
    // description.
    if (const std::string kind = info->KindLine(EngineIndex); !kind.empty()) text += "\n" + kind;
    if (Text* t = TrainDescriptionText.get()) t->text = text;
  }
  // A newly shown engine opens with the second figure of its family; ShowDriver falls back to the
  // first when there is only one.
  SelectedDriverIndex = 1;
  ShowDriver();
  if (auto& changed = TrainSeams::Get().graffiti.ChooserTrainChanged) changed(*this);
}

void TrainChooser::ShowDriver() {
  // All three families are cleared, since the previous engine may have drawn its figure from
  // another one.
  for (auto* family : {&FreightDrivers, &SteamDrivers, &CommuteDrivers})
    for (const Handle<GameObject>& figure : *family)
      if (GameObject* f = figure.get()) f->SetActive(false);
  std::vector<Handle<GameObject>>& family = Family();
  if (family.empty()) return;
  // The index may come from a larger family, so it is brought back into range before use.
  if (SelectedDriverIndex >= static_cast<int>(family.size())) SelectedDriverIndex = 0;
  if (GameObject* shown = family[static_cast<size_t>(SelectedDriverIndex)].get()) {
    shown->SetActive(true);
    // Dance works on this animator, so it has to follow the figure being shown.
    TrainDriverAnimator = shown->GetComponentInChildren<Animator>();
  }
}

void TrainChooser::Next() {
  EngineIndex = NextChooserEngine(EngineIndex, static_cast<int>(Engines.size()), subway());
  SelectedDriverIndex = 0;
  DisplayCurrentTrain();
}

void TrainChooser::Prev() {
  EngineIndex = PrevChooserEngine(EngineIndex, static_cast<int>(Engines.size()), subway());
  SelectedDriverIndex = 0;
  DisplayCurrentTrain();
}

void TrainChooser::NextSubway() { EngineIndex = NextSubwayEngine(EngineIndex); }
void TrainChooser::PrevSubway() { EngineIndex = PrevSubwayEngine(EngineIndex); }

void TrainChooser::NextDriver() {
  const int count = static_cast<int>(Family().size());
  if (count == 0) return;
  // Wraps at the end: with three figures, 2 is followed by 0. The empty family has already
  // returned above.
  SelectedDriverIndex = SelectedDriverIndex + 1 > count - 1 ? 0 : SelectedDriverIndex + 1;
  ShowDriver();
}

void TrainChooser::PrevDriver() {
  const int count = static_cast<int>(Family().size());
  if (count == 0) return;
  SelectedDriverIndex = SelectedDriverIndex - 1 < 0 ? count - 1 : SelectedDriverIndex - 1;
  ShowDriver();
}

void TrainChooser::Dance() {
  Animator* animator = TrainDriverAnimator.get();
  if (!animator) {
    Log::Warning("TrainChooser.Dance found null TrainDriverAnimator");
    return;
  }
  // Each press moves one step through a cycle: idle, Dance, Bboy, idle. Bboy is tested first, and
  // the two flags are not left set together.
  if (animator->GetBool("Bboy")) {
    animator->SetBool("Dance", false);
    animator->SetBool("Bboy", false);
  } else if (!animator->GetBool("Dance")) {
    animator->SetBool("Dance", true);
  } else {
    animator->SetBool("Dance", false);
    animator->SetBool("Bboy", true);
  }
}

void TrainChooser::GraffitiEngineValueChanged(bool on) {
  if (auto& set = TrainSeams::Get().graffiti.ChooserGraffitiOn) set(*this, on);
  for (Button* b : {GraffitiNext.get(), GraffitiPrev.get()})
    if (b) b->gameObject()->SetActive(on);
  if (GameObject* enabled = GraffitiEnabled.get()) enabled->SetActive(on);
  if (GameObject* disabled = GraffitiDisabled.get()) disabled->SetActive(!on);
}

void TrainChooser::LoadNextLevel() {
  const int count = static_cast<int>(Engines.size());
  // Stored in the shifted form, not as EngineIndex itself, because the level steps the value on
  // when it starts.
  Prefs::SetInt("SelectedEngine", StoredChooserEngine(EngineIndex, count));
  std::string modelName;
  if (EngineIndex >= 0 && EngineIndex < count)
    if (GameObject* model = Engines[static_cast<size_t>(EngineIndex)].get()) modelName = model->name;
  Analytics::CustomEvent("SelectedEngine", {{"SelectedEngine", modelName}});
  Prefs::SetInt("SelectedDriverIndex", SelectedDriverIndex);
  // Saved before any scene change, so the level finds the choice whichever way it is loaded.
  Prefs::Save();
  leaving_ = true;
  // A true result means that the loader has taken over the change of scene, so nothing more may be
  // loaded here.
  if (auto& leave = TrainSeams::Get().sceneLoading.LeaveThroughLoader; leave && leave()) return;
  // Without the loader the level loads directly.
  if (world().scenes().Has(LevelRequested)) world().scenes().LoadScene(LevelRequested);
}

void TrainChooser::LoadMainMenu() {
  if (GameObject* loading = LoadingObjects.get()) loading->SetActive(true);
  // The overlay is already up by now; a missing menu scene skips the load.
  if (world().scenes().Has("Menu3d")) world().scenes().LoadScene("Menu3d");
}

}  // namespace fp
