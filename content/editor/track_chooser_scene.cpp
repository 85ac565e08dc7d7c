/*
 * Builds the screen where a premade track is picked, and draws the tracks' preview pictures from
 * their level files. TrackPicture loads a level, lays its splines out in a temporary world, fits
 * the sampled points into the image and paints track bed, rails and stations as dots.
 * BuildTrackChooserScene stores pictures, names and limits in a TrackSelector, then wires the
 * buttons to that selector's methods. The selector therefore has to exist before the controls, and
 * it also receives the text, image and question objects it works with.
 */
#include "content/editor/track_chooser_scene.h"

#include <algorithm>
#include <cmath>

#include "content/editor/custom_environment_scene.h"
#include "content/editor/editor_widgets.h"
#include "content/levels/level_loader.h"
#include "content/menu/menu_scenes.h"
#include "game/editor/track_selector.h"
#include "platform/i18n/i18n.h"
#include "platform/core/core.h"
#include "platform/core/paths.h"
#include "platform/render/camera.h"
#include "platform/spline/spline.h"
#include "platform/ui/canvas.h"
#include "platform/ui/style.h"

namespace fp::content {

namespace {

using namespace editor_widgets;

constexpr Color32 kRail{40, 34, 30, 255}, kBallast{150, 140, 125, 255}, kStation{245, 245, 240, 255};

// The selector is both the target of the call and the handler's owner, so the handler does not
// outlast the object it calls.
void ChooserButton(World& world, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                   const std::string& caption, TrackSelector* selector, void (TrackSelector::*op)()) {
  MakeButton(world, name, parent, anchor, position, {200, 80}, caption, selector,
             [selector, op] { (selector->*op)(); });
}

// A dot of the line on the picture, a few pixels wide.
void Dot(ui::Picture& p, float x, float y, int radius, Color32 c) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      // Each pixel is checked against the picture's edges, so a dot near the border is cut off
      // instead of writing outside the array. The circle test turns radius 1 into a plus of five
      // pixels and radius 4 into a disc nine pixels across.
      const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
      if (px >= 0 && py >= 0 && px < p.width && py < p.height && dx * dx + dy * dy <= radius * radius)
        p.pixels[static_cast<size_t>(py) * p.width + px] = c;
    }
}

}  // namespace

std::shared_ptr<ui::Picture> TrackPicture(int track, int width, int height) {
  // A level that fails to load is logged and gives null, which callers must check; the scene
  // builder leaves such a track out.
  LevelLoadResult result =
      LoadLevelFile(Paths::AssetDir() / "editor" / ("CustomTrack" + std::to_string(track) + ".json"));
  if (!result.ok()) {
    Log::Error(result.Error);
    return nullptr;
  }
  const LevelData& level = *result.Level;
  const Color ground = level.Terrain.Layers.empty() ? Color{0.4f, 0.55f, 0.3f, 1} : level.Terrain.Layers.front().Tint;
  auto picture = ui::Picture::Solid("CustomTrack" + std::to_string(track), width, height, Color32(ground));
  // A gentle light from the top left, so the picture is not flat.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The factor falls along the diagonal, from 1.1 at the top left pixel through 1.0 halfway to
      // about 0.9 at the bottom right.
      const float shade = 0.9f + 0.2f * (1.0f - static_cast<float>(x + y) / static_cast<float>(width + height));
      picture->pixels[static_cast<size_t>(y) * width + x] = Color32(ground * shade);
    }
  // The lines as a spline of their control points would run, fitted into the picture.
  Vector2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
  // A temporary world, so the splines never appear in the real scene. It must live until the
  // stations are drawn, since they look up their splines in it by name; after that only the pixels
  // remain.
  World scratch;
  std::vector<std::vector<Vector3>> lines;
  for (const LevelSpline& s : level.Splines) {
    GameObject* object = scratch.CreateGameObject(s.Name);
    object->transform()->SetPosition(s.Position);
    auto* spline = object->AddComponent<Spline>();
    for (const LevelControlPoint& p : s.Points) spline->AddControlPoint(p.Name, p.Position);
    spline->SetClosed(s.Closed);
    std::vector<Vector3> points;
    // Samples every 2 units of length from the start. A spline 101 long gets its last sample at
    // 100, so the end may be missed by less than one step.
    for (float d = 0; d <= spline->length(); d += 2.0f) points.push_back(spline->GetPointAtDistance(d));
    for (const Vector3& p : points) {
      low = {std::min(low.x, p.x), std::min(low.y, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.z)};
    }
    lines.push_back(std::move(points));
  }
  const float margin = 0.1f;
  // One scale for both directions keeps the track's shape, and the tighter direction decides it. A
  // track 400 by 100 in a 640 by 360 picture could grow by 1.28 across or 2.88 upwards, so 1.28 is
  // used. The lower limit of 1 on the extents avoids dividing by zero for a line with no width.
  const float scale = std::min(width * (1 - 2 * margin) / std::max(high.x - low.x, 1.0f),
                               height * (1 - 2 * margin) / std::max(high.y - low.y, 1.0f));
  // Centres the scaled track: in the same example it covers 512 by 128 pixels, leaving 64 at each
  // side and 116 above and below.
  const Vector2 offset{(width - (high.x - low.x) * scale) / 2, (height - (high.y - low.y) * scale) / 2};
  auto at = [&](const Vector3& p) {
    // Picture rows count downwards, so z is flipped to put larger values nearer the top. In that
    // example the lowest z lands on row 244 and the highest on row 116.
    return Vector2{offset.x + (p.x - low.x) * scale, height - (offset.y + (p.z - low.y) * scale)};
  };
  // The wide bed of all the lines goes down before any rail. Drawing line by line would let one
  // line's bed cover another's rails where they meet.
  for (const auto& points : lines)
    for (const Vector3& p : points) Dot(*picture, at(p).x, at(p).y, 4, kBallast);
  for (const auto& points : lines)
    for (const Vector3& p : points) Dot(*picture, at(p).x, at(p).y, 1, kRail);
  for (const LevelStation& st : level.Stations) {
    GameObject* object = scratch.Find(st.Spline);
    const Spline* spline = object ? object->GetComponent<Spline>() : nullptr;
    if (!spline) continue;
    // Distance is the middle of the station: at 100 with a length of 40, the dots run from 80 to
    // 120. They are drawn 8 pixels higher in the picture, so the radius 3 dots sit beside the
    // track bed instead of on it.
    for (float d = st.Distance - st.Length / 2; d <= st.Distance + st.Length / 2; d += 2.0f) {
      const Vector2 q = at(spline->GetPointAtDistance(d));
      Dot(*picture, q.x, q.y - 8, 3, kStation);
    }
  }
  // The pixels were changed in place after Solid made the picture, so its version moves on with
  // them.
  ++picture->version;
  return picture;
}

void BuildTrackChooserScene(World& world) {
  GameObject* camera = world.CreateGameObject("Main Camera");
  camera->SetTag("MainCamera");
  auto* cam = camera->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = {0.16f, 0.2f, 0.26f, 1};

  // The loader the start goes through (it may show an interstitial first).
  AddSceneFlowObjects(world);
  ui::style::AddScreenFade(world);
  GameObject* holder = world.CreateGameObject("TrackSelector");
  auto* selector = holder->AddComponent<TrackSelector>();
  static const char* const kNames[kCustomTrackCount] = {"Sandbox Loop", "Long Country", "Mirror Valley"};
  // Sprites, names and limits are parallel lists. A track without a picture is skipped before any
  // of them grows, so they stay equally long.
  for (int t = 0; t < kCustomTrackCount; ++t) {
    std::shared_ptr<ui::Picture> picture = TrackPicture(t, 640, 360);
    if (!picture) continue;
    ui::Pictures::Register(picture);
    selector->TrackSprites.push_back(picture);
    selector->TrackNames.emplace_back(kNames[t]);
    std::string problem;
    std::optional<SharedTrackLimits> limits = SharedTrackLimitsOf(t, problem);
    if (!limits) Log::Error(problem);
    // Limits that could not be read are logged and replaced by default ones; leaving the entry out
    // would shift the limits of later tracks against their names.
    selector->TrackLimits.push_back(limits.value_or(SharedTrackLimits{}));
  }

  GameObject* canvas = world.CreateGameObject("TrackChooserCanvas");
  canvas->AddComponent<Canvas>()->sortingOrder = 10;
  GameObject* preview = Element(world, "TrackPreview", canvas, {0.5f, 0.5f}, {0, 40}, {640, 360});
  selector->PreviewImage = preview->AddComponent<ui::Image>();
  GameObject* name = Element(world, "TrackNameText", canvas, {0.5f, 1}, {0, -20}, {640, 70});
  // The caption starts empty and is handed to the selector, as is the preview image, which gets no
  // picture here.
  selector->TrackName = Caption(world, name, "", 40.0f);
  MakeSymbolButton(world, "PrevTrackButton", canvas, {0, 0.5f}, {60, 40}, {200, 80}, ButtonSymbol::Previous, selector,
                   [selector] { selector->PrevTrack(); });
  MakeSymbolButton(world, "NextTrackButton", canvas, {1, 0.5f}, {-60, 40}, {200, 80}, ButtonSymbol::Next, selector,
                   [selector] { selector->NextTrack(); });
  ChooserButton(world, "StartButton", canvas, {0.5f, 0}, {0, 30}, I18n::Text("Menu.Start"), selector,
                &TrackSelector::StartCustomizationLevel);
  ChooserButton(world, "ClearButton", canvas, {0, 0}, {40, 30}, I18n::Text("TrackChooser.ClearAll"), selector,
                &TrackSelector::ShowClearQuestion);
  ChooserButton(world, "BackButton", canvas, {1, 0}, {-40, 30}, I18n::Text("Menu.Back"), selector,
                &TrackSelector::BackToMenu);
  ChooserButton(world, "ExportButton", canvas, {0, 0}, {40, 130}, I18n::Text("TrackChooser.Export"), selector,
                &TrackSelector::ExportTrack);
  ChooserButton(world, "ImportButton", canvas, {1, 0}, {-40, 130}, I18n::Text("TrackChooser.Import"), selector,
                &TrackSelector::ImportTrack);
  // Fits the space left by its neighbours on a 1280x720 canvas: from 260 to 1020 across, 20 clear
  // of Export and Import, and from 150 to 220 up, where the preview's lower edge begins.
  GameObject* message = Element(world, "SharedLineText", canvas, {0.5f, 0}, {0, 150}, {760, 70});
  selector->SharedLineMessage = Caption(world, message, "", 20.0f);

  GameObject* question = world.CreateGameObject("ClearQuestion");
  // Order 20 draws the question above the chooser's own canvas at 10.
  question->AddComponent<Canvas>()->sortingOrder = 20;
  GameObject* panel = Element(world, "ClearPanel", question, {0.5f, 0.5f}, {0, 0}, {640, 260});
  panel->AddComponent<ui::Image>()->color = {0.08f, 0.09f, 0.12f, 0.96f};
  GameObject* ask = Element(world, "ClearText", panel, {0.5f, 1}, {0, -20}, {600, 90});
  Caption(world, ask, I18n::Text("TrackChooser.ClearQuestion"), 30.0f);
  ChooserButton(world, "ClearYesButton", panel, {0, 0}, {40, 30}, I18n::Text("Menu.Yes"), selector,
                &TrackSelector::ClearAllEnvironments);
  ChooserButton(world, "ClearNoButton", panel, {1, 0}, {-40, 30}, I18n::Text("Menu.No"), selector,
                &TrackSelector::HideClearQuestion);
  selector->ClearQuestion = question;

  // Import runs ImportTrack, and no button here opens this question directly. The selector gets
  // the object, and its answers go to ConfirmImport and HideImportQuestion.
  GameObject* importQuestion = world.CreateGameObject("ImportQuestion");
  importQuestion->AddComponent<Canvas>()->sortingOrder = 20;
  GameObject* importPanel = Element(world, "ImportPanel", importQuestion, {0.5f, 0.5f}, {0, 0}, {640, 260});
  importPanel->AddComponent<ui::Image>()->color = {0.08f, 0.09f, 0.12f, 0.96f};
  GameObject* importAsk = Element(world, "ImportText", importPanel, {0.5f, 1}, {0, -20}, {600, 90});
  Caption(world, importAsk, I18n::Text("TrackChooser.ImportQuestion"), 30.0f);
  ChooserButton(world, "ImportYesButton", importPanel, {0, 0}, {40, 30}, I18n::Text("Menu.Yes"), selector,
                &TrackSelector::ConfirmImport);
  ChooserButton(world, "ImportNoButton", importPanel, {1, 0}, {-40, 30}, I18n::Text("Menu.No"), selector,
                &TrackSelector::HideImportQuestion);
  selector->ImportQuestion = importQuestion;
}

}  // namespace fp::content
