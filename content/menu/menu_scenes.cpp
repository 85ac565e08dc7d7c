/*
 * Builds the menu's screens in code and installs the links through which a running level reaches
 * the loader. A builder opens a batch, lays down the camera, loader and music with MenuSceneBase,
 * then makes labels and buttons and stores them in the fields of a controller component, which
 * works the screen from then on. RegisterMenuScenes hands the builders to the scene manager, in an
 * order that fixes their positions. InstallMenu fills the train's scene-leaving hooks, adds the
 * loader and the achievement pop-up to levels, and registers state sections that read the live
 * controllers back as JSON. The loader is looked up through AdControllerScene::Instance() at the
 * moment of use, since the builders make a new one with their scene.
 */
#include "content/menu/menu_scenes.h"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/levels/level_features.h"
#include "content/menu/icons.h"
#include "content/menu/level_problems.h"
#include "content/menu/menu_music.h"
#include "content/menu/menu_widgets.h"
#include "content/menu/menu_pictures.h"
#include "content/sounds/sound_bank.h"
#include "game/menu/info_screens.h"
#include "game/menu/menu3d.h"
#include "game/menu/music_controller.h"
#include "game/menu/options_scene.h"
#include "game/menu/scene_loading.h"
#include "game/menu/ticket_manager.h"
#include "game/progress/achievement_screens.h"
#include "game/progress/achievement_status.h"
#include "game/progress/leaderboards.h"
#include "game/train/roster.h"
#include "game/train/seams.h"
#include "game/ui/button_pictures.h"
#include "game/ui/timetable.h"
#include "platform/audio/audio.h"
#include "platform/core/state_sections.h"
#include "platform/i18n/i18n.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/ui/ui.h"

namespace fp::content {

namespace {

// The object's name matters as well as its tag: BuildMenuScene fetches the camera again with
// world.Find("Main Camera"), so a rename here has to be made there too.
void MakeCamera(World& world, Color background) {
  GameObject* camera = world.CreateGameObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform()->SetPosition({0, 1.6f, -10});
  auto* c = camera->AddComponent<Camera>();
  c->clearFlags = CameraClearFlags::SolidColor;
  c->backgroundColor = background;
}

// Canvases are layered by sortingOrder. The screens keep the default 0, the achievement pop-up
// takes 500 to lie over the driving interface, and the loader takes 1000 to cover both.
Canvas* MakeCanvas(World& world, const std::string& name, int sortingOrder = 0) {
  Canvas* canvas = world.CreateGameObject(name)->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  return canvas;
}

// A full-screen loading picture under `parent`: the backdrop, the game's name and "Loading".
GameObject* LoadingPicture(World& world, const std::string& name, Transform* parent) {
  // The child names are derived from `name`, so several loading pictures can exist in one scene
  // without sharing names. "LoadingImage" gives "LoadingImageTitle" and "LoadingImageText", and
  // BuildLeaderboardsScene looks the second one up by that name.
  GameObject* root = Stretched(world, name, parent);
  auto* backdrop = root->AddComponent<ui::Image>();
  backdrop->sprite = LoadingBackdropPicture();
  Label(world, name + "Title", root->transform(), {0.5f, 1.0f}, {0, -90}, {900, 90}, 64.0f)->text = "Footplate";
  Label(world, name + "Text", root->transform(), {0.5f, 0.0f}, {0, 70}, {600, 60}, 34.0f)->text =
      I18n::Text("Menu.Loading");
  return root;
}

// =============================================================================================
// The loader: the loading picture with the ticket, and the interstitial card.

void BuildTicket(World& world, Transform* parent) {
  // The texts are children of the ticket and are placed from its edges, so the ticket can be moved
  // as one piece. Resizing it shifts them against each other, because some hang from the left edge
  // and others from the top or the bottom.
  GameObject* ticket = world.CreateGameObject("Ticket", parent);
  Place(ticket, {0.5f, 0.5f}, {0, -10}, {540, 255});
  auto* card = ticket->AddComponent<ui::Image>();
  card->sprite = TicketPicture();
  // The card is decoration, so it must not catch taps meant for something else.
  card->raycastTarget = false;
  auto* manager = ticket->AddComponent<TicketManager>();
  const Color ink{0.20f, 0.16f, 0.12f, 1.0f};
  Label(world, "TicketTitle", ticket->transform(), {0.5f, 1.0f}, {-50, -23}, {420, 40}, 24.0f, TextAnchor::MiddleCenter,
        kLight)
      ->text = "Footplate Railway";
  // Only the fields are linked here. The two cities and the date stay without text until the
  // manager writes them, while the title and the arrow are fixed.
  manager->FromCity = Label(world, "FromCity", ticket->transform(), {0.0f, 0.5f}, {240, 30}, {340, 50}, 32.0f,
                            TextAnchor::MiddleLeft, ink);
  Label(world, "TicketArrow", ticket->transform(), {0.0f, 0.5f}, {42, -22}, {50, 50}, 32.0f, TextAnchor::MiddleCenter,
        ink)
      ->text = "→";
  manager->ToCity = Label(world, "ToCity", ticket->transform(), {0.0f, 0.5f}, {240, -22}, {340, 50}, 32.0f,
                          TextAnchor::MiddleLeft, ink);
  manager->DateText = Label(world, "DateText", ticket->transform(), {0.0f, 0.0f}, {240, 45}, {340, 40}, 24.0f,
                            TextAnchor::MiddleLeft, ink);
  // The custom environment's builders get a word of their own under the ticket.
  Text* builder = Label(world, "BuilderLoading", ticket->transform(), {0.5f, 0.0f}, {0, -40}, {540, 40}, 26.0f);
  // The text is set once and the label hidden at once. The manager receives the object instead of
  // the text, because the object's active flag is what shows or hides the word.
  builder->text = I18n::Text("Menu.CustomEnvironment");
  builder->gameObject()->SetActive(false);
  manager->BuilderLoading = builder->gameObject();
}

// The card is a full-screen, nearly opaque sheet with a picture, a line of text, a badge and a
// close button. They are its children, so switching the card's object switches the whole
// advertisement.
void BuildInterstitialCard(World& world, AdControllerScene& loader, Transform* parent) {
  GameObject* card = Stretched(world, "Interstitial", parent);
  auto* background = card->AddComponent<ui::Image>();
  background->color = {0.05f, 0.05f, 0.08f, 0.96f};
  ui::Image* art =
      Panel(world, "InterstitialPicture", card->transform(), {0.5f, 0.5f}, {0, 30}, {720, 405}, Color::white());
  // This asks for the first line's picture whenever a loader is built, so that one is drawn with
  // the first scene, ahead of the main menu's own request. The picture is kept after the first
  // call, so later loaders cost no new drawing.
  art->sprite = LevelBackgroundPicture(0, world.scenes());
  Label(world, "InterstitialText", card->transform(), {0.5f, 0.5f}, {0, -230}, {900, 50}, 30.0f)->text =
      "Footplate: seventy engines, fourteen lines";
  Label(world, "InterstitialBadge", card->transform(), {0.0f, 1.0f}, {140, -40}, {240, 40}, 22.0f)->text = "Ad";
  // The click keeps a handle and not the reference, because the button's callback may outlive this
  // function's arguments. If the loader is gone when the callback runs, get() gives null and the
  // tap does nothing.
  const Handle<AdControllerScene> owner(&loader);
  MakeSymbolButton(world, "AdCloseButton", card->transform(), {1.0f, 1.0f}, {-70, -60}, {100, kButtonHeight},
                   ButtonSymbol::Close)
      ->onClick.Add(
          [owner] {
            if (AdControllerScene* l = owner.get()) l->CloseInterstitial();
          },
          &loader);
  loader.InterstitialCard = card;
}

// Canvas and controller sit on the same root object, and both pictures hang under it, so the
// loader carries its whole display with it. The component is created first because the later steps
// fill its fields.
void AddLoader(World& world) {
  GameObject* root = world.CreateGameObject("AdController");
  root->SetTag("AdController");
  auto* loader = root->AddComponent<AdControllerScene>();
  // Drawn over every scene; the card over the loading picture.
  Canvas* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = 1000;
  GameObject* picture = LoadingPicture(world, "LoadingImage", root->transform());
  // The ticket is a child of the loading picture and not of the canvas, so it appears and
  // disappears with the picture and needs no switch of its own.
  BuildTicket(world, picture->transform());
  loader->LoadingImage = picture;
  // This has to follow the loading picture: the two are full-screen siblings on one canvas, and
  // the later one lies on top.
  BuildInterstitialCard(world, *loader, root->transform());
}

// The source is set up completely before the controller receives it. The tune loops in the Music
// category, which keeps it apart from other sounds, and the whistle comes from the shared sound
// bank, so it is not loaded per scene.
void AddMusicPlayer(World& world) {
  GameObject* player = world.CreateGameObject("MusicController");
  auto* source = player->AddComponent<AudioSource>();
  source->clip = MenuMusicClip();
  source->loop = true;
  source->volume = 0.45f;
  source->category = AudioCategory::Music;
  source->playOnAwake = true;
  auto* music = player->AddComponent<MusicController>();
  music->MusicSource = source;
  music->Whistle = SoundBank::Shared().Get("Whistle");
}

// Every menu scene: its camera, the flow objects, the music.
void MenuSceneBase(World& world, Color background) {
  // Callers run this first inside their batch, because later steps look up what it makes: the main
  // menu finds the camera by name, and the leaderboards screen finds the loader's picture. The two
  // options scenes do not pass through here; withFlow gives them the loader and the music.
  MakeCamera(world, background);
  AddSceneFlowObjects(world);
  AddMusicPlayer(world);
  ui::style::AddScreenFade(world);
}

const Color kScreenBackground = ui::style::kGround;

// A screen's title and back button; the button does `back`.
template <class F>
void ScreenFrame(World& world, Canvas* canvas, const std::string& title, Component* owner, F back) {
  // `back` should hold a handle to its controller, as the callers' lambdas do, since it is kept by
  // the button and runs much later. `owner` is the component the callback is registered for.
  Label(world, "Title", canvas->transform(), {0.5f, 1.0f}, {0, -56}, {800, 60}, ui::style::kTitleSize)->text = title;
  // Half the button height is added to the offset so that the top edge stays 16 units below the
  // screen's edge whatever kButtonHeight is. A height of 80 would put the centre at -56.
  MakeSymbolButton(world, "BackButton", canvas->transform(), {0.0f, 1.0f}, {104, -16 - kButtonHeight * 0.5f},
                   {160, kButtonHeight}, ButtonSymbol::Back)
      ->onClick.Add(back, owner);
}

// The chooser stand-in's one job: the loader takes over as soon as the scene starts.
class ChooserHandOver : public Behaviour {
 public:
  FP_COMPONENT(ChooserHandOver)
  void Start() override {
    // This waits for Start because the loader is made by the same scene's builder and has to be in
    // place first. SetLoading comes before ShowAd, so the loading state is set when the
    // advertisement is asked for. Without a loader the scene simply stays as it is.
    if (AdControllerScene* loader = AdControllerScene::Instance()) {
      loader->SetLoading();
      loader->ShowAd();
    }
  }
};

// The scenes visited during the run, in order.
std::vector<std::string>& Visited() {
  // A function-local static lives for the whole run, so the list survives scene changes.
  // RegisterMenuScenes empties it and appends to it, and the "flow" section reads it. A scene
  // entered twice is listed twice.
  static std::vector<std::string> visited;
  return visited;
}

}  // namespace

// =============================================================================================
// Scenes

void AddSceneFlowObjects(World& world) {
  // Levels call this alone, through the "SceneFlow" dressing, so it must not bring a camera or
  // menu music with it. menu::SceneManager is a component placed in the scene, not the scene
  // manager that world.scenes() returns.
  AddLoader(world);
  GameObject* manager = world.CreateGameObject("SceneManager");
  manager->AddComponent<menu::SceneManager>();
  manager->AddComponent<SceneProperties>();
}

void BuildMenuScene(World& world) {
  // The whole screen is made in one batch, so that Menu3D and the widgets its fields point to
  // arrive together. Creation order is also drawing order here: the background goes first, the
  // quit question and the loading picture last.
  world.BeginBatch();
  MenuSceneBase(world, ui::style::kGround);
  Canvas* canvas = MakeCanvas(world, "Menu");
  canvas->fitReferenceWidth = true;  // the bottom row spans the screen
  GameObject* menuObject = world.CreateGameObject("Menu3D");
  auto* menu = menuObject->AddComponent<Menu3D>();
  // The button callbacks below hold this handle, so a tap that arrives after the menu is destroyed
  // finds null and is dropped.
  const Handle<Menu3D> m(menu);
  menu->CameraTarget = world.Find("Main Camera");
  menu->MySocialMediaShare = menuObject->AddComponent<SocialMediaShare>();
  // Each line's picture is drawn when a player first pages to it, not all at start.
  menu->LevelBackgrounds.assign(MenuLevels().size(), nullptr);
  // `position` indexes LevelBackgrounds, which has one empty slot per entry of MenuLevels(). The
  // lambda keeps the address of the world's scene manager, so it must not be called once that
  // world is gone.
  menu->DrawBackground = [scenes = &world.scenes()](int position) { return LevelBackgroundPicture(position, *scenes); };

  GameObject* background = Stretched(world, "CurrentBackground", canvas->transform());
  menu->CurrentBackground = background->AddComponent<ui::Image>();
  // The picture fills the screen, so it is kept out of tap handling and leaves taps to the
  // controls.
  menu->CurrentBackground->raycastTarget = false;

  // The bar is 120 high with its centre 60 below the top edge, so it covers exactly the top 120
  // units. The title, logo and top-right buttons share the same -60 to sit on its middle line.
  Panel(world, "TopBar", canvas->transform(), {0.5f, 1.0f}, {0, -60}, {1800, 120}, kPanel);
  // The title is the game's own lettering, drawn by the game, beside its mark.
  ui::Image* logo = Panel(world, "Logo", canvas->transform(), {0.0f, 1.0f}, {258, -60}, {252, 41}, Color::white());
  logo->sprite = LogotypePicture(88);
  // The mark is requested at twice the size of its box, 192 for 96, which keeps it sharp on dense
  // screens. The stars further down follow the same ratio: 96 for 48 and 144 for 72.
  Panel(world, "LogoMark", canvas->transform(), {0.0f, 1.0f}, {70, -60}, {96, 96}, Color::white())->sprite =
      LogoIcon(192);
  menu->Logo = logo->gameObject();
  menu->SceneName =
      Label(world, "SceneName", canvas->transform(), {0.5f, 1.0f}, {0, -60}, {640, 80}, ui::style::kTitleSize);

  // Connects a button to a Menu3D method given as a member pointer, and returns the button so that
  // the call can wrap the making of it and still be assigned to a field.
  auto bind = [&](Button* b, void (Menu3D::*press)()) {
    b->onClick.Add(
        [m, press] {
          if (Menu3D* target = m.get()) (target->*press)();
        },
        menu);
    return b;
  };
  menu->PrevButton = bind(MakeSymbolButton(world, "PrevButton", canvas->transform(), {0.0f, 0.5f}, {90, 0}, {120, 160},
                                           ButtonSymbol::Previous),
                          &Menu3D::PrevLevel);
  menu->NextButton = bind(MakeSymbolButton(world, "NextButton", canvas->transform(), {1.0f, 0.5f}, {-90, 0}, {120, 160},
                                           ButtonSymbol::Next),
                          &Menu3D::NextLevel);
  // MakeButton returns the button and hands its caption back through this pointer. It is valid
  // only after the call, so SceneName's counterpart StartName is set in a separate statement. The
  // caption starts empty and is left to the menu.
  Text* startLabel = nullptr;
  menu->StartButton = bind(
      MakeButton(world, "StartButton", canvas->transform(), {0.5f, 0.0f}, {0, 62}, {300, 100}, "", &startLabel, 44.0f),
      &Menu3D::StartSelectedLevel);
  menu->StartName = startLabel;
  menu->TimetableButton = bind(MakeButton(world, "TimetableButton", canvas->transform(), {0.5f, 0.0f}, {0, 172},
                                          {300, kButtonHeight}, I18n::Text("Menu.Timetable"), nullptr, 30.0f),
                               &Menu3D::StartTimetableRun);
  Text* optionLabel = nullptr;
  // The bottom row is measured from the centre. The start button reaches 150 to each side; the
  // next button, 220 wide at 276, runs from 166 to 386, and the outer one at 512 runs from 402 to
  // 622. The gaps are 16, so widening one button means moving those outside it.
  menu->OptionButton = bind(MakeButton(world, "OptionButton", canvas->transform(), {0.5f, 0.0f}, {-512, 62},
                                       {220, kButtonHeight}, "", &optionLabel),
                            &Menu3D::LoadOptionsScene);
  menu->OptionName = optionLabel;
  bind(MakeButton(world, "AchievementsButton", canvas->transform(), {0.5f, 0.0f}, {-276, 62}, {220, kButtonHeight},
                  I18n::Text("Menu.Achievements"), nullptr, 28.0f),
       &Menu3D::LoadAchievementScene);
  bind(MakeButton(world, "InformationButton", canvas->transform(), {0.5f, 0.0f}, {276, 62}, {220, kButtonHeight},
                  I18n::Text("Menu.MoreInfo"), nullptr, 28.0f),
       &Menu3D::LoadInformationScene);
  Button* moreGames = bind(MakeButton(world, "MoreGamesButton", canvas->transform(), {0.5f, 0.0f}, {512, 62},
                                      {220, kButtonHeight}, I18n::Text("Menu.MoreGames"), nullptr, 28.0f),
                           &Menu3D::MoreGames);
  menu->MoreGamesButton = moreGames->gameObject();
  Text* leaderboardsLabel = nullptr;
  menu->LeaderBoardsButton =
      bind(MakeButton(world, "LeaderBoardsButton", canvas->transform(), {1.0f, 1.0f}, {-150, -60}, {240, kButtonHeight},
                      I18n::Text("Menu.Leaderboards"), &leaderboardsLabel, 28.0f),
           &Menu3D::LoadLeaderboardScene);
  // The social buttons show only when there is an address to open.
  const Links& links = Links::Current();
  Button* twitter = bind(MakeButton(world, "TwitterButton", canvas->transform(), {1.0f, 1.0f}, {-480, -60},
                                    {120, kButtonHeight}, "X", nullptr, 34.0f),
                         &Menu3D::TwitterFollow);
  // The button is made in either case and only switched off, so the TwitterButton field is filled
  // even without an address. The links are read while building; a later change shows when the
  // scene is built again.
  twitter->gameObject()->SetActive(links.Twitter.any());
  menu->TwitterButton = twitter->gameObject();
  Button* facebook = bind(MakeButton(world, "FacebookButton", canvas->transform(), {1.0f, 1.0f}, {-340, -60},
                                     {120, kButtonHeight}, "f", nullptr, 40.0f),
                          &Menu3D::FacebookFollow);
  facebook->gameObject()->SetActive(links.Facebook.any());

  // Added before the quit question, so the question's shade covers the notice too.
  AddLevelProblemNotice(world, canvas->transform());

  // Asked on Escape: a full-screen shade takes every tap, so nothing behind it can be pressed.
  GameObject* question = Stretched(world, "QuitQuestion", canvas->transform());
  ui::Image* shade = question->AddComponent<ui::Image>();
  shade->color = {0.0f, 0.0f, 0.0f, 0.55f};
  shade->raycastTarget = true;
  Panel(world, "QuitPanel", question->transform(), {0.5f, 0.5f}, {0, 0}, {720, 300}, {0.08f, 0.10f, 0.16f, 0.96f});
  Label(world, "QuitQuestionText", question->transform(), {0.5f, 0.5f}, {0, 70}, {660, 80}, 40.0f)->text =
      I18n::Text("Menu.QuitQuestion");
  // Both answers are children of the question, so they take taps only while it is shown, and they
  // go through the same handle check as the other menu buttons.
  bind(MakeButton(world, "QuitYesButton", question->transform(), {0.5f, 0.5f}, {-150, -60}, {240, kButtonHeight},
                  I18n::Text("Menu.QuitYes"), nullptr, 32.0f),
       &Menu3D::ConfirmQuit);
  bind(MakeButton(world, "QuitNoButton", question->transform(), {0.5f, 0.5f}, {150, -60}, {240, kButtonHeight},
                  I18n::Text("Menu.QuitNo"), nullptr, 32.0f),
       &Menu3D::CancelQuit);
  // The shade, the panel and the answers are switched by this one object. It is hidden only after
  // its children are made, and Menu3D gets the object to show it again.
  question->SetActive(false);
  menu->QuitQuestion = question;

  // Made last so that it covers the controls and the quit question as well. It belongs to this
  // screen and is separate from the loader's "LoadingImage". The builder leaves it active, and
  // Menu3D reaches it through LoadingBackground.
  GameObject* loading = LoadingPicture(world, "LoadingBackground", canvas->transform());
  menu->LoadingBackground = loading;
  world.EndBatch();
}

void BuildMoreInfoScene(World& world) {
  world.BeginBatch();
  MenuSceneBase(world, kScreenBackground);
  Canvas* canvas = MakeCanvas(world, "MoreInfo");
  auto* info = canvas->gameObject()->AddComponent<MoreInfoController>();
  const Handle<MoreInfoController> screen(info);
  ScreenFrame(world, canvas, I18n::Text("Menu.MoreInfo"), info, [screen] {
    if (MoreInfoController* s = screen.get()) s->LoadMainMenu();
  });
  Label(world, "GameName", canvas->transform(), {0.5f, 0.5f}, {0, 120}, {900, 90}, 64.0f)->text = "Footplate";
  info->CopyrightText = Label(world, "CopyrightText", canvas->transform(), {0.5f, 0.5f}, {0, 10}, {1100, 60}, 30.0f);
  info->VersionText = Label(world, "VersionText", canvas->transform(), {0.5f, 0.5f}, {0, -60}, {600, 50}, 30.0f);
  GameObject* loading = LoadingPicture(world, "LoadingObjects", canvas->transform());
  // Hidden from the start, so the page is visible when the scene opens. The controller holds the
  // object and can bring the picture up when the player leaves.
  loading->SetActive(false);
  info->LoadingObjects = loading;
  world.EndBatch();
}

void BuildMoreGamesScene(World& world) {
  world.BeginBatch();
  MenuSceneBase(world, kScreenBackground);
  Canvas* canvas = MakeCanvas(world, "MoreGames");
  auto* helper = canvas->gameObject()->AddComponent<MoreGamesHelper>();
  helper->StoreIcon = StoreIconPicture();
  const Handle<MoreGamesHelper> screen(helper);
  ScreenFrame(world, canvas, I18n::Text("Menu.MoreGames"), helper, [screen] {
    if (MoreGamesHelper* s = screen.get()) s->BackToMenu();
  });
  const Links& links = Links::Current();
  using Click = void (MoreGamesHelper::*)();
  // The three buttons share one loop, so their handlers come from this table by index. Its order
  // has to match links.Games: entry 0 belongs to "Game1Button" and to the first link.
  constexpr Click kClicks[] = {&MoreGamesHelper::ClickGame1, &MoreGamesHelper::ClickGame2,
                               &MoreGamesHelper::ClickGame3};
  int shown = 0;
  // The buttons are 200 wide and stand at -260, 0 and 260, which leaves 60 between them. The names
  // count from 1 while the links and GameButtons count from 0.
  for (int i = 0; i < 3; ++i) {
    Button* b = MakeButton(world, "Game" + std::to_string(i + 1) + "Button", canvas->transform(), {0.5f, 0.5f},
                           {-260.0f + 260.0f * i, 40}, {200, 200}, "");
    // Pushed for hidden buttons too, so that index i in GameButtons stays the same game as index i
    // in links.Games.
    helper->GameButtons.push_back(b->GetComponent<ui::Image>());
    // The member pointer is copied into the lambda here, so each button keeps its own handler
    // after the loop and the local table are gone.
    b->onClick.Add(
        [screen, click = kClicks[i]] {
          if (MoreGamesHelper* s = screen.get()) (s->*click)();
        },
        helper);
    // links.Games is indexed from 0 to 2 without a size check, so it must hold three entries; an
    // empty one means there is no such game. A gap is not closed up: with only the second link
    // set, its button stays in the middle.
    const bool has = !links.Games[static_cast<size_t>(i)].empty();
    b->gameObject()->SetActive(has);
    shown += has ? 1 : 0;
  }
  Button* all = MakeButton(world, "EvenMoreGamesButton", canvas->transform(), {0.5f, 0.0f}, {0, 110},
                           {420, kButtonHeight}, I18n::Text("Menu.MoreGames"));
  all->onClick.Add(
      [screen] {
        if (MoreGamesHelper* s = screen.get()) s->EvenMoreGames();
      },
      helper);
  // This button depends on its own link and is not counted in `shown`, so it has no influence on
  // where the paragraphs go.
  all->gameObject()->SetActive(!links.AllGames.empty());
  // With no other game to show, the page says what this one is, its licence and where a problem
  // goes; below the store buttons when there are some.
  const float top = shown > 0 ? -150.0f : 120.0f;
  struct Paragraph {
    const char* name;
    const char* key;
    float fontSize;
  };
  constexpr Paragraph kParagraphs[] = {
      {"AboutGameText", "MoreGames.What", 30.0f},
      {"LicenceText", "MoreGames.Licence", 24.0f},
      {"ReportProblemText", "MoreGames.Report", 24.0f},
  };
  // The paragraphs are 100 high and 110 apart. With store buttons, which end at 40 - 100 = -60,
  // their centres are -150, -260 and -370; without them the text moves up to 120, 10 and -100.
  for (size_t i = 0; i < std::size(kParagraphs); ++i) {
    const Paragraph& p = kParagraphs[i];
    Text* t = Label(world, p.name, canvas->transform(), {0.5f, 0.5f}, {0, top - 110.0f * static_cast<float>(i)},
                    {1080, 100}, p.fontSize);
    t->text = I18n::Text(p.key);
  }
  world.EndBatch();
}

void BuildAchievementsScene(World& world) {
  world.BeginBatch();
  MenuSceneBase(world, kScreenBackground);
  Canvas* canvas = MakeCanvas(world, "Achievements");
  auto* list = canvas->gameObject()->AddComponent<AchievementController>();
  const Handle<AchievementController> screen(list);
  ScreenFrame(world, canvas, I18n::Text("Menu.Achievements"), list, [screen] {
    if (AchievementController* s = screen.get()) s->BackToMenu();
  });
  // Six lines a page between the title bar and the paging buttons.
  constexpr int kLines = 6;
  // Lines are placed downwards from kTop: the first at 205, the sixth at 205 - 5 * 76 = -175.
  // Panels are 6 lower than the step, which leaves a narrow gap between neighbours.
  constexpr float kLineHeight = 76.0f, kTop = 205.0f, kWidth = 1080.0f;
  // The controller pages by this number, so it must equal the count of line widgets made below;
  // both come from kLines.
  list->DisplayMax = kLines;
  // Each turn adds one entry to every widget list of the controller. Index i has to mean the same
  // line in all of them, so a new column needs a push in this loop as well.
  for (int i = 0; i < kLines; ++i) {
    const std::string n = std::to_string(i);
    const float y = kTop - kLineHeight * static_cast<float>(i);
    Panel(world, "AchievementLine" + n, canvas->transform(), {0.5f, 0.5f}, {0, y}, {kWidth, kLineHeight - 6}, kPanel);
    ui::Image* marker = Panel(world, "AchievementImage" + n, canvas->transform(), {0.5f, 0.5f}, {-kWidth / 2 + 40, y},
                              {48, 48}, Color::grey());
    // The drawn star, tinted by the list: yellow once earned, grey until then.
    marker->sprite = StarIcon(96);
    list->AchievementImage.push_back(marker);
    // The title sits 18 above the line's centre and the description 18 below it, so they share the
    // left column, while the gloss and the value are centred on the line.
    list->AchievementTitles.push_back(Label(world, "AchievementTitle" + n, canvas->transform(), {0.5f, 0.5f},
                                            {-kWidth / 2 + 300, y + 18}, {420, 36}, 28.0f, TextAnchor::MiddleLeft));
    list->AchievementDescriptions.push_back(Label(world, "AchievementDescription" + n, canvas->transform(),
                                                  {0.5f, 0.5f}, {-kWidth / 2 + 300, y - 18}, {420, 32}, 22.0f,
                                                  TextAnchor::MiddleLeft));
    list->AchievementGlosses.push_back(Label(world, "AchievementGloss" + n, canvas->transform(), {0.5f, 0.5f}, {220, y},
                                             {520, 60}, 22.0f, TextAnchor::MiddleLeft,
                                             Color{0.80f, 0.85f, 0.95f, 1.0f}));
    list->AchievementValues.push_back(Label(world, "AchievementValue" + n, canvas->transform(), {0.5f, 0.5f},
                                            {kWidth / 2 - 50, y}, {80, 50}, 30.0f, TextAnchor::MiddleRight));
  }
  // Same handle check as in the main menu, but nothing is returned, because the controller keeps
  // no reference to these buttons.
  auto bind = [&](Button* b, void (AchievementController::*press)()) {
    b->onClick.Add(
        [screen, press] {
          if (AchievementController* s = screen.get()) (s->*press)();
        },
        list);
  };
  bind(MakeSymbolButton(world, "PrevPageButton", canvas->transform(), {0.5f, 0.0f}, {-300, 62}, {160, kButtonHeight},
                        ButtonSymbol::Previous),
       &AchievementController::PrevPage);
  bind(MakeSymbolButton(world, "NextPageButton", canvas->transform(), {0.5f, 0.0f}, {300, 62}, {160, kButtonHeight},
                        ButtonSymbol::Next),
       &AchievementController::NextPage);
  bind(MakeButton(world, "ResetButton", canvas->transform(), {1.0f, 1.0f}, {-120, -60}, {200, kButtonHeight},
                  I18n::Text("Achievements.Reset")),
       &AchievementController::DeleteAllAchievements);
  // The word is right-aligned and ends at -95 + 130 = 35; the number is left-aligned and starts at
  // 100 - 60 = 40. They meet with the same small gap however long the translated word is.
  Label(world, "TotalLabel", canvas->transform(), {0.5f, 0.0f}, {-95, 62}, {260, 60}, 32.0f, TextAnchor::MiddleRight)
      ->text = I18n::Text("Achievements.Points");
  list->TotalAchievementPoints = Label(world, "TotalAchievementPoints", canvas->transform(), {0.5f, 0.0f}, {100, 62},
                                       {120, 60}, 34.0f, TextAnchor::MiddleLeft);
  world.EndBatch();
}

// The pop-up of a level: a panel at the top of the screen, over the driving interface.
void AddAchievementPopup(World& world) {
  Canvas* canvas = MakeCanvas(world, "AchievementPopup", 500);
  auto* message = canvas->gameObject()->AddComponent<AchievementMessage>();
  ui::Image* box = Panel(world, "MessageBox", canvas->transform(), {0.5f, 1.0f}, {0, -190}, {700, 150},
                         Color{0.10f, 0.10f, 0.14f, 0.88f});
  ui::Image* star = Panel(world, "MessageStar", box->transform(), {0.0f, 0.5f}, {56, 0}, {72, 72}, Color::white());
  star->sprite = StarIcon(144);
  // The star and the texts are children of the box, so the box alone decides whether the pop-up is
  // seen. The "popup" section reads its active flag for "Shown".
  message->MessageBox = box->gameObject();
  message->AchievementTitle = Label(world, "MessageTitle", box->transform(), {0.5f, 1.0f}, {20, -30}, {520, 40}, 30.0f);
  message->AchievementValue = Label(world, "MessageValue", box->transform(), {1.0f, 0.5f}, {-50, 0}, {80, 50}, 34.0f);
  message->AchievementDescription =
      Label(world, "MessageDescription", box->transform(), {0.5f, 0.5f}, {20, -5}, {520, 36}, 24.0f);
  message->AchievementGlossText = Label(world, "MessageGloss", box->transform(), {0.5f, 0.0f}, {20, 28}, {560, 36},
                                        22.0f, TextAnchor::MiddleCenter, Color{0.80f, 0.85f, 0.95f, 1.0f});
}

// The best timetable runs kept in the store, most stars first: "EnglishCountry, LNER A4: 10 stars".
std::string TimetableBestsText() {
  // Works on a copy of the stored results, so sorting them leaves the store's order alone. An
  // empty store gives a single sentence and returns before the roster is loaded.
  std::vector<TimetableRun::BestResult> bests = TimetableRun::StoredBests();
  if (bests.empty()) return I18n::Text("Timetable.NoBest");
  // The sort is stable so that equal results keep the store's order. Stars of 7, 10 and 10 come
  // out as the first 10, the second 10, then 7.
  std::stable_sort(bests.begin(), bests.end(), [](const auto& a, const auto& b) { return a.Stars > b.Stars; });
  const RosterLoad roster = LoadShippedRoster();
  std::string text = I18n::Text("Timetable.BestTitle");
  constexpr size_t kShown = 4;
  // At most four results follow the heading, so the text has five lines at the most, which is what
  // its label is sized for.
  for (size_t i = 0; i < bests.size() && i < kShown; ++i) {
    const TimetableRun::BestResult& b = bests[i];
    std::string route = b.Route;
    // The stored route is a scene name. It is replaced by the translated line name when the menu
    // knows that scene; otherwise the scene name itself is shown, so a result is never dropped.
    for (const MenuLevel& level : MenuLevels())
      if (level.Scene == b.Route) route = I18n::Text(level.NameKey);
    // The engine is a stored row number and may not fit the present roster. The sign is tested
    // before the cast, since -1 would turn into a huge index. A number outside the roster is
    // printed as it is.
    const bool named = b.Engine >= 0 && static_cast<size_t>(b.Engine) < roster.rows.size();
    const std::string engine = named ? roster.rows[static_cast<size_t>(b.Engine)].EngineName : std::to_string(b.Engine);
    text += "\n" + route + ", " + engine + ": " +
            I18n::Fill(I18n::Text("Timetable.Stars"), "stars", std::to_string(b.Stars));
  }
  return text;
}

void BuildLeaderboardsScene(World& world) {
  world.BeginBatch();
  MenuSceneBase(world, kScreenBackground);
  Canvas* canvas = MakeCanvas(world, "Leaderboards");
  // Two controllers share this canvas: ShareScore fills the right half, the submit button and the
  // leaderboard view, and GoogleLeaderBoards fills the left half. Their label fields have the same
  // names, so take care which one a label goes to.
  auto* share = canvas->gameObject()->AddComponent<ShareScore>();
  const Handle<ShareScore> screen(share);
  ScreenFrame(world, canvas, I18n::Text("Menu.Leaderboards"), share, [screen] {
    if (ShareScore* s = screen.get()) s->BackToMenu();
  });
  // Right: the points and the totals as the leaderboards take them, with the submit button.
  constexpr float kRight = 320.0f, kLeft = -320.0f;
  Label(world, "PointsLabel", canvas->transform(), {0.5f, 0.5f}, {kRight - 120, 150}, {400, 60}, 36.0f,
        TextAnchor::MiddleRight)
      ->text = I18n::Text("Achievements.Points");
  share->ScoreText = Label(world, "ScoreText", canvas->transform(), {0.5f, 0.5f}, {kRight + 180, 150}, {200, 60}, 40.0f,
                           TextAnchor::MiddleLeft);
  share->DistanceText = Label(world, "DistanceText", canvas->transform(), {0.5f, 0.5f}, {kRight, 60}, {560, 60}, 36.0f);
  share->CrashesText = Label(world, "CrashesText", canvas->transform(), {0.5f, 0.5f}, {kRight, -30}, {560, 60}, 36.0f);
  // Under them: the best timetable runs, by line and engine, in the room above the submit button.
  Text* bests = Label(world, "TimetableBestText", canvas->transform(), {0.5f, 0.5f}, {kRight, -132}, {640, 128}, 26.0f,
                      TextAnchor::UpperCenter);
  // Read once while the screen is built, so a result stored later appears the next time the scene
  // is built.
  bests->text = TimetableBestsText();
  // Lets the text shrink to fit, but not below this size. Five lines at 26 would take 130 units
  // even without line spacing, and the box has only 128, so a full list needs the room.
  bests->minFontSize = 26.0f * ui::style::kFitFloor;
  // Left: the score screen, the totals as the store keeps them, and its share button (drawn by
  // the GUI pass under these lines).
  auto* scores = canvas->gameObject()->AddComponent<GoogleLeaderBoards>();
  scores->ShareButton = ButtonPicture("ShareSprite");
  // These names are made by AddLoader and LoadingPicture, not in this builder. The lookup works
  // because MenuSceneBase has already run, and it breaks if either name is changed there.
  scores->LoadingBackground = world.Find("LoadingImage");
  scores->LoadingText = world.Find("LoadingImageText");
  scores->ScoreText =
      Label(world, "StoredScoreText", canvas->transform(), {0.5f, 0.5f}, {kLeft, 150}, {560, 60}, 40.0f);
  scores->DistanceText =
      Label(world, "StoredDistanceText", canvas->transform(), {0.5f, 0.5f}, {kLeft, 60}, {560, 60}, 36.0f);
  scores->CrashesText =
      Label(world, "StoredCrashesText", canvas->transform(), {0.5f, 0.5f}, {kLeft, -30}, {560, 60}, 36.0f);
  MakeButton(world, "SubmitButton", canvas->transform(), {0.5f, 0.0f}, {kRight, 110}, {420, 100},
             I18n::Text("Menu.Submit"), nullptr, 36.0f)
      ->onClick.Add(
          [screen] {
            if (ShareScore* s = screen.get()) s->PostAllScores();
          },
          share);
  // The leaderboard view over the screen, best first.
  GameObject* view = Stretched(world, "LeaderboardView", canvas->transform());
  auto* shade = view->AddComponent<ui::Image>();
  shade->color = {0.05f, 0.06f, 0.10f, 0.95f};
  share->LeaderboardView = view;
  share->LeaderboardTitle =
      Label(world, "LeaderboardTitle", view->transform(), {0.5f, 1.0f}, {0, -70}, {800, 60}, 40.0f);
  // Eight rows, 50 high and 56 apart, run from -160 down to -160 - 7 * 56 = -552. The view has no
  // label for a ninth entry.
  for (int i = 0; i < 8; ++i)
    share->LeaderboardRows.push_back(Label(world, "LeaderboardRow" + std::to_string(i), view->transform(), {0.5f, 1.0f},
                                           {0, -160.0f - 56.0f * static_cast<float>(i)}, {800, 50}, 30.0f));
  MakeSymbolButton(world, "CloseLeaderboardButton", view->transform(), {1.0f, 1.0f}, {-70, -60}, {100, kButtonHeight},
                   ButtonSymbol::Close)
      ->onClick.Add(
          [screen] {
            if (ShareScore* s = screen.get()) s->CloseLeaderboard();
          },
          share);
  world.EndBatch();
}

// Needs no canvas of its own, because the loader brings the display. The component acts in Start,
// after the batch has ended.
void BuildChooserHandOverScene(World& world) {
  world.BeginBatch();
  MenuSceneBase(world, kScreenBackground);
  world.CreateGameObject("ChooserHandOver")->AddComponent<ChooserHandOver>();
  world.EndBatch();
}

// The game's scene list. Positions 0 to 8 are the menu scenes, in which the menu's tune plays
// (MusicController::kLastMenuScene); the test ground and the levels follow from position 9.
//   0 Menu3d          the main menu, where the game starts
//   1 Options         settings, button screen
//   2 OptionsDropdown settings, dropdown screen
//   3 Achievements    the achievement list
//   4 MoreInfo        copyright and version
//   5 MoreGames       other apps of the maker
//   6 TrainChooser    engine and driver choice (content/chooser)
//   7 TrackChooser    custom track choice (hands over to the loader until it is built)
//   8 Leaderboards    the totals and their leaderboards
void RegisterMenuScenes(World& world) {
  // Wraps a builder that comes without loader and music, and adds them after it has finished, in a
  // batch of their own. The function pointer is captured by value, so the returned function stays
  // valid after this one returns.
  auto withFlow = [](void (*build)(World&)) {
    return [build](World& w) {
      build(w);
      w.BeginBatch();
      AddSceneFlowObjects(w);
      AddMusicPlayer(w);
      w.EndBatch();
    };
  };
  SceneManager& scenes = world.scenes();
  // The calls must stay in the order of the table above, since a scene's position comes from its
  // place in this sequence. A scene inserted in the middle moves the later ones, and the levels
  // after them.
  scenes.Register("Menu3d", BuildMenuScene);
  scenes.Register("Options", withFlow(BuildOptionsScene));
  scenes.Register("OptionsDropdown", withFlow(BuildOptionsDropdownScene));
  scenes.Register("Achievements", BuildAchievementsScene);
  scenes.Register("MoreInfo", BuildMoreInfoScene);
  scenes.Register("MoreGames", BuildMoreGamesScene);
  scenes.Register("TrainChooser", BuildChooserHandOverScene);
  scenes.Register("TrackChooser", BuildChooserHandOverScene);
  scenes.Register("Leaderboards", BuildLeaderboardsScene);
  // Cleared before the listener is added, so the record starts with the first scene activated
  // after registration. The listener ignores the scene being left and notes only the new one.
  Visited().clear();
  scenes.activeSceneChanged.Add([](const std::string&, const std::string& now) { Visited().push_back(now); });
}

// =============================================================================================
// Install

void InstallMenu() {
  // Drawn now so that screens built by the game's own code find it by name.
  SymbolIcon(ButtonSymbol::Back, kSymbolIconSize);
  // The train's code calls these hooks without knowing the menu. They look the loader up on each
  // call instead of keeping it, because a loader belongs to a scene and the hooks are set once.
  TrainSeams& seams = TrainSeams::Get();
  seams.sceneLoading.PreloadInterstitial = [](GameObject&) {
    if (AdControllerScene* loader = AdControllerScene::Instance()) loader->LoadIntestitial();
  };
  // The result tells the caller whether the loader has taken over: false means there was none and
  // nothing was done, so the caller still has to leave the scene itself.
  seams.sceneLoading.ShowInterstitialAndLeave = [](TrainController&) {
    AdControllerScene* loader = AdControllerScene::Instance();
    if (!loader) return false;
    loader->ShowAd();
    return true;
  };
  // The same contract as above, for leaving without a train at hand.
  seams.sceneLoading.LeaveThroughLoader = [] {
    AdControllerScene* loader = AdControllerScene::Instance();
    if (!loader) return false;
    loader->ShowAd();
    return true;
  };
  // Before the train (order 0), so that the train finds the loader at its start.
  AddLevelDressing({"SceneFlow", [](World& world, GameObject&) { AddSceneFlowObjects(world); }, -100});
  // Lower orders run first, so at 50 the pop-up is added after the train at 0, while the loader at
  // -100 comes before it.
  AddLevelDressing({"AchievementPopup", [](World& world, GameObject&) { AddAchievementPopup(world); }, 50});

  RegisterLevelProblemsSection();
  // Sections are registered once and run against whichever scene is active when the state is asked
  // for, so they look their objects up each time and have to cope with missing ones.
  RegisterStateSection("flow", [](World& world) -> nlohmann::json {
    nlohmann::json flow;
    flow["ActiveScene"] = world.scenes().activeSceneName();
    flow["ScenesVisited"] = Visited();
    // Without a loader these five keys are left out altogether, so a reader must test for them.
    // The count of shown interstitials comes from the provider and is reported in either case.
    if (AdControllerScene* loader = AdControllerScene::Instance()) {
      flow["ShowingAd"] = loader->ShowingAd;
      flow["LevelRequested"] = loader->LevelRequested;
      flow["LoadingPicture"] = loader->loadingShown();
      flow["Interstitial"] = loader->interstitialShowing();
      flow["InterstitialInitiated"] = loader->InitiatedInterstitial;
    }
    flow["InterstitialsShown"] = AdControllerScene::Provider().shownCount();
    const Camera* camera = Camera::main();
    // A scene without a main camera reports null here, which keeps it distinct from a far clip of
    // 0.
    flow["MainCameraFarClip"] = camera ? nlohmann::json(camera->farClipPlane) : nlohmann::json(nullptr);
    flow["QualityLevel"] = QualitySettings::GetQualityLevel();
    flow["ScreenNeverSleeps"] = Screen::sleepTimeout == SleepTimeout::NeverSleep;
    const MusicController* music = MusicController::Instance();
    flow["MusicPlaying"] = music && music->isPlaying();
    return flow;
  });
  RegisterStateSection("achievementScreen", [](World& world) -> nlohmann::json {
    const AchievementController* list = world.FindObjectOfType<AchievementController>();
    // Null for the whole section means that no achievement screen was found; the other screen
    // sections answer in the same way.
    if (!list) return nullptr;
    nlohmann::json out;
    out["DisplayIndex"] = list->DisplayIndex;
    out["DisplayMax"] = list->DisplayMax;
    nlohmann::json lines = nlohmann::json::array();
    // The titles set the number of lines, and the other lists are checked against their own size,
    // so a shorter list gives empty strings instead of a read past its end.
    for (size_t i = 0; i < list->AchievementTitles.size(); ++i) {
      auto text = [](const std::vector<Handle<Text>>& labels, size_t at) {
        const Text* t = at < labels.size() ? labels[at].get() : nullptr;
        return t ? t->text : std::string();
      };
      // The marker's state is told from its tint by the green part alone: 0.5 reads as "grey" and
      // 0.9 as "yellow". A missing or disabled marker is "off", so a new tint has to stay on the
      // right side of 0.7.
      const ui::Image* marker = i < list->AchievementImage.size() ? list->AchievementImage[i].get() : nullptr;
      lines.push_back({{"Title", text(list->AchievementTitles, i)},
                       {"Value", text(list->AchievementValues, i)},
                       {"Description", text(list->AchievementDescriptions, i)},
                       {"Gloss", text(list->AchievementGlosses, i)},
                       {"Marker", !marker || !marker->enabled() ? "off"
                                  : marker->color.g < 0.7f      ? "grey"
                                                                : "yellow"}});
    }
    out["Lines"] = lines;
    const Text* total = list->TotalAchievementPoints.get();
    out["Total"] = total ? total->text : std::string();
    return out;
  });
  RegisterStateSection("popup", [](World& world) -> nlohmann::json {
    const AchievementMessage* popup = world.FindObjectOfType<AchievementMessage>();
    if (!popup) return nullptr;
    auto text = [](const Handle<Text>& label) {
      const Text* t = label.get();
      return t ? t->text : std::string();
    };
    // "Shown" reads the box's own flag, not that of its parents, and is false when the box is
    // gone.
    const GameObject* box = popup->MessageBox.get();
    return {{"Shown", box && box->activeSelf()},
            {"Title", text(popup->AchievementTitle)},
            {"Value", text(popup->AchievementValue)},
            {"Description", text(popup->AchievementDescription)},
            {"Gloss", text(popup->AchievementGlossText)}};
  });
  RegisterStateSection("leaderboards", [](World& world) -> nlohmann::json {
    const ShareScore* share = world.FindObjectOfType<ShareScore>(true);
    if (!share) return nullptr;
    auto text = [](const Handle<Text>& label) {
      const Text* t = label.get();
      return t ? t->text : std::string();
    };
    nlohmann::json posted = nlohmann::json::array();
    for (const auto& [id, value] : share->Posted) posted.push_back({{"Leaderboard", id}, {"Score", value}});
    nlohmann::json rows = nlohmann::json::array();
    // Rows without text are skipped, so "ViewRows" holds the filled ones in order and may be
    // shorter than the eight labels.
    for (const Handle<Text>& row : share->LeaderboardRows)
      if (const Text* t = row.get(); t && !t->text.empty()) rows.push_back(t->text);
    const GameObject* view = share->LeaderboardView.get();
    nlohmann::json out = {{"ScoreText", text(share->ScoreText)},
                          {"DistanceText", text(share->DistanceText)},
                          {"CrashesText", text(share->CrashesText)},
                          {"authenticated", share->authenticated},
                          {"Posted", posted},
                          {"ViewShown", view && view->activeSelf()},
                          {"ViewTitle", text(share->LeaderboardTitle)},
                          {"ViewRows", rows}};
    // Set to null first so that the key is present even without a score screen, and overwritten
    // when one is found.
    out["ScoreScreen"] = nullptr;
    if (const GoogleLeaderBoards* scores = world.FindObjectOfType<GoogleLeaderBoards>(true))
      out["ScoreScreen"] = {{"ScoreText", text(scores->ScoreText)},
                            {"DistanceText", text(scores->DistanceText)},
                            {"CrashesText", text(scores->CrashesText)},
                            {"ShareButtonShown", scores->ShareButtonShown},
                            {"ButtonFontSize", scores->ShareGUISkin.button.fontSize}};
    return out;
  });
  RegisterStateSection("menu", [](World& world) -> nlohmann::json {
    const Menu3D* menu = world.FindObjectOfType<Menu3D>();
    if (!menu) return nullptr;
    nlohmann::json out;
    out["CurrentLevel"] = menu->CurrentLevel;
    const Text* name = menu->SceneName.get();
    out["SceneName"] = name ? name->text : std::string();
    out["controlIndex"] = menu->controlIndex;
    const ui::Image* background = menu->CurrentBackground.get();
    // An empty name stands for both a missing image and an image without a picture yet; a drawn
    // one reports the name it was made with, which contains the scene and the position.
    out["Background"] = background && background->sprite ? background->sprite->name : std::string();
    // Counts the slots, drawn or not, so it equals the number of lines in the menu; the next value
    // counts only the filled ones.
    out["LevelCount"] = menu->LevelBackgrounds.size();
    // How many of the lines' pictures have been drawn: only those a player has paged to.
    out["PicturesDrawn"] = std::count_if(menu->LevelBackgrounds.begin(), menu->LevelBackgrounds.end(),
                                         [](const auto& picture) { return picture != nullptr; });
    out["QuitAsked"] = menu->quitAsked();
    return out;
  });
}

}  // namespace fp::content
