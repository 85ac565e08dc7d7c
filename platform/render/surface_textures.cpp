#include "platform/render/surface_textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <mutex>

#include "platform/math/vector.h"

namespace fp {

namespace {

// Real sizes (metres): a brick and its mortar 0.225 x 0.075, twelve courses to a repeat; planks
// 0.15 wide; corrugations 0.076 apart; window panes 0.6 square; concrete cast in 1.2 m panels.
constexpr float kCourse = 0.075f, kPlank = 0.15f, kCorrugation = 0.076f, kPane = 0.6f, kPanel = 1.2f;
constexpr int kTexels = 256;
// The light of a room through its window after dark.
constexpr Color kLitWindow{0.62f, 0.46f, 0.24f, 1};

constexpr std::array<SurfaceLook, kSurfaceCount> kLooks{{
    {"Grass", 4.0f, kTexels, 0, 0, TextureMapping::Ground},
    {"Meadow", 4.0f, kTexels, 0, 0, TextureMapping::Ground},
    {"Dirt", 3.0f, kTexels, 0, 0, TextureMapping::Ground},
    {"Rock", 6.0f, kTexels, 0, 0, TextureMapping::World},
    {"Sand", 3.0f, kTexels, 0, 0, TextureMapping::Ground},
    {"Snow", 4.0f, kTexels, 0, 0, TextureMapping::Ground},
    {"PaddyWater", 2.0f, kTexels, 32, 32, TextureMapping::Ground},  // shoots 0.25 m apart
    {"Gravel", 1.5f, kTexels, 0, 0, TextureMapping::Ground},
    {"Ballast", 1.0f, kTexels, 0, 0, TextureMapping::Ground},
    {"Sleeper", 1.2f, kTexels, 0, 0, TextureMapping::World},
    {"Rail", 1.2f, kTexels, 0, 0, TextureMapping::World},
    // Twelve courses of four bricks: 192 texels make both whole.
    {"Brick", 12 * kCourse, 192, 48, 16, TextureMapping::World},
    {"Plaster", 2.0f, kTexels, 0, 0, TextureMapping::World},
    {"Wood", 8 * kPlank, kTexels, 0, kTexels / 8, TextureMapping::World},
    {"CorrugatedMetal", 8 * kCorrugation, kTexels, kTexels / 8, 0, TextureMapping::World},
    {"Glass", 2 * kPane, kTexels, kTexels / 2, kTexels / 2, TextureMapping::World},
    {"Concrete", 2 * kPanel, kTexels, kTexels / 2, kTexels / 2, TextureMapping::World},
    {"Water", 8.0f, kTexels, 0, 0, TextureMapping::Ground},
}};

uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

float Hash01(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xffffffu) / 16777216.0f; }

// Octaves of tiling noise over a picture of n texels, the coarsest with cellsX by cellsY cells
// across (stretched along the axis with fewer: grain).
float Fbm(int x, int y, int n, int cellsX, int cellsY, int octaves, float seed) {
  float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
  for (int o = 0; o < octaves; ++o, cellsX *= 2, cellsY *= 2, amplitude *= 0.5f) {
    const float kx = static_cast<float>(cellsX) / static_cast<float>(n),
                ky = static_cast<float>(cellsY) / static_cast<float>(n);
    sum += amplitude * TilingNoise((x + 0.5f) * kx + seed * 17.0f * cellsX, (y + 0.5f) * ky + seed * 31.0f * cellsY,
                                   cellsX, cellsY);
    total += amplitude;
  }
  return sum / total;
}
float Fbm(int x, int y, int n, int cells, int octaves, float seed) { return Fbm(x, y, n, cells, cells, octaves, seed); }

// Stones scattered on a grid of cells, each a rounded blob at a hashed spot: answers how far
// inside the nearest stone the texel lies (0 outside, 1 at its middle) and that stone's hash.
struct Stone {
  float inside = 0.0f;
  float shade = 0.0f;
};
Stone Stones(int x, int y, int n, int cells, float radius, uint32_t seed) {
  const float cell = static_cast<float>(n) / static_cast<float>(cells);
  const float px = (x + 0.5f) / cell, py = (y + 0.5f) / cell;
  const int cx = static_cast<int>(std::floor(px)), cy = static_cast<int>(std::floor(py));
  Stone best;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const int gx = ((cx + i) % cells + cells) % cells, gy = ((cy + j) % cells + cells) % cells;
      const float sx = static_cast<float>(cx + i) + 0.2f + 0.6f * Hash01(gx, gy, seed);
      const float sy = static_cast<float>(cy + j) + 0.2f + 0.6f * Hash01(gx, gy, seed + 1);
      const float r = radius * (0.7f + 0.6f * Hash01(gx, gy, seed + 2));
      const float d = std::sqrt((px - sx) * (px - sx) + (py - sy) * (py - sy)) / r;
      const float inside = std::clamp(1.0f - d, 0.0f, 1.0f);
      if (inside > best.inside) best = {inside, Hash01(gx, gy, seed + 3)};
    }
  return best;
}

Color32 Grey(float v) {
  const auto b = static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  return Color32(b, b, b, 255);
}
Color32 Rgb(float r, float g, float b) {
  auto c = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return Color32(c(r), c(g), c(b), 255);
}

// Each surface's picture, texel by texel (x along u, y along v, n texels a side). The colours sit
// close to white on average: the material's colour is what the surface is seen in.
Color32 Texel(Surface s, int x, int y, int n) {
  const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
  switch (s) {
    case Surface::Grass: {
      // Clumps over the field, and blades: fine speckle with a darker underside.
      const float clump = Fbm(x, y, n, 4, 3, 1);
      const float blade = Hash01(x, y, 11);
      const float g = 0.78f + 0.3f * clump + 0.16f * (blade - 0.5f);
      return Rgb(g * 0.96f, g, g * 0.9f);
    }
    case Surface::Meadow: {
      const float clump = Fbm(x, y, n, 4, 3, 2);
      const float g = 0.8f + 0.26f * clump + 0.14f * (Hash01(x, y, 12) - 0.5f);
      // Flowers: a few light points in the grass.
      const Stone f = Stones(x, y, n, 24, 0.16f, 21);
      if (f.inside > 0.0f && f.shade > 0.55f) return f.shade > 0.8f ? Rgb(1.5f, 1.45f, 0.9f) : Rgb(1.45f, 1.4f, 1.4f);
      return Rgb(g, g, g * 0.92f);
    }
    case Surface::Dirt: {
      const float mottle = Fbm(x, y, n, 6, 4, 3);
      const Stone p = Stones(x, y, n, 20, 0.25f, 31);
      const float d = 0.7f + 0.45f * mottle - 0.2f * p.inside * (0.5f + p.shade);
      return Rgb(d, d * 0.97f, d * 0.93f);
    }
    case Surface::Rock: {
      // Strata across the face and cracks where the noise folds.
      const float body = Fbm(x, y, n, 4, 4, 4);
      const float ridge = 1.0f - std::abs(Fbm(x, y, n, 6, 3, 5) * 2.0f - 1.0f);
      const float strata = 0.08f * std::sin((v * 9.0f + body * 2.0f) * 2.0f * Mathf::PI);
      const float r = 0.72f + 0.4f * body + strata - 0.45f * std::pow(ridge, 12.0f);
      return Grey(r);
    }
    case Surface::Sand: {
      // Ripples the wind made, bent by the noise.
      const float warp = Fbm(x, y, n, 3, 2, 6);
      const float ripple = std::sin((v * 14.0f + warp * 3.0f) * 2.0f * Mathf::PI);
      const float s2 = 0.9f + 0.035f * ripple + 0.12f * (Fbm(x, y, n, 16, 2, 7) - 0.5f);
      return Rgb(s2, s2 * 0.98f, s2 * 0.95f);
    }
    case Surface::Snow: {
      const float drift = Fbm(x, y, n, 4, 4, 8);
      const float sn = 0.9f + 0.1f * drift + 0.03f * Hash01(x, y, 13);
      return Rgb(sn, sn, std::min(1.0f, sn * 1.04f));
    }
    case Surface::PaddyWater: {
      // Still water with the rice planted in rows: a shoot every 0.25 m each way.
      const int pitch = kLooks[static_cast<int>(Surface::PaddyWater)].periodU;
      const int dx = (x % pitch) - pitch / 2, dy = (y % pitch) - pitch / 2;
      const float shoot =
          std::clamp(1.0f - std::sqrt(static_cast<float>(dx * dx + dy * dy)) / (pitch * 0.2f), 0.0f, 1.0f);
      const float water = 0.88f + 0.12f * Fbm(x, y, n, 4, 3, 9);
      if (shoot > 0.0f)
        return Rgb(water * (1.0f - 0.55f * shoot), water * (1.0f + 0.15f * shoot), water * (1.0f - 0.6f * shoot));
      return Rgb(water, water, water * 1.05f);
    }
    case Surface::Gravel:
    case Surface::Ballast: {
      // Stones packed close, each its own shade, dark in the gaps.
      const bool ballast = s == Surface::Ballast;
      const Stone a = Stones(x, y, n, ballast ? 18 : 40, 0.62f, ballast ? 41 : 51);
      const float edge = std::min(a.inside * 4.0f, 1.0f);
      const float g = (0.55f + 0.55f * a.shade) * (0.45f + 0.55f * edge) + 0.08f * Fbm(x, y, n, 8, 2, 10);
      return Grey(g + 0.12f);
    }
    case Surface::Sleeper:
    case Surface::Wood: {
      // Boards across v (a plank every periodV texels) with the grain running along u.
      const int plank = s == Surface::Wood ? kLooks[static_cast<int>(Surface::Wood)].periodV : n;
      const int row = y / plank, within = y % plank;
      const float grain = Fbm(x, y, n, 2, 32, 3, 11 + static_cast<float>(row));
      const float ring = 0.06f * std::sin((u * 3.0f + grain * 8.0f + row * 1.7f) * 2.0f * Mathf::PI);
      const float board = 0.85f + 0.2f * Hash01(row, 0, 61) + ring + 0.1f * (grain - 0.5f);
      // The gap between two planks straddles the picture's edge, so that its repeats join it.
      const bool gap = s == Surface::Wood && (within + 1) % plank < 2;
      return Rgb(board * (gap ? 0.45f : 1.0f), board * (gap ? 0.42f : 0.97f), board * (gap ? 0.4f : 0.92f));
    }
    case Surface::Rail: {
      // Rolled steel: streaks along u, a little rust in the noise.
      const float streak = Fbm(x, y, n, 1, 32, 3, 12);
      const float r = 0.85f + 0.2f * streak;
      return Rgb(r, r * 0.98f, r * 0.96f);
    }
    case Surface::Brick: {
      // Stretcher bond: each course shifted half a brick, mortar 10 mm round every brick.
      const SurfaceLook& l = kLooks[static_cast<int>(Surface::Brick)];
      const int course = y / l.periodV;
      const int shifted = x + (course % 2) * l.periodU / 2;
      const int brick = shifted / l.periodU;
      const int bx = shifted % l.periodU, by = y % l.periodV;
      const int mortar = std::max(2, l.periodV * 10 / 75);
      if (bx < mortar || by < mortar) return Grey(0.97f + 0.03f * Hash01(x, y, 14));
      const float shade =
          0.74f + 0.08f * Hash01(brick % (n / l.periodU), course, 71) + 0.05f * (Fbm(x, y, n, 12, 2, 13) - 0.5f);
      return Rgb(shade, shade * 0.95f, shade * 0.92f);
    }
    case Surface::Plaster: {
      const float p = 0.92f + 0.1f * (Fbm(x, y, n, 3, 3, 14) - 0.5f) + 0.06f * (Hash01(x, y, 15) - 0.5f);
      return Grey(p + 0.05f);
    }
    case Surface::CorrugatedMetal: {
      // A sheet bent in waves along u: the light falls across them.
      const float wave = std::sin(u * 8.0f * 2.0f * Mathf::PI);
      const float m = 0.92f + 0.18f * wave + 0.06f * (Fbm(x, y, n, 4, 3, 15) - 0.5f);
      return Grey(m);
    }
    case Surface::Glass: {
      // Panes in frames, the sky's light brighter toward each pane's top.
      const SurfaceLook& l = kLooks[static_cast<int>(Surface::Glass)];
      // The bars sit across the picture's edges, half on each side, so that its repeats join them.
      const int bar = l.periodU / 16;
      const int fx = (x + bar / 2) % l.periodU, fy = (y + bar / 2) % l.periodV;
      if (fx < bar || fy < bar) return Grey(1.3f);
      const float sheen = 0.7f + 0.5f * static_cast<float>(fy) / l.periodV + 0.1f * Fbm(x, y, n, 2, 2, 16);
      return Rgb(sheen * 0.95f, sheen, sheen * 1.1f);
    }
    case Surface::Concrete: {
      // Cast in panels: joints between them and the shuttering's grain on each.
      const SurfaceLook& l = kLooks[static_cast<int>(Surface::Concrete)];
      if ((x + 1) % l.periodU < 2 || (y + 1) % l.periodV < 2) return Grey(0.62f);
      const float c = 0.9f + 0.14f * (Fbm(x, y, n, 4, 4, 17) - 0.5f) + 0.05f * (Hash01(x, y, 18) - 0.5f);
      return Grey(c + 0.04f);
    }
    case Surface::Water: {
      const float ripple = Fbm(x, y, n, 8, 3, 19);
      const float w = 0.85f + 0.3f * ripple;
      return Rgb(w, w, std::min(1.2f, w * 1.08f));
    }
  }
  return Grey(1.0f);
}

// The ground detail's channels: which surface's grain each one holds.
constexpr Surface kDetailChannels[4] = {Surface::Grass, Surface::Dirt, Surface::Rock, Surface::Sand};
constexpr int kDetailTexels = 512;

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::array<std::shared_ptr<Texture2D>, kSurfaceCount>& Made() {
  static std::array<std::shared_ptr<Texture2D>, kSurfaceCount> made;
  return made;
}
std::shared_ptr<Texture2D>& DetailMade() {
  static std::shared_ptr<Texture2D> made;
  return made;
}

}  // namespace

const SurfaceLook& LookOf(Surface s) { return kLooks[static_cast<size_t>(s)]; }

std::shared_ptr<Texture2D> PaintSurface(Surface s) {
  const SurfaceLook& look = LookOf(s);
  const int n = look.texels;
  std::vector<Color32> px(static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) px[static_cast<size_t>(y) * n + x] = Texel(s, x, y, n);
  auto t = std::make_shared<Texture2D>(n, n);
  t->SetPixels(px);
  t->name = look.name;
  t->wrapMode = TextureWrapMode::Repeat;
  t->filterMode = FilterMode::Bilinear;
  t->Apply();
  return t;
}

std::shared_ptr<Texture2D> PaintGroundDetail() {
  const int n = kDetailTexels;
  std::vector<float> grain[4];
  for (int ch = 0; ch < 4; ++ch) {
    grain[ch].resize(static_cast<size_t>(n) * n);
    double sum = 0.0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const Color32 c = Texel(kDetailChannels[ch], x, y, n);
        const float lum = (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255.0f;
        grain[ch][static_cast<size_t>(y) * n + x] = lum;
        sum += lum;
      }
    // About one half on average, so that the shader's sum of two reads less one is about none.
    const float mean = static_cast<float>(sum / (static_cast<double>(n) * n));
    for (float& g : grain[ch]) g = std::clamp(0.5f + 1.4f * (g - mean), 0.0f, 1.0f);
  }
  std::vector<Color32> px(static_cast<size_t>(n) * n);
  auto byte = [](float v) { return static_cast<uint8_t>(v * 255.0f + 0.5f); };
  for (size_t i = 0; i < px.size(); ++i)
    px[i] = Color32(byte(grain[0][i]), byte(grain[1][i]), byte(grain[2][i]), byte(grain[3][i]));
  auto t = std::make_shared<Texture2D>(n, n);
  t->SetPixels(px);
  t->name = "GroundDetail";
  t->Apply();
  return t;
}

const std::shared_ptr<Texture2D>& SurfaceTexture(Surface s) {
  std::lock_guard<std::mutex> hold(Lock());
  std::shared_ptr<Texture2D>& t = Made()[static_cast<size_t>(s)];
  if (!t) t = PaintSurface(s);
  return t;
}

const std::shared_ptr<Texture2D>& GroundDetailTexture() {
  std::lock_guard<std::mutex> hold(Lock());
  std::shared_ptr<Texture2D>& t = DetailMade();
  if (!t) t = PaintGroundDetail();
  return t;
}

std::shared_ptr<Material> GroundMaterial(std::string_view name) {
  auto m = std::make_shared<Material>(Color::white());
  m->name = std::string(name);
  m->detailTexture = GroundDetailTexture();
  m->detailSize = kGroundDetailSize;
  return m;
}

Color32 GroundDetailOf(Surface s) {
  // Grass, soil, rock, sand.
  switch (s) {
    case Surface::Grass:
      return Color32(200, 40, 0, 0);
    case Surface::Meadow:
      return Color32(200, 60, 0, 0);
    case Surface::Dirt:
      return Color32(0, 255, 30, 0);
    case Surface::Rock:
      return Color32(0, 40, 255, 0);
    case Surface::Sand:
      return Color32(0, 30, 0, 230);
    case Surface::Snow:
      return Color32(0, 0, 20, 90);
    case Surface::PaddyWater:
      return Color32(120, 0, 0, 60);
    case Surface::Gravel:
      return Color32(0, 200, 60, 0);
    case Surface::Ballast:
      return Color32(0, 230, 90, 0);
    case Surface::Concrete:
      return Color32(0, 30, 90, 40);
    default:
      return Color32(0, 0, 0, 0);
  }
}

std::shared_ptr<Material> SurfaceMaterial(Surface s, Color tint, std::string_view name) {
  auto m = std::make_shared<Material>(tint);
  m->name = std::string(name);
  m->mainTexture = SurfaceTexture(s);
  m->mapping = LookOf(s).mapping;
  m->textureSize = LookOf(s).size;
  if (s == Surface::Glass) m->nightEmissionColor = kLitWindow;
  return m;
}

std::shared_ptr<Material> WaterMaterial(Color tint, std::string_view name) {
  auto m = SurfaceMaterial(Surface::Water, tint, name);
  m->water = true;
  return m;
}

bool SurfaceNamed(std::string_view name, Surface& out) {
  for (int i = 0; i < kSurfaceCount; ++i)
    if (name == kLooks[static_cast<size_t>(i)].name) {
      out = static_cast<Surface>(i);
      return true;
    }
  return false;
}

SurfaceTextureUse SurfaceTexturesMade() {
  std::lock_guard<std::mutex> hold(Lock());
  SurfaceTextureUse use;
  std::vector<const Texture2D*> all;
  for (const auto& t : Made()) all.push_back(t.get());
  all.push_back(DetailMade().get());
  for (const Texture2D* t : all)
    if (t) {
      ++use.textures;
      // The mipmaps add a third to the picture.
      use.bytes += static_cast<size_t>(t->width()) * t->height() * 4 * 4 / 3;
    }
  return use;
}

float TilingNoise(float px, float py, int period) { return TilingNoise(px, py, period, period); }

float TilingNoise(float px, float py, int periodX, int periodY) {
  const float fx = std::floor(px), fy = std::floor(py);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = px - fx, ty = py - fy;
  tx = tx * tx * (3.0f - 2.0f * tx);
  ty = ty * ty * (3.0f - 2.0f * ty);
  // The cell's hash wrapped to the period, so that the noise repeats.
  auto cell = [=](int x, int y) {
    return Hash01((x % periodX + periodX) % periodX, (y % periodY + periodY) % periodY, 0);
  };
  const float a = cell(ix, iy), b = cell(ix + 1, iy), c = cell(ix, iy + 1), d = cell(ix + 1, iy + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

}  // namespace fp
