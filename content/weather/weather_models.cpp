/*
 * Builds small weather and season models by collecting simple shapes as placed pieces and merging
 * them into one mesh with its material list. The models of fixed shape and the two particle
 * sprites sit in function-local statics: the first call builds them and later calls return the
 * stored result. The pond parts take their size as an argument, so they are built afresh on each
 * call. The round helper shapes have diameter one, so a piece's scale reads as its real size.
 */
#include "content/weather/weather_models.h"

#include <cmath>

#include "platform/math/math.h"
#include "platform/render/primitives.h"

namespace fp::content::weather_models {

namespace {

SceneryModel Combine(const std::vector<CombineInstance>& pieces) {
  CombinedMesh c = CombineMeshes(pieces);
  return {c.mesh, c.materials};
}

std::shared_ptr<const Mesh> UnitBox() {
  static const std::shared_ptr<const Mesh> box = Primitives::Box();
  return box;
}
std::shared_ptr<const Mesh> UnitSphere() {
  static const std::shared_ptr<const Mesh> sphere = Primitives::Sphere(0.5f, 8, 12);
  return sphere;
}
std::shared_ptr<const Mesh> UnitCylinder() {
  static const std::shared_ptr<const Mesh> cylinder = Primitives::Cylinder(0.5f, 1.0f, 10);
  return cylinder;
}

constexpr float kPostHeight = 5.2f;
constexpr float kArmReach = 1.3f;

}  // namespace

// Gives {1.3, 4.85, 0}. The glass in LampPost() and the lit bulb hung on the post both use this
// point, so a new height or reach moves them together.
Vector3 BulbPosition() { return {kArmReach, kPostHeight - 0.35f, 0}; }

SceneryModel LampPost() {
  static const SceneryModel model = [] {
    auto iron = Paint({0.16f, 0.18f, 0.2f, 1}, "LampIron");
    auto glass = Paint({0.55f, 0.55f, 0.5f, 1}, "LampGlass");
    std::vector<CombineInstance> p;
    p.push_back(Placed(UnitCylinder(), {0, kPostHeight / 2, 0}, 0, {0.16f, kPostHeight, 0.16f}, iron));
    p.push_back(Placed(UnitCylinder(), {0, 0.25f, 0}, 0, {0.34f, 0.5f, 0.34f}, iron));
    p.push_back(
        BeamBetween({0, kPostHeight - 0.1f, 0}, {kArmReach + 0.15f, kPostHeight - 0.1f, 0}, 0.08f, 0.08f, iron));
    p.push_back(BeamBetween({0, kPostHeight - 0.8f, 0}, {0.6f, kPostHeight - 0.12f, 0}, 0.05f, 0.05f, iron));
    p.push_back(Placed(UnitBox(), {kArmReach, kPostHeight - 0.2f, 0}, 0, {0.5f, 0.14f, 0.5f}, iron));
    p.push_back(Placed(UnitBox(), BulbPosition(), 0, {0.3f, 0.26f, 0.3f}, glass));
    return Combine(p);
  }();
  return model;
}

SceneryModel LampBulb() {
  static const SceneryModel model = [] {
    std::vector<CombineInstance> p;
    // Slightly larger than the post's glass (0.34 by 0.3 by 0.34 against 0.3 by 0.26 by 0.3), so
    // the glowing box encloses the dull one instead of sharing its faces, which would flicker.
    p.push_back(Placed(UnitBox(), {}, 0, {0.34f, 0.3f, 0.34f}, Glow({1.0f, 0.85f, 0.55f, 1}, "LampLit")));
    return Combine(p);
  }();
  return model;
}

// The pivot must stay at the origin, because WiperSweep turns the whole object about its own Z
// axis.
SceneryModel Wiper() {
  static const SceneryModel model = [] {
    auto black = Paint({0.04f, 0.04f, 0.05f, 1}, "WiperRubber");
    std::vector<CombineInstance> p;
    p.push_back(BeamBetween({0, 0, 0}, {0, 0.52f, 0}, 0.01f, 0.006f, black));
    p.push_back(BeamBetween({-0.008f, 0.12f, 0}, {-0.008f, 0.62f, 0}, 0.016f, 0.008f, black));
    p.push_back(Placed(UnitCylinder(), {0, 0, 0}, 0, {0.05f, 0.02f, 0.05f}, black));
    return Combine(p);
  }();
  return model;
}

SceneryModel ChristmasTree() {
  static const SceneryModel model = [] {
    auto needles = Paint({0.08f, 0.32f, 0.14f, 1}, "FirNeedles");
    auto trunk = Paint({0.35f, 0.22f, 0.12f, 1}, "FirTrunk");
    auto pot = Paint({0.55f, 0.1f, 0.1f, 1}, "TreeTub");
    std::vector<CombineInstance> p;
    p.push_back(Placed(UnitCylinder(), {0, 0.35f, 0}, 0, {1.1f, 0.7f, 1.1f}, pot));
    p.push_back(Placed(UnitCylinder(), {0, 0.9f, 0}, 0, {0.3f, 0.8f, 0.3f}, trunk));
    const auto cone = ConeMesh(1.0f, 1.0f, 12);
    for (int tier = 0; tier < 4; ++tier) {
      // Radii 2.1, 1.65, 1.2 and 0.75. The tiers start 1.15 apart but are 2 units tall, so
      // neighbours overlap by 0.85 and leave no gap.
      const float r = 2.1f - 0.45f * static_cast<float>(tier);
      p.push_back(Placed(cone, {0, 1.2f + 1.15f * static_cast<float>(tier), 0}, 15.0f * static_cast<float>(tier),
                         {r, 2.0f, r}, needles));
    }
    // Baubles in three colours hang on the edges of the tiers.
    const Color baubles[3] = {{0.85f, 0.1f, 0.1f, 1}, {0.95f, 0.8f, 0.2f, 1}, {0.2f, 0.35f, 0.9f, 1}};
    std::shared_ptr<Material> paints[3];
    for (int i = 0; i < 3; ++i) paints[i] = Paint(baubles[i], "Bauble");
    for (int tier = 0; tier < 4; ++tier) {
      // The same radius formula as the cones, drawn in to 0.8, which is 1.68 on the lowest tier.
      // Change both together, or the baubles float off or sink into the needles.
      const float r = (2.1f - 0.45f * static_cast<float>(tier)) * 0.8f;
      const float y = 1.45f + 1.15f * static_cast<float>(tier);
      for (int k = 0; k < 6; ++k) {
        const float a = (static_cast<float>(k) + 0.5f * static_cast<float>(tier)) * Mathf::PI / 3.0f;
        p.push_back(Placed(UnitSphere(), {r * std::cos(a), y, r * std::sin(a)}, 0, Vector3::one() * 0.28f,
                           paints[(k + tier) % 3]));
      }
    }
    p.push_back(Placed(cone, {0, 6.1f, 0}, 0, {0.25f, 0.55f, 0.25f}, Glow({1.0f, 0.85f, 0.2f, 1}, "TreeStar")));
    return Combine(p);
  }();
  return model;
}

SceneryModel ChristmasLights() {
  static const SceneryModel model = [] {
    const Color colours[4] = {{1, 0.2f, 0.2f, 1}, {0.2f, 1, 0.3f, 1}, {0.3f, 0.5f, 1, 1}, {1, 0.85f, 0.3f, 1}};
    std::shared_ptr<Material> glows[4];
    for (int i = 0; i < 4; ++i) glows[i] = Glow(colours[i], "FairyLight");
    std::vector<CombineInstance> p;
    // A spiral from the bottom tier to the top.
    for (int i = 0; i < 48; ++i) {
      // t runs from 0 to 47/48 and drives angle, height and radius together: four turns of 12
      // lamps, the radius shrinking from 1.98 to about 0.4.
      const float t = static_cast<float>(i) / 48.0f;
      const float a = t * 4.0f * 2.0f * Mathf::PI;
      const float y = 1.3f + t * 4.4f;
      const float r = (2.15f - t * 1.75f) * 0.92f;
      // The height works out as 0.8 + 4.9t, since the drop of 0.5 fades out toward the top. With
      // 12 lamps a turn and four colours, lamps at the same bearing on successive turns share a
      // colour.
      p.push_back(Placed(UnitSphere(), {r * std::cos(a), y - 0.5f * (1.0f - t), r * std::sin(a)}, 0,
                         Vector3::one() * 0.14f, glows[i % 4]));
    }
    return Combine(p);
  }();
  return model;
}

SceneryModel EasterEggs() {
  static const SceneryModel model = [] {
    const Color colours[5] = {{0.95f, 0.5f, 0.7f, 1},
                              {0.5f, 0.8f, 0.95f, 1},
                              {0.95f, 0.9f, 0.4f, 1},
                              {0.6f, 0.9f, 0.5f, 1},
                              {0.8f, 0.6f, 0.95f, 1}};
    auto straw = Paint({0.8f, 0.68f, 0.35f, 1}, "NestStraw");
    auto stripe = Paint({1, 1, 1, 1}, "EggStripe");
    std::vector<CombineInstance> p;
    p.push_back(Placed(UnitCylinder(), {0, 0.1f, 0}, 0, {1.9f, 0.2f, 1.9f}, straw));
    for (int i = 0; i < 5; ++i) {
      const float a = static_cast<float>(i) * 2.0f * Mathf::PI / 5.0f;
      const Vector3 at{0.5f * std::cos(a), 0.42f, 0.5f * std::sin(a)};
      p.push_back(Placed(UnitSphere(), at, 0, {0.42f, 0.56f, 0.42f}, Paint(colours[i], "Egg")));
      // A flat sphere 0.02 wider than the egg: only its rim shows, as a band round the middle.
      p.push_back(Placed(UnitSphere(), at, 0, {0.44f, 0.1f, 0.44f}, stripe));
    }
    // One big egg in the middle.
    p.push_back(Placed(UnitSphere(), {0, 0.6f, 0}, 0, {0.6f, 0.82f, 0.6f}, Paint({0.95f, 0.35f, 0.3f, 1}, "Egg")));
    p.push_back(Placed(UnitSphere(), {0, 0.6f, 0}, 0, {0.62f, 0.12f, 0.62f}, stripe));
    return Combine(p);
  }();
  return model;
}

SceneryModel Pumpkin() {
  static const SceneryModel model = [] {
    auto skin = Paint({0.95f, 0.45f, 0.05f, 1}, "PumpkinSkin");
    auto stalk = Paint({0.3f, 0.4f, 0.12f, 1}, "PumpkinStalk");
    auto face = Glow({1.0f, 0.75f, 0.2f, 1}, "PumpkinFace");
    std::vector<CombineInstance> p;
    // Ribs: a ring of squashed spheres.
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * Mathf::PI / 4.0f;
      // Turning by minus the angle points the rib's longer side, 0.75, outward, so the ring
      // reaches 0.22 + 0.375 = 0.595 from the centre. The eyes, with their fronts at 0.61, stand
      // just proud of it.
      p.push_back(Placed(UnitSphere(), {0.22f * std::cos(a), 0.5f, 0.22f * std::sin(a)}, -a * Mathf::Rad2Deg,
                         {0.75f, 0.9f, 0.55f}, skin));
    }
    p.push_back(Placed(UnitCylinder(), {0, 1.0f, 0}, 0, {0.1f, 0.3f, 0.1f}, stalk));
    // Eyes and a grin on the -Z side.
    p.push_back(Placed(UnitBox(), {-0.2f, 0.62f, -0.58f}, 0, {0.16f, 0.14f, 0.06f}, face));
    p.push_back(Placed(UnitBox(), {0.2f, 0.62f, -0.58f}, 0, {0.16f, 0.14f, 0.06f}, face));
    p.push_back(Placed(UnitBox(), {0, 0.36f, -0.56f}, 0, {0.45f, 0.09f, 0.06f}, face));
    return Combine(p);
  }();
  return model;
}

// Not kept in a static: size and colours differ between calls, and a static would hand the first
// pond's surface to the rest.
SceneryModel PondSurface(Vector2 size, Color color, Color emission) {
  auto water = WaterMaterial(color, "Water");
  water->emissionColor = emission;
  std::vector<CombineInstance> p;
  p.push_back(Placed(Primitives::Plane(1.0f, 1.0f, 1), {}, 0, {size.x, 1, size.y}, water));
  return Combine(p);
}

SceneryModel PondBank(Vector2 size, float depth) {
  auto mud = Paint({0.33f, 0.28f, 0.2f, 1}, "PondBank");
  std::vector<CombineInstance> p;
  // Its top lies 0.05 below the water plane at y 0, so the two do not coincide, and it juts out
  // 0.3 on each side. A depth of 3 reaches from -0.05 to -3.05.
  p.push_back(Placed(UnitBox(), {0, -depth / 2 - 0.05f, 0}, 0, {size.x + 0.6f, depth, size.y + 0.6f}, mud));
  return Combine(p);
}

std::shared_ptr<Texture2D> RainStreak() {
  static const std::shared_ptr<Texture2D> texture = [] {
    auto t = std::make_shared<Texture2D>(16, 32);
    // Clear pixels are white too, not black, so that blending with their neighbours cannot darken
    // the streak's edges. Alpha along the streak runs from 60 at y 0 to 250 at y 31, which still
    // fits a byte.
    t->Fill(Color32(255, 255, 255, 0));
    // One pixel wide and fading toward its top, the streak a falling drop leaves on the eye.
    for (int y = 0; y < 32; ++y) t->SetPixel(8, y, Color32(255, 255, 255, static_cast<uint8_t>(60 + 190 * y / 31)));
    t->name = "RainStreak";
    t->Apply();
    return t;
  }();
  return texture;
}

std::shared_ptr<Texture2D> SnowFlake() {
  static const std::shared_ptr<Texture2D> texture = [] {
    auto t = std::make_shared<Texture2D>(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const float dx = (static_cast<float>(x) - 7.5f) / 7.5f, dy = (static_cast<float>(y) - 7.5f) / 7.5f;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Corners lie at distance 1.41; without the clamp the square root below would get a
        // negative number. The root keeps the middle full: pixel (7, 7) has d 0.094 and alpha 242.
        const float a = Mathf::Clamp01(1.0f - d);
        t->SetPixel(x, y, Color32(255, 255, 255, static_cast<uint8_t>(255.0f * std::sqrt(a))));
      }
    t->name = "SnowFlake";
    t->Apply();
    return t;
  }();
  return texture;
}

}  // namespace fp::content::weather_models
