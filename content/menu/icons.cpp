/*
 * Turns lists of outlines and discs into pixel pictures and registers them under a name. The star,
 * logo, title and button symbols are each built as an ordered list of shapes, which is sampled 16
 * times a pixel and blended onto a clear picture, so later shapes lie over earlier ones. These
 * builders first ask the picture registry for their name, which includes the size, and draw only
 * when nothing is found. Shape coordinates have y running down, with the picture's height as the
 * unit on both axes.
 */
#include "content/menu/icons.h"

#include <algorithm>
#include <cmath>

namespace fp::content {

namespace {

// Whether a point lies inside a polygon (even-odd rule).
bool Inside(const std::vector<Vector2>& poly, float x, float y) {
  // Casts a ray to the right of the point and flips the answer at each edge it crosses. An edge
  // that closes the polygon, from last point to first, is included because j starts at the last
  // index.
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vector2 a = poly[i], b = poly[j];
    // Comparing both ends with the same strict test counts a corner shared by two edges once, and
    // skips level edges. It also guarantees that b.y and a.y differ before the division, so the
    // order of the two conditions matters.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// An empty point list is what selects a disc, so centre and radius have no effect on a shape that
// has points. It also keeps empty polygons away from Inside.
bool Covers(const IconShape& s, float x, float y) {
  if (s.points.empty()) {
    const float dx = x - s.centre.x, dy = y - s.centre.y;
    return dx * dx + dy * dy <= s.radius * s.radius;
  }
  return Inside(s.points, x, y);
}

// Lays `src` over `dst` with the coverage as extra opacity.
Color32 Over(Color32 dst, Color32 src, float coverage) {
  // Colours are stored unmultiplied by their opacity, so the mix weights each by its own share and
  // divides by the total. Opaque cream covering 8 of 16 samples of a clear pixel gives a = 0.5 and
  // outA = 0.5: the colour stays pure cream and the alpha becomes 128, with no dark fringe.
  const float a = coverage * static_cast<float>(src.a) / 255.0f;
  const float da = static_cast<float>(dst.a) / 255.0f;
  const float outA = a + da * (1.0f - a);
  // Two fully clear inputs would otherwise divide by zero in mix.
  if (outA <= 0.0f) return Color32(0, 0, 0, 0);
  auto mix = [&](uint8_t s, uint8_t d) {
    return static_cast<uint8_t>(
        std::lround((static_cast<float>(s) * a + static_cast<float>(d) * da * (1.0f - a)) / outA));
  };
  return Color32(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b),
                 static_cast<uint8_t>(std::lround(outA * 255.0f)));
}

// Ten points, 36 degrees apart, alternate between the outer and inner radius. The first is at -90
// degrees, which is straight up because y runs down.
std::vector<Vector2> Star(Vector2 centre, float outer, float inner) {
  std::vector<Vector2> points;
  constexpr float kPi = 3.14159265f;
  for (int i = 0; i < 10; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    const float angle = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
    points.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
  }
  return points;
}

std::vector<Vector2> Box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// A bar of a width from a to b, with square ends.
std::vector<Vector2> Bar(Vector2 a, Vector2 b, float width) {
  // Half the width is also added beyond each end, so a bar is longer than the distance from a to
  // b: with width 0.14 it reaches 0.07 past both points.
  const Vector2 along = (b - a).normalized() * (width * 0.5f);
  const Vector2 side{-along.y, along.x};
  return {a + side - along, b + side + along, b - side + along, a - side - along};
}

// Mirrors about x = 0.5, so it suits shapes laid out in a square icon. The points then run the
// other way round, which the even-odd fill does not mind.
std::vector<Vector2> MirroredX(std::vector<Vector2> points) {
  for (Vector2& p : points) p.x = 1.0f - p.x;
  return points;
}

// These words become part of the registered names, so they must differ: two symbols sharing one
// would be given the same picture from the registry.
const char* SymbolName(ButtonSymbol symbol) {
  switch (symbol) {
    case ButtonSymbol::Previous:
      return "Previous";
    case ButtonSymbol::Next:
      return "Next";
    case ButtonSymbol::Back:
      return "Back";
    case ButtonSymbol::Close:
      return "Close";
  }
  return "Symbol";
}

}  // namespace

std::shared_ptr<const ui::Picture> IconPicture(const std::string& name, int size,
                                               const std::vector<IconShape>& shapes) {
  return WideIconPicture(name, size, size, shapes);
}

std::shared_ptr<const ui::Picture> WideIconPicture(const std::string& name, int width, int height,
                                                   const std::vector<IconShape>& shapes) {
  auto picture = ui::Picture::Solid(name, width, height, Color32(0, 0, 0, 0));
  constexpr int kSamples = 4;
  // One step serves both axes, which keeps shapes undistorted in a wide picture. At a height of 96
  // it is 1/384, and the added 0.5 puts each sample in the middle of its small square.
  const float step = 1.0f / static_cast<float>(height * kSamples);
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      Color32& pixel = picture->pixels[static_cast<size_t>(py * width + px)];
      for (const IconShape& s : shapes) {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx)
            hits += Covers(s, (static_cast<float>(px * kSamples + sx) + 0.5f) * step,
                           (static_cast<float>(py * kSamples + sy) + 0.5f) * step);
        // Each shape is blended by its own coverage, so two shapes that merely touch leave a seam:
        // half and half within a pixel give 0.5 + 0.5 * 0.5 = 0.75, not 1. Parts meant to look
        // joined should overlap.
        if (hits) pixel = Over(pixel, s.color, static_cast<float>(hits) / (kSamples * kSamples));
      }
    }
  picture->version = 1;
  ui::Pictures::Register(picture);
  return picture;
}

std::shared_ptr<const ui::Picture> StarIcon(int size) {
  const std::string name = "Icon.Star." + std::to_string(size);
  if (auto known = ui::Pictures::Find(name)) return known;
  // The centre sits a little below the middle because a star reaches less far down than up: with
  // radius 0.49 it spans about 0.04 to 0.93.
  const Vector2 c{0.5f, 0.53f};
  return IconPicture(name, size,
                     {{Star(c, 0.49f, 0.22f), {}, 0, Color32(120, 70, 10)},
                      {Star(c, 0.42f, 0.185f), {}, 0, Color32(255, 200, 40)},
                      {Star({0.47f, 0.48f}, 0.22f, 0.09f), {}, 0, Color32(255, 236, 150, 200)}});
}

std::shared_ptr<const ui::Picture> LogoIcon(int size) {
  const std::string name = "Icon.Logo." + std::to_string(size);
  if (auto known = ui::Pictures::Find(name)) return known;
  const Color32 cream(246, 240, 226), red(200, 52, 44), dark(30, 34, 48);
  // Order matters here: the dark cab window has to follow the cab, or the cab would paint over it.
  std::vector<IconShape> shapes = {
      // Boiler, smokebox and chimney, dome, cab with its roof, then the footplate.
      {Box(0.16f, 0.36f, 0.66f, 0.62f), {}, 0, cream}, {Box(0.08f, 0.40f, 0.18f, 0.62f), {}, 0, cream},
      {Box(0.11f, 0.20f, 0.19f, 0.40f), {}, 0, cream}, {{}, {0.40f, 0.36f}, 0.07f, cream},
      {Box(0.64f, 0.22f, 0.92f, 0.64f), {}, 0, cream}, {Box(0.61f, 0.18f, 0.95f, 0.23f), {}, 0, cream},
      {Box(0.70f, 0.29f, 0.86f, 0.42f), {}, 0, dark},  {Box(0.04f, 0.62f, 0.96f, 0.67f), {}, 0, red},
  };
  // Two large driving wheels and a leading wheel, each with a hub.
  for (const auto& [x, r] : {std::pair{0.22f, 0.10f}, {0.46f, 0.14f}, {0.76f, 0.14f}}) {
    shapes.push_back({{}, {x, 0.80f - 0.14f + r}, r, cream});
    // The hub follows its wheel so that it shows on top; at 0.35 of the radius, a wheel of 0.14
    // gets a hub of 0.049.
    shapes.push_back({{}, {x, 0.80f - 0.14f + r}, r * 0.35f, dark});
  }
  return IconPicture(name, size, shapes);
}

namespace {

// An ellipse's outline, `n` points round.
std::vector<Vector2> Ellipse(Vector2 centre, float rx, float ry, int n, bool reversed) {
  std::vector<Vector2> points;
  constexpr float kPi = 3.14159265f;
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(reversed ? n - i : i) / static_cast<float>(n);
    points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
  }
  return points;
}

// The strokes of one capital of the game's name in a cell from x0, one unit tall: the letters
// are cut from bars like the lettering painted on a cab side.
std::vector<std::vector<Vector2>> Letter(char c, float x0) {
  constexpr float top = 0.12f, bottom = 0.88f, w = 0.56f, t = 0.15f, mid = 0.50f;
  const float x1 = x0 + w;
  switch (c) {
    case 'F':
      return {Box(x0, top, x0 + t, bottom), Box(x0, top, x1, top + t),
              Box(x0, mid - t * 0.5f, x1 - 0.08f, mid + t * 0.5f)};
    case 'E': {
      auto strokes = Letter('F', x0);
      strokes.push_back(Box(x0, bottom - t, x1, bottom));
      return strokes;
    }
    case 'L':
      return {Box(x0, top, x0 + t, bottom), Box(x0, bottom - t, x1, bottom)};
    case 'T':
      return {Box(x0 - 0.02f, top, x1 + 0.02f, top + t), Box(x0 + (w - t) * 0.5f, top, x0 + (w + t) * 0.5f, bottom)};
    case 'O': {
      // A ring: the outer outline and the inner one the other way round, filled even-odd.
      const Vector2 centre{x0 + w * 0.5f, (top + bottom) * 0.5f};
      std::vector<Vector2> ring = Ellipse(centre, w * 0.5f, (bottom - top) * 0.5f, 40, false);
      // Repeating each outline's first point makes the path cross from outer to inner and back
      // along the same line. Those two crossings cancel out, so no cut shows in the ring.
      ring.push_back(ring.front());
      std::vector<Vector2> inner = Ellipse(centre, w * 0.5f - t, (bottom - top) * 0.5f - t, 40, true);
      inner.push_back(inner.front());
      ring.insert(ring.end(), inner.begin(), inner.end());
      return {ring};
    }
    case 'P': {
      // A stem and a bowl: two bars out from it and a half ring closing them.
      const float bowl = mid + t * 0.5f, rx = 0.2f, ry = (bowl - top) * 0.5f;
      const Vector2 c{x1 - rx, (top + bowl) * 0.5f};
      std::vector<Vector2> arc;
      constexpr float kPi = 3.14159265f;
      for (int i = 0; i <= 16; ++i) {
        const float a = -kPi / 2.0f + kPi * static_cast<float>(i) / 16.0f;
        arc.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
      }
      // The inner curve runs back from bottom to top so that the outline closes without crossing
      // itself. Its radii are smaller by t, so it meets the inner edges of the two bars.
      for (int i = 16; i >= 0; --i) {
        const float a = -kPi / 2.0f + kPi * static_cast<float>(i) / 16.0f;
        arc.push_back({c.x + (rx - t) * std::cos(a), c.y + (ry - t) * std::sin(a)});
      }
      // The bars run 0.01 past the start of the half ring, an overlap that prevents a faint seam.
      return {Box(x0, top, x0 + t, bottom), Box(x0, top, c.x + 0.01f, top + t), Box(x0, bowl - t, c.x + 0.01f, bowl),
              arc};
    }
    case 'A': {
      const float apex = x0 + w * 0.5f;
      return {Bar({x0 + 0.04f, bottom - 0.02f}, {apex, top + 0.04f}, t),
              Bar({apex, top + 0.04f}, {x1 - 0.04f, bottom - 0.02f}, t),
              Box(x0 + 0.12f, 0.62f, x1 - 0.12f, 0.62f + t * 0.85f)};
    }
    default:
      // A letter without a case draws nothing, yet the title still advances by a full pitch,
      // leaving a gap. A changed title needs its letters added here.
      return {};
  }
}

}  // namespace

std::shared_ptr<const ui::Picture> LogotypePicture(int height) {
  const std::string name = "Icon.Logotype." + std::to_string(height);
  if (auto known = ui::Pictures::Find(name)) return known;
  const std::string word = "FOOTPLATE";
  // The distance from one letter's start to the next: 0.56 of letter and 0.12 of gap.
  constexpr float kPitch = 0.68f;
  const Color32 cream(246, 240, 226), shadow(150, 36, 30), line(200, 160, 60);
  std::vector<IconShape> shapes;
  // A shadow to the lower right in the buffer-beam red, the letters over it, a gold rule under.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < word.size(); ++i)
      for (std::vector<Vector2> stroke : Letter(word[i], 0.06f + kPitch * static_cast<float>(i))) {
        // All the shadows are laid in the first pass; done stroke by stroke, a later stroke's
        // shadow would fall on the cream of an earlier one in the same letter.
        if (pass == 0)
          for (Vector2& p : stroke) p = p + Vector2{0.045f, 0.05f};
        shapes.push_back({stroke, {}, 0, pass == 0 ? shadow : cream});
      }
  // For nine letters this is 0.06 + 6.12 + 0.04 = 6.22 heights. Rounding the pixel width up keeps
  // the right edge from being cut off.
  const float width = 0.06f + kPitch * static_cast<float>(word.size()) + 0.04f;
  shapes.push_back({Box(0.06f, 0.95f, width - 0.1f, 0.99f), {}, 0, line});
  return WideIconPicture(name, static_cast<int>(std::ceil(width * static_cast<float>(height))), height, shapes);
}

// Only composes the name and draws nothing, so SymbolIcon must have run at kSymbolIconSize before
// a lookup can find the picture. The format must stay the same as the one SymbolIcon builds.
std::string SymbolIconName(ButtonSymbol symbol) {
  return std::string("Icon.") + SymbolName(symbol) + "." + std::to_string(kSymbolIconSize);
}

std::shared_ptr<const ui::Picture> SymbolIcon(ButtonSymbol symbol, int size) {
  const std::string name = std::string("Icon.") + SymbolName(symbol) + "." + std::to_string(size);
  if (auto known = ui::Pictures::Find(name)) return known;
  const Color32 white(255, 255, 255);
  // A chevron thick enough to read at a glance on a phone, pointing left.
  const std::vector<Vector2> chevron = {{0.60f, 0.16f}, {0.72f, 0.28f}, {0.50f, 0.50f},
                                        {0.72f, 0.72f}, {0.60f, 0.84f}, {0.26f, 0.50f}};
  std::vector<IconShape> shapes;
  switch (symbol) {
    case ButtonSymbol::Previous:
      shapes = {{chevron, {}, 0, white}};
      break;
    case ButtonSymbol::Next:
      shapes = {{MirroredX(chevron), {}, 0, white}};
      break;
    case ButtonSymbol::Back:
      // The shaft starts at 0.40, inside the arrowhead that ends at 0.46, so the two join solidly.
      shapes = {{{{0.14f, 0.50f}, {0.46f, 0.20f}, {0.46f, 0.80f}}, {}, 0, white},
                {Box(0.40f, 0.42f, 0.86f, 0.58f), {}, 0, white}};
      break;
    case ButtonSymbol::Close:
      shapes = {{Bar({0.24f, 0.24f}, {0.76f, 0.76f}, 0.14f), {}, 0, white},
                {Bar({0.76f, 0.24f}, {0.24f, 0.76f}, 0.14f), {}, 0, white}};
      break;
  }
  return IconPicture(name, size, shapes);
}

}  // namespace fp::content
