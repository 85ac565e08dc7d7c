/*
 * Runs the main menu: it prepares the preferences at start, pages through the level pictures, and
 * leaves for other scenes. Start restores the language, settles the quality and other defaults,
 * then shows the stored level and counts the day's visit. CurrentLevel is the shared position;
 * DisplayCurrentLevel writes it and the level's scene name to the preferences, so a page change
 * must go through it. Update handles the quit question, starts a timed controller poll and colours
 * the selected control, with controlIndex linking the poll to the colouring.
 */
#include "game/menu/menu3d.h"

#include "game/menu/info_screens.h"
#include "game/menu/scene_loading.h"
#include "game/menu/settings.h"
#include "game/progress/achievement_status.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input.h"
#include "platform/ui/controller_focus.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_settings.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"

namespace fp {

// =============================================================================================
// Level table

namespace {
// A row's place must match its leading number, because MenuLevelAt uses the position as the array
// index. An engine of -1 means the level suggests none; the false in row 9 makes it start without
// the menu's loading overlay.
constexpr std::array<MenuLevel, 14> kLevels = {{
    {0, "Menu.SouthernEngland", "EnglishCountry", true, -1, "TrainChooser"},
    {1, "Menu.MountainPass", "MountainTrail", true, -1, "TrainChooser"},
    {2, "Menu.CountryLoop", "FarmLand", true, -1, "TrainChooser"},
    {3, "Menu.India", "IndianScene", true, -1, "TrainChooser"},
    {4, "Menu.Subway", "Subway", true, -1, "TrainChooser"},
    {5, "Menu.PortOfCall", "Metro", true, -1, "TrainChooser"},
    {6, "Menu.Metropolis", "City", true, -1, "TrainChooser"},
    {7, "Menu.Airport", "AirportRun", true, -1, "TrainChooser"},
    {8, "Menu.Desert", "Desert", true, -1, "TrainChooser"},
    {9, "Menu.India", "IndianScene", false, -1, "TrainChooser"},
    {10, "Menu.CaliforniaCoast", "CaliforniaCoast", true, -1, "TrainChooser"},
    {11, "Menu.Japan", "Japan", true, -1, "TrainChooser"},
    {12, "Menu.CustomEnvironment", "CustomEnvironment", true, 11, "TrackChooser"},
    {13, "Menu.TrainYard", "ShuntingYard", true, 21, "TrainChooser"},
}};
}  // namespace

const std::array<MenuLevel, 14>& MenuLevels() { return kLevels; }

const MenuLevel* MenuLevelAt(int position) {
  // Null covers positions outside 0 to 13. The picture list has its own length, so callers test
  // for null even when a position is valid for the pictures.
  if (position < 0 || position >= static_cast<int>(kLevels.size())) return nullptr;
  return &kLevels[static_cast<size_t>(position)];
}

// =============================================================================================
// First start

namespace {
// The rules in the order they are tried; the first whose test holds applies.
struct QualityRule {
  // The tests are lambdas without captures, which convert to plain function pointers and let the
  // whole table be constant.
  bool (*Matches)(std::string_view device, int memory);
  FirstStartQuality Result;
};
// A software rasteriser comes first: the device's memory says nothing of its speed, and the
// memory rules would give it the dearest level.
constexpr std::array<QualityRule, 7> kQualityRules = {{
    {[](std::string_view d, int) { return IsSoftwareRasteriser(d); }, {2, "Medium", false}},
    {[](std::string_view d, int) { return d == "Adreno (TM) 225" || d == "PowerVR SGX540"; }, {1, "Low", false}},
    {[](std::string_view, int m) { return m >= 4048; }, {4, "Very High", false}},
    {[](std::string_view, int m) { return m >= 2048; }, {3, "High", false}},
    {[](std::string_view, int m) { return m > 1024; }, {2, "Medium", false}},
    {[](std::string_view, int m) { return m <= 512; }, {0, "Very Low", true}},
    {[](std::string_view, int) { return true; }, {1, "Low", false}},
}};

void DefaultBool(std::string_view key, bool value) {
  // Writing only when the key is absent keeps a choice the player has already made.
  if (!Prefs::HasKey(key)) Prefs::SetBool(key, value);
}
}  // namespace

// The order of the rules sets the ranges. For a device matched by neither name rule, 3000 MB
// passes the 4048 test and stops at High, while 1024 MB is neither above 1024 nor at most 512 and
// ends at the last rule, Low.
FirstStartQuality DetectQuality(std::string_view graphicsDevice, int systemMemoryMB) {
  for (const QualityRule& rule : kQualityRules)
    if (rule.Matches(graphicsDevice, systemMemoryMB)) return rule.Result;
  // The last rule matches everything, so the loop has already returned; this line gives the
  // function a value on every path.
  return kQualityRules.back().Result;
}

int PrepareSettings(std::string_view graphicsDevice, int systemMemoryMB) {
  // Detection runs when either key is missing, so both must be present for a stored quality to be
  // left alone on later starts.
  if (!Prefs::HasKey(settings::kPerformanceLevelString) || !Prefs::HasKey(settings::kPerformanceLevel)) {
    const FirstStartQuality q = DetectQuality(graphicsDevice, systemMemoryMB);
    settings::ApplyQualityLevel(q.EngineQuality, false);
    Prefs::SetString(settings::kPerformanceLevel, q.Level);
    // This must come before the DefaultBool calls below: the false written here makes the key
    // present, and the default of true then leaves it alone.
    if (q.OppositeTrainOff) Prefs::SetBool(settings::kOppositeTrain, false);
    // The level name is copied across only if its own key is missing; a name already stored there
    // is kept.
    if (!Prefs::HasKey(settings::kPerformanceLevelString))
      Prefs::SetString(settings::kPerformanceLevelString, Prefs::GetString(settings::kPerformanceLevel));
  }
  DefaultBool(settings::kSlider, true);
  DefaultBool(settings::kOppositeTrain, true);
  // Night and rain are written without a test, so each menu start clears them, unlike the defaults
  // around them.
  Prefs::SetBool(settings::kNight, false);
  Prefs::SetBool(settings::kRain, false);
  // The stored position is returned unchecked; Menu3D::Start brings it into the range of its
  // pictures.
  const int current = Prefs::HasKey("CurrentLevel") ? Prefs::GetInt("CurrentLevel") : 0;
  DefaultBool(settings::kRealSpeed, true);
  return current;
}

// =============================================================================================
// Daily visits

void CountDailyVisit(const LocalDateTime& now, const Culture& culture) {
  const std::string today = ShortDate(now, culture);
  // The first visit has no earlier day to compare with, so it just records today.
  if (!Prefs::HasKey("LastLogin")) {
    Prefs::SetString("LastLogin", today);
    return;
  }
  const std::string stored = Prefs::GetString("LastLogin");
  // The date is replaced before the parsing below can return. A stored date that cannot be read is
  // therefore gone by the next start, which compares against one written in today's format.
  if (stored != today) Prefs::SetString("LastLogin", today);
  LocalDateTime last, current;
  // A date written in another format than today's cannot be compared: skip this start.
  if (!ParseShortDate(stored, culture, last) || !ParseShortDate(today, culture, current)) return;
  // Day numbers make the step across a month or year end come out as 1. A second start on the same
  // day gives 0 and is not counted again.
  if (current.DayNumber() - last.DayNumber() != 1) return;
  if (!Prefs::HasKey("ConsecutiveLogins")) {
    Prefs::SetInt("ConsecutiveLogins", 1);
    return;
  }
  const int count = Prefs::GetInt("ConsecutiveLogins") + 1;
  Prefs::SetInt("ConsecutiveLogins", count);
  // The tests are thresholds, not exact matches, so a count of 12 asks for both the five-day and
  // the ten-day achievement again.
  if (count >= 5) AchievementStatus::EarnAchievements(AchievementId::FiveDays);
  if (count >= 10) AchievementStatus::EarnAchievements(AchievementId::TenDays);
  if (count >= 30) AchievementStatus::EarnAchievements(AchievementId::ThirtyDays);
}

// =============================================================================================
// Menu3D

void Menu3D::Start() {
  world().ReleaseUnusedAssets();
  if (GameObject* loading = LoadingBackground.get()) loading->SetActive(false);

  // Language.
  if (!Prefs::HasKey(settings::kLang)) {
    // The device's language is used while no choice is stored, and it is not written to the
    // preferences here.
    if (const std::string device = I18n::DeviceLanguage(); I18n::IsSupported(device)) I18n::SetLanguage(device);
  } else {
    static constexpr std::array<std::string_view, 7> kRestored = {"pl", "de", "en", "it", "pt", "ru", "zh"};
    const std::string stored = Prefs::GetString(settings::kLang);
    // A stored code outside this list changes nothing, and the current language stays.
    for (std::string_view code : kRestored)
      if (stored == code) I18n::SetLanguage(code);
  }
  thisLanguageManager = I18n::CurrentLanguage();

  CurrentLevel = PrepareSettings(Device::GraphicsDeviceName(), Device::SystemMemoryMB());
  // A stored position from a longer list of pictures starts over at the first level.
  if (CurrentLevel < 0 || CurrentLevel >= static_cast<int>(LevelBackgrounds.size())) CurrentLevel = 0;

  if (!settings::LeaderboardsEnabled())
    if (Button* leaderboards = LeaderBoardsButton.get()) leaderboards->gameObject()->SetActive(false);
  if (Text* t = OptionName.get()) t->text = I18n::Text("Menu.Options");
  if (Text* t = StartName.get()) t->text = I18n::Text("Menu.Start");

  DisplayCurrentLevel();
  // Zero means that no control is selected; the controls count from 1, so the first Update rings
  // none of them.
  controlIndex = 0;

  AdController = AdControllerScene::Instance();
  if (AdControllerScene* loader = AdController.get(); loader && loader->InitiatedInterstitial)
    loader->LoadIntestitial();

  CountDailyVisit(Device::Now(), Device::CurrentCulture());
  // One save at the end covers what the settings, the level display and the visit count have
  // written above.
  Prefs::Save();
}

void Menu3D::Update() {
  // The same keys open and close the question, so a second press takes it back.
  if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Home)) {
    if (quitAsked())
      CancelQuit();
    else
      AskQuit();
  }
  // The question holds the menu: the controller and its selection wait until it is answered.
  if (quitAsked()) return;
  // The flag allows one poll at a time. It is set before the coroutine starts and cleared when the
  // wait ends, so the controller is read at most about ten times a second, not every frame.
  if (!ControllerWaiting) {
    ControllerWaiting = true;
    StartCoroutine(ControllerPoll());
  }
  if (GameObject* target = CameraTarget.get()) transform()->LookAt(*target->transform());

  // Every control the controller walks goes back to white (not only the paging buttons: a grey
  // Start left behind would look selected too), then the selected one is grey and ringed.
  const std::array<Button*, kControlCount> selectable = {PrevButton.get(), NextButton.get(), StartButton.get(),
                                                         OptionButton.get(), TimetableButton.get()};
  // The order of this array must match the cases in ReadController: index 0 is control 1, the
  // previous button, and index 4 is control 5, the timetable button.
  for (size_t i = 0; i < selectable.size(); ++i)
    if (Button* b = selectable[i]) {
      b->walkedByScreen = true;
      b->focused = static_cast<int>(i) + 1 == controlIndex;
      if (Graphic* g = b->target()) g->color = b->focused ? Color::grey() : Color::white();
    }
}

void Menu3D::AskQuit() {
  // A menu without the question (a test scene) quits as the key always did.
  GameObject* question = QuitQuestion.get();
  if (!question) {
    Device::Quit();
    return;
  }
  question->SetActive(true);
}

void Menu3D::ConfirmQuit() {
  // Saving comes first because nothing after Quit can be relied on to run.
  Prefs::Save();
  Device::Quit();
}

void Menu3D::CancelQuit() {
  if (GameObject* question = QuitQuestion.get()) question->SetActive(false);
}

bool Menu3D::quitAsked() const {
  const GameObject* question = QuitQuestion.get();
  // A menu without a question object counts as not asked, so Update carries on as usual.
  return question && question->activeSelf();
}

Routine Menu3D::ControllerPoll() {
  // The wait comes before the read, so a change of selection stays visible for a moment before the
  // next step can happen.
  co_await WaitForSeconds(0.1f);
  ControllerWaiting = false;
  ReadController();
}

void Menu3D::ReadController() {
  // GetButton reports a held button, so keeping Fire1 down on a paging control turns one picture
  // per poll. The action runs before the selection moves and so applies to the control that was
  // ringed.
  if (Input::GetButton("Fire1")) {
    switch (controlIndex) {
      case 1:
        PrevLevel();
        break;
      case 2:
        NextLevel();
        break;
      case 3:
        StartSelectedLevel();
        break;
      case 4:
        LoadOptionsScene();
        break;
      case 5:
        StartTimetableRun();
        break;
      default:
        break;
    }
  }
  controlIndex = ui::StepControllerFocus(controlIndex, kControlCount);
}

void Menu3D::PrevLevel() {
  --CurrentLevel;
  // Paging wraps at both ends: with 14 pictures, going back from 0 gives -1 and then 13, and
  // NextLevel turns 14 into 0.
  if (CurrentLevel < 0) CurrentLevel = static_cast<int>(LevelBackgrounds.size()) - 1;
  DisplayCurrentLevel();
}

void Menu3D::NextLevel() {
  ++CurrentLevel;
  if (CurrentLevel > static_cast<int>(LevelBackgrounds.size()) - 1) CurrentLevel = 0;
  DisplayCurrentLevel();
}

void Menu3D::DisplayCurrentLevel() {
  // The position goes to the store at each page change, but Save is left to the callers, so paging
  // alone does not force one.
  Prefs::SetInt("CurrentLevel", CurrentLevel);
  if (Text* t = StartName.get()) t->text = I18n::Text("Menu.Start");
  if (const MenuLevel* row = MenuLevelAt(CurrentLevel)) {
    if (Text* t = SceneName.get()) t->text = I18n::Text(row->NameKey);
    Prefs::SetString("LevelRequested", row->Scene);
    // The suggested engine is written only while no engine is stored, so paging does not overwrite
    // a player's selection.
    if (row->DefaultEngine >= 0 && !Prefs::HasKey("SelectedEngine"))
      Prefs::SetInt("SelectedEngine", row->DefaultEngine);
  }
  if (CurrentLevel >= 0 && CurrentLevel < static_cast<int>(LevelBackgrounds.size())) {
    // The picture is held by reference so that a newly drawn one lands in the list itself. Each
    // background is then drawn when first shown and reused when the player pages back.
    std::shared_ptr<const ui::Picture>& picture = LevelBackgrounds[static_cast<size_t>(CurrentLevel)];
    if (!picture && DrawBackground) picture = DrawBackground(CurrentLevel);
    if (ui::Image* image = CurrentBackground.get()) image->sprite = picture;
  }
}

void Menu3D::StartSelectedLevel() {
  const MenuLevel* row = MenuLevelAt(CurrentLevel);
  // A position with no table row still shows the overlay; of the rows, only number 9 leaves it
  // off.
  if (!row || row->ShowsLoading) SetLoading();
  Analytics::CustomEvent("StartLevel", {{"Level", static_cast<int64_t>(CurrentLevel)}});
  // Position 12, the custom environment, goes to the track chooser; other positions go to the
  // train chooser.
  const std::string_view chooser = CurrentLevel == 12 ? "TrackChooser" : "TrainChooser";
  // The preferences are saved before the scene changes, which includes the level request written
  // by DisplayCurrentLevel and the timetable flag.
  Prefs::Save();
  if (world().scenes().Has(chooser)) {
    world().scenes().LoadScene(chooser);
    return;
  }
  // Without the chooser the loader takes the player straight to the level.
  if (AdControllerScene* loader = AdControllerScene::Instance()) loader->ShowAd();
}

void Menu3D::StartTimetableRun() {
  // Read and cleared by the line when it starts.
  Prefs::SetBool("Timetable", true);
  StartSelectedLevel();
}

void Menu3D::LoadScreen(std::string_view scene) {
  // The scene is looked up first, so a build without it logs a warning and stays in the menu.
  if (!world().scenes().Has(scene)) {
    Log::Warning("Menu3D found no scene \"" + std::string(scene) + "\" in this build");
    return;
  }
  world().scenes().LoadScene(scene);
}

void Menu3D::LoadOptionsScene() {
  // This replaces the level's scene name in the store; DisplayCurrentLevel writes the level's own
  // name back when the menu next starts.
  Prefs::SetString("LevelRequested", "Options");
  SetLoading();
  LoadScreen("Options");
}

void Menu3D::LoadAchievementScene() {
  SetLoading();
  LoadScreen("Achievements");
}

void Menu3D::LoadInformationScene() {
  SetLoading();
  LoadScreen("MoreInfo");
}

void Menu3D::LoadLeaderboardScene() {
  SetLoading();
  LoadScreen("Leaderboards");
}

void Menu3D::MoreGames() {
  // The loading state is shown through the shared loader here, not through the menu's own overlay
  // as the other screens do.
  if (AdControllerScene* loader = AdControllerScene::Instance()) loader->SetLoading();
  LoadScreen("MoreGames");
}

void Menu3D::TwitterFollow() {
  if (SocialMediaShare* share = MySocialMediaShare.get()) share->OpenTwitterPage();
}

void Menu3D::FacebookFollow() {
  if (SocialMediaShare* share = MySocialMediaShare.get()) share->OpenFacebookPage();
}

void Menu3D::SetLoading() {
  // Start hides this overlay again, so it stays up from here until a menu starts anew.
  if (GameObject* loading = LoadingBackground.get()) loading->SetActive(true);
}

}  // namespace fp
