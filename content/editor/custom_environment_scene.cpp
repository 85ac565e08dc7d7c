/*
 * Builds the scenery editor's world in one pass: it picks a track number, loads that track's level
 * file, builds and dresses the level with its train, then lays the editor component, the view from
 * above, the control point markers and the button canvases over it. The pieces meet in one
 * CustomEnvironment component, created before them because the batches, markers and buttons keep a
 * pointer to it. The limits for a shared track come from the same files and the same catalogue,
 * without a world being built.
 */
#include "content/editor/custom_environment_scene.h"

#include <memory>

#include "content/editor/editor_catalogue.h"
#include "content/editor/editor_widgets.h"
#include "content/editor/terrain_painter_scene.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_features.h"
#include "content/levels/level_loader.h"
#include "content/train/level_train.h"
#include "game/editor/custom_environment.h"
#include "game/editor/modify_track.h"
#include "game/editor/placed_batches.h"
#include "game/scenery/culling.h"
#include "game/ui/gui_controller.h"
#include "game/train/train_controller.h"
#include "game/ui/gui_controller.h"
#include "platform/i18n/i18n.h"
#include "platform/core/core.h"
#include "platform/core/paths.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace fp::content {

namespace {

using namespace editor_widgets;

constexpr Vector2 kButton{150.0f, 80.0f};  // 48 density-independent pixels on a phone

// The button runs the given member function through a captured raw pointer, so the editor has to
// live as long as the button can be pressed.
Button* EditorButton(World& world, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                     const std::string& caption, CustomEnvironment* editor, void (CustomEnvironment::*op)()) {
  return MakeButton(world, name, parent, anchor, position, kButton, caption, editor, [editor, op] { (editor->*op)(); });
}

// Ground textures: a fine pattern over the ground's colours, so each reads as a different soil.
std::shared_ptr<Texture2D> GroundTexture(Color a, Color b, uint32_t seed) {
  auto t = std::make_shared<Texture2D>(32, 32);
  uint32_t s = seed;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The product wraps modulo 2^32, which is defined for unsigned integers, so one seed gives
      // the same pattern on every run. The blend uses the top byte because the low bits of such a
      // generator repeat quickly: a top byte of 51 gives 51/255, a fifth of the way from a to b.
      s = s * 1664525u + 1013904223u;
      t->SetPixel(x, y, Color32(Color::Lerp(a, b, static_cast<float>(s >> 24) / 255.0f)));
    }
  t->Apply();
  return t;
}

// Has to equal the number of textures given to the editor further down, since the shared track
// limits report this constant without building the scene.
constexpr int kGroundTextureCount = 4;   // the editor's GroundTextures
constexpr float kMarkerMargin = 100.0f;  // world units beyond the ground's edge

// Does no range check of its own; both callers settle the number first. Track 2 gives
// editor/CustomTrack2.json under the asset directory.
std::filesystem::path TrackFile(int track) {
  return Paths::AssetDir() / "editor" / ("CustomTrack" + std::to_string(track) + ".json");
}

// A missing preference quietly means track 0, while a stored number outside the range is logged
// and then replaced by 0. With three tracks, 0 to 2 pass and -1 or 3 fall back.
int RequestedTrack() {
  const int t = Prefs::HasKey("TrackRequested") ? Prefs::GetInt("TrackRequested") : 0;
  if (t < 0 || t >= kCustomTrackCount) {
    Log::Warning("CustomEnvironment: TrackRequested " + std::to_string(t) + " is not a track; track 0 instead");
    return 0;
  }
  return t;
}

}  // namespace

// `problem` is written only on failure and keeps its old text on success, so callers must test the
// returned optional and not the string.
std::optional<SharedTrackLimits> SharedTrackLimitsOf(int track, std::string& problem) {
  if (track < 0 || track >= kCustomTrackCount) {
    problem = "track " + std::to_string(track) + " is not one of the custom tracks (0 to " +
              std::to_string(kCustomTrackCount - 1) + ")";
    return std::nullopt;
  }
  LevelLoadResult result = LoadLevelFile(TrackFile(track));
  if (!result.ok()) {
    problem = result.Error;
    return std::nullopt;
  }
  const LevelTerrain& terrain = result.Level->Terrain;
  SharedTrackLimits limits;
  // The first call makes the whole catalogue, models included, even though only its size is wanted
  // here.
  limits.CatalogueSize = static_cast<int>(EditorCatalogue().size());
  limits.GroundTextures = kGroundTextureCount;
  limits.HeightmapSize = terrain.Resolution;
  // Markers may be dragged a little past the ground's edge, and up or down by the ground's
  // height; nothing the editor lets a player do goes further.
  const Vector3 margin{kMarkerMargin, terrain.Size.y, kMarkerMargin};
  // With an origin of (-500, 0, -500) and a size of (1000, 40, 1000) the allowed box runs from
  // (-600, -40, -600) to (600, 80, 600).
  limits.Low = terrain.Origin - margin;
  limits.High = terrain.Origin + terrain.Size + margin;
  // A line without control points never reaches the insert and so gets no entry; lines that share
  // a name pool their point names.
  for (const LevelSpline& spline : result.Level->Splines)
    for (const LevelControlPoint& point : spline.Points) limits.Splines[spline.Name].insert(point.Name);
  return limits;
}

void BuildCustomEnvironmentScene(World& world) {
  const int track = RequestedTrack();
  LevelLoadResult result = LoadLevelFile(TrackFile(track));
  if (!result.ok()) {
    Log::Error(result.Error);
    // With no level there is nothing to edit, so the scene is left as one tagged camera, and a
    // lookup of the MainCamera tag still finds something.
    GameObject* camera = world.CreateGameObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    return;
  }
  // The data is moved out of the result, so result.Level must not be read after this line.
  auto level = std::make_shared<const LevelData>(std::move(*result.Level));
  // The catalogue's paint is made before the ground's: the renderer orders opaque draws by
  // material, so placed objects are drawn before the ground they stand on, and the ground hidden
  // behind them is never shaded.
  EditorCatalogue();
  GameObject* root = BuildLevel(world, level);
  if (!root) return;
  // The searches below for the player, the driving interface and the culling scripts come after
  // this step, so what the dressing adds can be found.
  DressLevel(world, *root, [](World& w, GameObject& l) { PlaceTrainInLevel(w, l); });
  if (GameObject* terrain = world.Find("Terrain")) terrain->SetTag("Ground");

  // Paired with the EndBatch on the last line. There is no return in between, and one added there
  // would leave the batch open.
  world.BeginBatch();
  GameObject* holder = world.CreateGameObject("CustomEnvironment");
  holder->SetTag("CustomEnvironment");
  auto* editor = holder->AddComponent<CustomEnvironment>();
  editor->TrackIndex = track;
  editor->TrackCount = kCustomTrackCount;
  editor->CustomEnvironmentObject = holder;
  editor->EnvironmentParentObject = world.CreateGameObject("PrefabContainer");
  // Placed objects at rest are drawn merged, a few meshes for the lot.
  world.CreateGameObject("PlacedBatches")->AddComponent<PlacedBatches>()->Editor = editor;
  // Names and factories are filled in the same pass, so one index serves both lists: 1 is "Oak" in
  // each, and it is also the ItemID the catalogue writes on its objects.
  for (const CatalogueEntry& entry : EditorCatalogue()) {
    editor->EnvironmentItems.push_back(entry.Make);
    editor->ItemNames.push_back(entry.Name);
  }
  if (GameObject* player = GameObject::FindWithTag("Player")) editor->MyTrain = player->GetComponent<TrainController>();
  if (GameObject* terrain = world.Find("Terrain"))
    if (auto* renderer = terrain->GetComponent<MeshRenderer>()) editor->GroundMaterial = renderer->material();
  editor->GroundTextures = {GroundTexture(Color::white(), Color::white(), 1),
                            GroundTexture({0.95f, 0.85f, 0.6f, 1}, {1.0f, 0.92f, 0.7f, 1}, 2),
                            GroundTexture({0.6f, 0.5f, 0.4f, 1}, {0.75f, 0.62f, 0.5f, 1}, 3),
                            GroundTexture({1.4f, 1.4f, 1.45f, 1}, {1.6f, 1.6f, 1.65f, 1}, 4)};

  // The view from above, looking at the line's start.
  Vector3 focus{};
  // The point lies 60 units along the main line. Without that line, or before it is initialized,
  // the focus stays at the world's origin.
  if (GameObject* main = world.Find("MainSpline"))
    if (const Spline* spline = main->GetComponent<Spline>(); spline && spline->initialized())
      focus = spline->GetPointAtDistance(60.0f);
  GameObject* cameraObject = world.CreateGameObject("EditCamera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->depth = 5;
  camera->farClipPlane = 2000.0f;
  camera->fieldOfView = 55.0f;
  // The main camera while editing (the editor switches the train's views off meanwhile).
  cameraObject->SetTag("MainCamera");
  auto* rig = cameraObject->AddComponent<EditorFollowCamera>();
  rig->Focus = focus;
  // The view stays over the track's ground.
  const LevelTerrain& ground = level->Terrain;
  rig->MinX = ground.Origin.x, rig->MaxX = ground.Origin.x + ground.Size.x;
  rig->MinZ = ground.Origin.z, rig->MaxZ = ground.Origin.z + ground.Size.z;
  if (GameObject* terrain = world.Find("Terrain")) rig->Ground = terrain->GetComponent<Terrain>();
  // Comes after the focus, the four limits and the ground are set, so that the first view can take
  // them into account.
  rig->Apply();
  editor->followCamera = camera;
  editor->StartingItemPos = focus + Vector3{0, -40.0f, 0};  // out of sight until the pointer moves it
  editor->startingPosition = editor->StartingItemPos;

  // The driving interface is the play mode's; the editor has its own.
  if (GameObject* gui = world.Find("GUIController")) {
    editor->CanvasItemsPlay.emplace_back(gui);
    editor->myGUIController = gui->GetComponent<GUIController>();
  }
  editor->EmptyItem = [](World& w) { return w.CreateGameObject("BlankTarget"); };
  // These lists are filled once, from what the world holds now; a culling script added later is
  // not picked up here.
  for (DistanceCull* cull : world.FindObjectsOfType<DistanceCull>(true))
    editor->SceneryDistanceScripts.emplace_back(cull);
  for (DistanceRenderer* cull : world.FindObjectsOfType<DistanceRenderer>(true))
    editor->SceneryDistanceRenderers.emplace_back(cull);

  // The markers on the control points of every line of the track.
  GameObject* markers = world.CreateGameObject("TrackMarkers");
  auto* modify = markers->AddComponent<ModifyTrack>();
  modify->CustomEnvironmentController = editor;
  modify->MoverTemplate = MakeTrackMarker;
  // The main line goes in first, so it is entry 0 when it exists; the loop over all splines then
  // skips it by name to keep it from being listed twice.
  if (GameObject* main = world.Find("MainSpline"))
    if (auto* spline = main->GetComponent<Spline>()) modify->Splines.emplace_back(spline);
  for (Spline* spline : world.FindObjectsOfType<Spline>(true))
    if (spline->splineName() != "MainSpline") modify->Splines.emplace_back(spline);
  editor->ModifyTrackControllers.emplace_back(modify);

  GameObject* ui = world.CreateGameObject("EditorInterface");
  GameObject* edit = MakeCanvas(world, "EditCanvas", ui, 20);
  editor->CanvasItemsEdit.emplace_back(edit);
  // The top row is spaced by hand: Previous spans 20 to 170, the preview 180 to 480, Next 490 to
  // 640, Turn 660 to 810, and Undo starts at 830. Widening a button or the preview means moving
  // everything to its right.
  const float top = -20.0f;
  MakeSymbolButton(world, "PrevItemButton", edit, {0, 1}, {20, top}, kButton, ButtonSymbol::Previous, editor,
                   [editor] { editor->PrevItem(); });
  GameObject* preview = Element(world, "ItemPreview", edit, {0, 1}, {180, top}, {300, kButton.y});
  preview->AddComponent<ui::Image>()->color = kPanel;
  editor->CurrentItemPreview = Caption(world, preview, "", 26.0f);
  MakeSymbolButton(world, "NextItemButton", edit, {0, 1}, {490, top}, kButton, ButtonSymbol::Next, editor,
                   [editor] { editor->NextItem(); });
  editor->RotateButton = EditorButton(world, "RotateButton", edit, {0, 1}, {660, top}, I18n::Text("Editor.Turn"),
                                      editor, &CustomEnvironment::ChangeRotation)
                             ->gameObject();
  EditorButton(world, "UndoButton", edit, {0, 1}, {830, top}, I18n::Text("Editor.Undo"), editor,
               &CustomEnvironment::UndoPlacement);
  // Leads to the question and not to ClearAll, which is bound to the Yes button below, so a single
  // stray press does not wipe the scenery.
  EditorButton(world, "DeleteButton", edit, {0, 0}, {20, 20}, I18n::Text("Editor.Clear"), editor,
               &CustomEnvironment::ShowDeleteQuestion);
  EditorButton(world, "TerrainButton", edit, {0, 0}, {190, 20}, I18n::Text("Editor.Ground"), editor,
               &CustomEnvironment::ChangeTerrain);
  // Anchored to the right edge, so the negative x measures inwards from it.
  EditorButton(world, "BackButton", edit, {1, 0}, {-20, 20}, I18n::Text("MobileGUI.Menu"), editor,
               &CustomEnvironment::BackToMenu);
  GameObject* counter = Element(world, "ObjectCounter", edit, {1, 1}, {-20, -110}, {150, 50});
  editor->ObjectCounter = Caption(world, counter, "0/100", 30.0f);

  // This canvas is in neither CanvasItemsEdit nor CanvasItemsPlay, so switching those two lists on
  // and off leaves the button in place to switch back with.
  GameObject* both = MakeCanvas(world, "EditPlayCanvas", ui, 30);
  // Bottom centre: clear of the driving interface's controls in play mode and the editor's in edit mode.
  editor->EditButton = EditorButton(world, "EditButton", both, {0.5f, 0}, {0, 20}, I18n::Text("Editor.EditPlay"),
                                    editor, &CustomEnvironment::ToggleEditPlayMode)
                           ->gameObject();

  GameObject* question = MakeCanvas(world, "DeleteQuestion", ui, 40);
  GameObject* panel = Element(world, "DeletePanel", question, {0.5f, 0.5f}, {0, 0}, {520, 240});
  panel->AddComponent<ui::Image>()->color = {0.08f, 0.09f, 0.12f, 0.95f};
  GameObject* ask = Element(world, "DeleteText", panel, {0.5f, 1}, {0, -20}, {480, 80});
  Caption(world, ask, I18n::Text("Editor.ClearQuestion"), 30.0f);
  EditorButton(world, "DeleteYesButton", panel, {0, 0}, {40, 30}, I18n::Text("Menu.Yes"), editor,
               &CustomEnvironment::ClearAll);
  EditorButton(world, "DeleteNoButton", panel, {1, 0}, {-40, 30}, I18n::Text("Menu.No"), editor,
               &CustomEnvironment::HideDeleteQuestion);
  editor->DeleteQuestion = question;

  GameObject* loading = MakeCanvas(world, "EditorLoading", ui, 50);
  // Centred and reaching 2000 units each way, so it hides the view without knowing the screen's
  // size.
  GameObject* cover = Element(world, "EditorLoadingCover", loading, {0.5f, 0.5f}, {0, 0}, {4000, 4000});
  cover->AddComponent<ui::Image>()->color = {0.05f, 0.05f, 0.07f, 1};
  Caption(world, cover, I18n::Text("Menu.Loading") + "...", 40.0f);
  // Built complete but hidden; the editor holds it through Loading and can show it without making
  // anything during a mode switch.
  loading->SetActive(false);
  editor->Loading = loading;
  AddTerrainPainter(world, *editor, *level, edit);
  world.EndBatch();
}

}  // namespace fp::content
