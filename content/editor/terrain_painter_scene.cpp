/*
 * Fits terrain painting into the editor scene: it attaches the painter to the ground, converts the
 * level's terrain rules for it, and builds the brush ring, the mode buttons and the flatten
 * question. Clicks run methods of CustomEnvironment, while a panel component reads the painter's
 * current mode and shows it through the button colours, the caption and the ring. The ring's
 * material is shared between its renderer and that panel. The mode table, the button names and the
 * click methods must stay in the same order.
 */
#include "content/editor/terrain_painter_scene.h"

#include <memory>

#include "content/editor/editor_widgets.h"
#include "game/editor/terrain_painter.h"
#include "platform/i18n/i18n.h"
#include "platform/render/renderers.h"
#include "platform/terrain/terrain.h"

namespace fp::content {

namespace {

using namespace editor_widgets;

constexpr Vector2 kSideButton{116.0f, 80.0f};  // fits the strips left and right of the placement area
constexpr Color kChosen{0.2f, 0.45f, 0.25f, 0.92f};

// What each mode is called on screen and the colour of its ring.
struct ModeLook {
  TerrainPainter::Mode Mode;
  const char* Caption;
  Color Ring;
};
// The order matters: AddTerrainPainter pairs these entries by index with its button names and
// click methods, and entry 0 gives the ring its first colour. The captions are translation keys,
// so they go through I18n::Text before being shown.
constexpr ModeLook kModeLooks[] = {
    {TerrainPainter::Mode::Up, "Editor.Raise", {0.35f, 0.95f, 0.35f, 1}},
    {TerrainPainter::Mode::Down, "Editor.Lower", {1.0f, 0.75f, 0.2f, 1}},
    {TerrainPainter::Mode::DownMore, "Editor.Dig", {1.0f, 0.3f, 0.25f, 1}},
};

// A mode without an entry falls back to the first look, so the returned reference is valid for
// whatever mode is passed.
const ModeLook& LookOf(TerrainPainter::Mode mode) {
  for (const ModeLook& l : kModeLooks)
    if (l.Mode == mode) return l;
  return kModeLooks[0];
}

// Shows which mode is on: the chosen button lit, the ring in the mode's colour, its name on top.
class TerrainPainterPanel : public Behaviour {
 public:
  FP_COMPONENT(TerrainPainterPanel)
  Handle<TerrainPainter> Painter;
  Handle<Text> ModeText;
  // The same material object the ring's renderer uses, so setting its colour here recolours the
  // ring without touching the renderer.
  std::shared_ptr<Material> RingMaterial;
  std::vector<std::pair<TerrainPainter::Mode, Handle<ui::Image>>> ModeButtons;
  // Reads the mode afresh on each call, so a change shows up whichever way it was made. Without a
  // painter the controls keep their last look.
  void Update() override {
    const TerrainPainter* painter = Painter.get();
    if (!painter) return;
    const ModeLook& look = LookOf(painter->CurrentMode);
    if (ModeText) ModeText->text = I18n::Text(look.Caption);
    if (RingMaterial) RingMaterial->color = look.Ring;
    for (auto& [mode, image] : ModeButtons)
      if (image) image->color = mode == painter->CurrentMode ? kChosen : kPanel;
  }
};

// Rules for ground that was made without any: the first layer on the flats, bare earth where
// the brush has made slopes, darker soil in the hollows dug below the ground as made.
void AddPaintedGroundLayers(TerrainData& data, const LevelTerrain& t, TerrainTexturer& texturer) {
  // Works on a copy of the layers and hands it back whole. The new indices follow from the old
  // count: with two layers already there, earth becomes 2 and soil 3.
  std::vector<TerrainLayer> layers = data.terrainLayers();
  const int earth = static_cast<int>(layers.size());
  TerrainLayer e;
  e.name = "PaintedEarth";
  e.color = {0.47f, 0.38f, 0.26f, 1};
  layers.push_back(e);
  TerrainLayer s;
  s.name = "PaintedSoil";
  s.color = {0.33f, 0.27f, 0.2f, 1};
  layers.push_back(s);
  data.SetTerrainLayers(std::move(layers));
  // The fields run in the order AddTerrainPainter fills them: layer, height range, slope range,
  // height blend, slope blend, strength. Flats and earth meet at slope 20 and both blend over 8
  // there. The soil rule takes any slope but only low ground: with a BaseHeight of 10 it ends at
  // 8.5, and its strength of 1.5 outweighs the others' 1.
  texturer.rules = {{0, 0.0f, Mathf::Infinity, 0.0f, 20.0f, 0.0f, 8.0f, 1.0f},
                    {earth, 0.0f, Mathf::Infinity, 20.0f, 90.0f, 0.0f, 8.0f, 1.0f},
                    {earth + 1, 0.0f, t.BaseHeight - 1.5f, 0.0f, 90.0f, 1.0f, 0.0f, 1.5f}};
}

}  // namespace

void AddTerrainPainter(World& world, CustomEnvironment& editor, const LevelData& level, GameObject* editCanvas) {
  // The ground is looked up by name, so the scene's terrain must exist before this runs. If it is
  // missing or has no data, the function returns before making anything, and the editor gets
  // neither a painter nor its controls.
  GameObject* ground = world.Find("Terrain");
  Terrain* terrain = ground ? ground->GetComponent<Terrain>() : nullptr;
  if (!terrain || !terrain->terrainData) {
    Log::Warning("CustomEnvironment found no Terrain to paint");
    return;
  }
  auto* painter = ground->AddComponent<TerrainPainter>();
  painter->TerrainID = editor.TrackIndex + 1;
  painter->terrain = terrain;
  painter->RayCamera = editor.followCamera;
  const LevelTerrain& t = level.Terrain;
  // The flat the track was laid on, as the painter counts heights.
  if (t.Size.y > 0.0f) painter->BaseHeight = t.BaseHeight / t.Size.y;
  // A level with rules of its own keeps its layers as they are; the earth and soil layers are
  // added only when there are none.
  if (t.Rules.empty()) {
    AddPaintedGroundLayers(*terrain->terrainData, t, painter->myTerrainTexturer);
  } else {
    for (const LevelTerrainRule& r : t.Rules)
      painter->myTerrainTexturer.rules.push_back(
          {r.LayerIndex, r.MinHeight, r.MaxHeight, r.MinSlope, r.MaxSlope, r.Blend, r.SlopeBlend, r.Strength});
  }
  editor.MyTerrainPainter = painter;

  // The ring under the pointer.
  GameObject* ring = world.CreateGameObject("TerrainBrush");
  // The ring starts with an empty mesh and switched off, and is handed to the painter as
  // BrushCircle.
  ring->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>();
  auto* renderer = ring->AddComponent<MeshRenderer>();
  auto ringMaterial = std::make_shared<Material>(kModeLooks[0].Ring, ShaderKind::Unlit);
  ringMaterial->name = "TerrainBrush";
  renderer->SetSharedMaterial(ringMaterial);
  renderer->castShadows = false;
  ring->SetActive(false);
  painter->BrushCircle = ring;

  auto button = [&](const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                    const std::string& caption, void (CustomEnvironment::*op)()) {
    // The click handler outlives this function, so it copies the editor pointer and the method
    // pointer instead of referring to locals. The editor is also the owner, which ties the
    // handler's life to it.
    CustomEnvironment* e = &editor;
    return MakeButton(world, name, parent, anchor, position, kSideButton, caption, e, [e, op] { (e->*op)(); });
  };
  if (editCanvas)
    MakeButton(world, "TerrainEditButton", editCanvas, {0, 0}, {360, 20}, {150, 80}, I18n::Text("Editor.Terrain"),
               &editor, [e = &editor] { e->ToggleTerrainEditMode(); });

  // This canvas has no parent, so it can be switched on and off apart from the editor's own. Its
  // order of 25 puts it below the reset question at 45.
  GameObject* canvas = MakeCanvas(world, "TerrainEditCanvas", nullptr, 25);
  editor.CanvasTerrainEdit.emplace_back(canvas);
  auto* panel = canvas->AddComponent<TerrainPainterPanel>();
  panel->Painter = painter;
  panel->RingMaterial = ringMaterial;
  panel->ModeText = Caption(world, Element(world, "TerrainModeText", canvas, {0.5f, 1}, {0, -20}, {300, 60}),
                            I18n::Text("Editor.Raise"), 34.0f);
  void (CustomEnvironment::*modes[])() = {&CustomEnvironment::TerrainPainterSwitchUp,
                                          &CustomEnvironment::TerrainPainterSwitchDown,
                                          &CustomEnvironment::TerrainPainterSwitchDownMore};
  const char* names[] = {"TerrainUpButton", "TerrainDownButton", "TerrainDownMoreButton"};
  for (int i = 0; i < 3; ++i) {
    // The buttons stack downwards from the top left at y -20, -110 and -200: 80 tall on a step of
    // 90, which leaves a gap of 10.
    Button* b = button(names[i], canvas, {0, 1}, {6, -20.0f - 90.0f * static_cast<float>(i)},
                       I18n::Text(kModeLooks[i].Caption), modes[i]);
    panel->ModeButtons.emplace_back(kModeLooks[i].Mode, b->GetComponent<ui::Image>());
  }
  button("TerrainResetButton", canvas, {1, 1}, {-6, -20}, I18n::Text("Editor.Reset"),
         &CustomEnvironment::ToggleTerrainPainterQeustion);
  // Done runs the same toggle as TerrainEditButton, so one method both enters and leaves terrain
  // editing.
  button("TerrainDoneButton", canvas, {1, 0}, {-6, 110}, I18n::Text("Editor.Done"),
         &CustomEnvironment::ToggleTerrainEditMode);
  canvas->SetActive(false);

  GameObject* question = MakeCanvas(world, "TerrainResetQuestion", nullptr, 45);
  GameObject* box = Element(world, "TerrainResetPanel", question, {0.5f, 0.5f}, {0, 0}, {520, 240});
  box->AddComponent<ui::Image>()->color = {0.08f, 0.09f, 0.12f, 0.95f};
  Caption(world, Element(world, "TerrainResetText", box, {0.5f, 1}, {0, -20}, {480, 80}),
          I18n::Text("Editor.FlattenQuestion"), 30.0f);
  MakeButton(world, "TerrainResetYesButton", box, {0, 0}, {40, 30}, {150, 80}, I18n::Text("Menu.Yes"), &editor,
             [e = &editor] { e->TerrainPainterResetHeight(); });
  // No runs the same toggle that the Reset button uses to bring the question up.
  MakeButton(world, "TerrainResetNoButton", box, {1, 0}, {-40, 30}, {150, 80}, I18n::Text("Menu.No"), &editor,
             [e = &editor] { e->ToggleTerrainPainterQeustion(); });
  question->SetActive(false);
  editor.TerrainResetHeightQuestion = question;
}

}  // namespace fp::content
