#include "content/chooser/graffiti_designs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/train/train_builder.h"
#include "content/train/train_looks.h"
#include "content/train/vehicle_models.h"
#include "game/graffiti/graffiti_controller.h"
#include "game/scenery/mesh_merging.h"
#include "game/train/train_controller.h"
#include "platform/core/core.h"
#include "platform/render/effects.h"
#include "platform/render/texture.h"

namespace fp::content {

namespace {

constexpr int kW = 256, kH = 128;

// Pixels of a design with y down from the top, clear where nothing is painted.
struct Canvas {
  std::vector<Color32> px = std::vector<Color32>(static_cast<size_t>(kW * kH), Color32(0, 0, 0, 0));
  void Set(int x, int y, Color32 c) {
    if (x >= 0 && y >= 0 && x < kW && y < kH) px[static_cast<size_t>(y * kW + x)] = c;
  }
  void Disc(float cx, float cy, float r, Color32 c) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Set(x, y, c);
  }
  void Fill(int x0, int y0, int x1, int y1, Color32 c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, c);
  }
};

const Color32 kInk(20, 20, 30), kWhite(250, 250, 250);

// Fat overlapping blobs with a dark rim, a highlight and drips: a bubble tag.
void Bubbles(Canvas& c) {
  const std::array<Color32, 4> fills = {Color32(240, 60, 140), Color32(250, 200, 30), Color32(60, 200, 230),
                                        Color32(120, 230, 80)};
  for (int i = 0; i < 6; ++i) c.Disc(30.0f + 39.0f * i, 64.0f + (i % 2 ? -10.0f : 8.0f), 34, kInk);
  for (int i = 0; i < 6; ++i) {
    const float x = 30.0f + 39.0f * i, y = 64.0f + (i % 2 ? -10.0f : 8.0f);
    c.Disc(x, y, 29, fills[static_cast<size_t>(i) % fills.size()]);
    c.Disc(x - 10, y - 12, 6, kWhite);
    c.Fill(static_cast<int>(x) + 6, static_cast<int>(y) + 20, static_cast<int>(x) + 11,
           static_cast<int>(y) + 40 + (i * 7) % 18, fills[static_cast<size_t>(i) % fills.size()]);
  }
}

// Diagonal rainbow stripes in a band.
void Stripes(Canvas& c) {
  const std::array<Color32, 6> bands = {Color32(230, 40, 40), Color32(250, 140, 20), Color32(250, 230, 40),
                                        Color32(60, 200, 70), Color32(40, 120, 230), Color32(140, 60, 200)};
  for (int y = 20; y < kH - 20; ++y)
    for (int x = 0; x < kW; ++x) c.Set(x, y, bands[static_cast<size_t>(((x + y) / 14) % 6)]);
  c.Fill(0, 16, kW, 22, kInk);
  c.Fill(0, kH - 22, kW, kH - 16, kInk);
}

// Five-pointed stars cut as stencils, in a row.
void Stars(Canvas& c) {
  for (int s = 0; s < 4; ++s) {
    const float cx = 34.0f + 62.0f * s, cy = 64, outer = 28, inner = 11;
    for (int y = 0; y < kH; ++y)
      for (int x = static_cast<int>(cx - outer); x <= static_cast<int>(cx + outer); ++x) {
        const float dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy);
        const float a = std::atan2(dy, dx) + 3.14159265f / 2;
        const float sector = std::fmod(a + 20 * 3.14159265f, 2 * 3.14159265f / 5) / (2 * 3.14159265f / 5);
        const float edge = inner + (outer - inner) * std::abs(1 - 2 * sector);
        if (r <= edge) c.Set(x, y, s % 2 ? Color32(250, 250, 250) : Color32(240, 40, 60));
      }
  }
}

// A lightning zigzag with a rim.
void Zigzag(Canvas& c) {
  for (int pass = 0; pass < 2; ++pass)
    for (int x = 0; x < kW; ++x) {
      const float t = std::fmod(static_cast<float>(x), 64.0f) / 64.0f;
      const float y = 64 + 40 * (t < 0.5f ? (t * 4 - 1) : (3 - t * 4));
      const float half = pass == 0 ? 16.0f : 11.0f;
      for (int yy = static_cast<int>(y - half); yy <= static_cast<int>(y + half); ++yy)
        c.Set(x, yy, pass == 0 ? kInk : Color32(250, 220, 40));
    }
}

struct Design {
  const char* Name;
  void (*Draw)(Canvas&);
};
constexpr std::array<Design, 4> kDesigns = {
    {{"Bubbles", Bubbles}, {"Stripes", Stripes}, {"Stars", Stars}, {"Zigzag", Zigzag}}};

}  // namespace

void FillGraffitiDesigns(GraffitiController& controller) {
  static std::vector<std::shared_ptr<Material>> materials;
  static std::vector<std::shared_ptr<const ui::Picture>> previews;
  if (materials.empty())
    for (const Design& d : kDesigns) {
      Canvas c;
      d.Draw(c);
      // Textures keep their rows from the bottom; pictures from the top.
      auto texture = std::make_shared<Texture2D>(kW, kH);
      std::vector<Color32> bottomUp(c.px.size());
      for (int y = 0; y < kH; ++y) std::copy_n(c.px.begin() + y * kW, kW, bottomUp.begin() + (kH - 1 - y) * kW);
      texture->SetPixels(bottomUp);
      texture->Apply();
      auto material = std::make_shared<Material>(Color::white(), ShaderKind::Transparent);
      material->name = std::string("Graffiti.") + d.Name;
      material->mainTexture = texture;
      materials.push_back(material);
      auto preview = std::make_shared<ui::Picture>();
      preview->name = std::string("Graffiti.") + d.Name;
      preview->width = kW;
      preview->height = kH;
      preview->pixels = c.px;
      preview->version = 1;
      ui::Pictures::Register(preview);
      previews.push_back(preview);
    }
  controller.GraffitiMats = materials;
  controller.GraffitiSprites = previews;
}

GameObject* AddGraffitiDecal(World& world, GameObject& vehicle, GameObject* receiver, float length, float height,
                             float depth, bool includeChildren, float skin, GameObject* search) {
  // A decal paints the faces that look back at it, so each side of the vehicle has its own,
  // projected across the vehicle towards it (the one turned to +x paints the -x side).
  GameObject* first = nullptr;
  for (float yaw : {90.0f, -90.0f}) {
    GameObject* decal = world.CreateGameObject("GraffitiDecal", vehicle.transform());
    decal->SetTag(std::string(GraffitiController::kDecalTag));
    const float side = yaw > 0.0f ? -1.0f : 1.0f;
    // From 0.4 inside the skin to 0.75 outside it; without a skin, across the whole vehicle.
    decal->transform()->SetLocalPosition({skin > 0.0f ? side * (skin + 0.175f) : 0.0f, height, 0});
    decal->transform()->SetLocalRotation(Quaternion::Euler({0, yaw, 0}));
    decal->transform()->SetLocalScale({length, depth, skin > 0.0f ? 1.15f : 6.0f});
    auto* d = decal->AddComponent<Decal>();
    d->includeChildren = includeChildren;
    if (search) {
      decal->AddComponent<DecalProjector>()->Search = search;
      decal->AddComponent<CandidateFilter>()->ExclusiveReceiver = receiver;
    } else if (receiver) {
      d->AddReceiver(receiver);
    }
    if (!first) first = decal;
  }
  return first;
}

namespace {

// Where a car's sides are flat enough to paint: the band's middle and height above the rails,
// how much of the car's length it covers, and the half width of a passenger car's skin, whose
// inside shows through its windows (0: a wagon, painted across). Flat wagons only get their
// sole bar.
struct CarPaintRow {
  CarKind kind;
  float middle;
  float depth;
  float share;
  float skin = 0.0f;
};
constexpr CarPaintRow kDefaultCarPaint{CarKind::Coach, 2.6f, 2.2f, 0.6f, 1.5f};
constexpr std::array<CarPaintRow, 12> kCarPaint{{
    {CarKind::SmallCoach, 2.4f, 1.9f, 0.6f, 1.35f},
    {CarKind::Box, 2.7f, 2.4f, 0.6f},
    {CarKind::Flat, 1.3f, 0.5f, 0.6f},
    {CarKind::Beam, 1.3f, 0.5f, 0.6f},
    {CarKind::TreeRack, 1.3f, 0.5f, 0.6f},
    {CarKind::Tractors, 1.3f, 0.5f, 0.6f},
    {CarKind::Crane, 2.6f, 2.0f, 0.4f},
    {CarKind::DoubleStack, 3.5f, 4.4f, 0.6f},
    {CarKind::AutoRack, 3.6f, 3.8f, 0.6f},
    {CarKind::ToyCoach, 2.0f, 1.8f, 0.6f},
    {CarKind::ToyCrane, 1.1f, 0.4f, 0.6f},
    {CarKind::Lumber, 1.3f, 0.5f, 0.6f},
}};

const CarPaintRow& CarPaintFor(CarKind kind) {
  for (const CarPaintRow& row : kCarPaint)
    if (row.kind == kind) return row;
  return kDefaultCarPaint;
}

}  // namespace

void AddTrainGraffitiDecals(World& world, GameObject& player, const TrainController& train) {
  std::vector<GameObject*> bodies;
  for (const Handle<GameObject>& engine : train.Engines)
    if (const GameObject* e = engine.get())
      for (Transform* child : e->transform()->children())
        if (child->gameObject()->GetComponent<LazyModel>()) bodies.push_back(child->gameObject());
  AddGraffitiDecal(world, player, nullptr, 12.0f, 2.4f);
  for (Transform* child : player.transform()->children())
    if (Decal* d = child->gameObject()->GetComponent<Decal>()) {
      // Only the shown engine's body walks its renderers: a hidden engine's is skipped at once.
      for (GameObject* body : bodies) d->AddReceiver(body);
      d->includeChildren = false;
    }
  AddCarGraffitiDecals(world, train);
}

int AddCarGraffitiDecals(World& world, const TrainController& train) {
  int added = 0;
  for (int s = 0; s < train::kCarSetCount; ++s)
    for (const Handle<GameObject>& entry : train.CarSets[static_cast<size_t>(s)]) {
      GameObject* set = entry.get();
      if (!set) continue;
      // The set's children are its cars, front first, as the train builder made them.
      const std::vector<Transform*> cars = set->transform()->children();
      for (size_t c = 0; c < cars.size(); ++c) {
        const CarKind kind = CarKindAt(s, static_cast<int>(c));
        if (kind == CarKind::CameraDolly) continue;
        GameObject* car = cars[c]->gameObject();
        const CarPaintRow& paint = CarPaintFor(kind);
        // Only the car's own body receives it, whatever else of the set the box reaches (the
        // cars stand together before they are spaced out, and close on a bend): one extra draw
        // per side of a shown car.
        AddGraffitiDecal(world, *car, car, CarLength(kind) * paint.share, paint.middle, paint.depth, false, paint.skin,
                         set);
        added += 2;
      }
    }
  return added;
}

}  // namespace fp::content
