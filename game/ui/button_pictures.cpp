#include "game/ui/button_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/math/vector.h"

namespace fp {

namespace {

constexpr int kSize = 128;

// The palette: light symbols on a dark plate, the chosen way in signal yellow.
constexpr Color kPlate{0.12f, 0.14f, 0.18f, 0.86f};
constexpr Color kPlateEdge{0.55f, 0.6f, 0.68f, 0.9f};
constexpr Color kInk{0.95f, 0.95f, 0.95f, 1.0f};
constexpr Color kDim{0.45f, 0.48f, 0.54f, 1.0f};
constexpr Color kChosen{1.0f, 0.8f, 0.15f, 1.0f};
constexpr Color kStop{0.86f, 0.12f, 0.12f, 0.95f};
constexpr Color kVeil{0.1f, 0.1f, 0.1f, 0.55f};

// Draws shapes with soft edges into a square picture. Coordinates are fractions of the side,
// y down.
class Sketch {
 public:
  Sketch() : pixels_(static_cast<size_t>(kSize) * kSize, Color{0, 0, 0, 0}) {}

  // Fills wherever `distance` (in fractions, negative inside) says, with one pixel of softening.
  void Fill(const std::function<float(Vector2)>& distance, Color colour) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Vector2 p{(static_cast<float>(x) + 0.5f) / kSize, (static_cast<float>(y) + 0.5f) / kSize};
        const float coverage = std::clamp(0.5f - distance(p) * kSize, 0.0f, 1.0f);
        if (coverage > 0.0f) Over(pixels_[static_cast<size_t>(y * kSize + x)], colour, coverage);
      }
  }

  void RoundRect(Vector2 lo, Vector2 hi, float radius, Color colour) {
    Fill([=](Vector2 p) { return RoundRectDistance(p, lo, hi, radius); }, colour);
  }
  void RoundRectOutline(Vector2 lo, Vector2 hi, float radius, float width, Color colour) {
    Fill([=](Vector2 p) { return std::fabs(RoundRectDistance(p, lo, hi, radius)) - width * 0.5f; }, colour);
  }
  void Line(Vector2 a, Vector2 b, float width, Color colour) {
    Fill([=](Vector2 p) { return SegmentDistance(p, a, b) - width * 0.5f; }, colour);
  }
  // A line through several points.
  void Path(const std::vector<Vector2>& points, float width, Color colour) {
    Fill(
        [&](Vector2 p) {
          float d = 1e9f;
          for (size_t i = 1; i < points.size(); ++i) d = std::min(d, SegmentDistance(p, points[i - 1], points[i]));
          return d - width * 0.5f;
        },
        colour);
  }
  void Disc(Vector2 centre, float radius, Color colour) {
    Fill([=](Vector2 p) { return (p - centre).magnitude() - radius; }, colour);
  }
  void Ring(Vector2 centre, float radius, float width, Color colour) {
    Fill([=](Vector2 p) { return std::fabs((p - centre).magnitude() - radius) - width * 0.5f; }, colour);
  }
  // An arrow head pointing from `from` to `tip`.
  void Head(Vector2 from, Vector2 tip, float size, float width, Color colour) {
    Vector2 d = tip - from;
    d = d * (1.0f / std::max(d.magnitude(), 1e-6f));
    const Vector2 side{-d.y, d.x};
    Line(tip, tip - d * size + side * size * 0.8f, width, colour);
    Line(tip, tip - d * size - side * size * 0.8f, width, colour);
  }

  std::shared_ptr<Picture> Take(const std::string& name) const {
    auto picture = Picture::Solid(name, kSize, kSize, Color32(0, 0, 0, 0));
    for (size_t i = 0; i < pixels_.size(); ++i) picture->pixels[i] = Color32(pixels_[i]);
    return picture;
  }

 private:
  static float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a, ap = p - a;
    const float len2 = Vector2::Dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(Vector2::Dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (ap - ab * t).magnitude();
  }
  static float RoundRectDistance(Vector2 p, Vector2 lo, Vector2 hi, float radius) {
    const Vector2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    const float qx = std::fabs(p.x - centre.x) - half.x + radius, qy = std::fabs(p.y - centre.y) - half.y + radius;
    const float outside = Vector2{std::max(qx, 0.0f), std::max(qy, 0.0f)}.magnitude();
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  }
  // Source over destination, straight alpha.
  static void Over(Color& dst, Color src, float coverage) {
    const float a = src.a * coverage;
    const float outA = a + dst.a * (1.0f - a);
    if (outA <= 0.0f) return;
    auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1.0f - a)) / outA; };
    dst = Color{mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
  }

  std::vector<Color> pixels_;
};

// Every button picture has the same plate under its symbol.
void Plate(Sketch& s) {
  s.RoundRect({0.02f, 0.02f}, {0.98f, 0.98f}, 0.16f, kPlate);
  s.RoundRectOutline({0.03f, 0.03f}, {0.97f, 0.97f}, 0.15f, 0.02f, kPlateEdge);
}

// A pair of rails along a path, with sleepers across.
std::vector<Vector2> Curve(int steps) {
  // From the bottom centre, bending away to the upper right.
  std::vector<Vector2> points;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    points.push_back({0.5f + 0.3f * t * t, 0.66f - 0.54f * t});
  }
  return points;
}

void Junction(Sketch& s, bool straight) {
  Plate(s);
  const std::vector<Vector2> line{{0.5f, 0.66f}, {0.5f, 0.1f}};
  const std::vector<Vector2> branch = Curve(12);
  // The way not taken first, dim, then the chosen way over it.
  s.Path(straight ? branch : line, 0.07f, kDim);
  s.Path(straight ? line : branch, 0.08f, kChosen);
  const Vector2 tip = straight ? line.back() : branch.back();
  const Vector2 from = straight ? Vector2{0.5f, 0.3f} : branch[branch.size() - 3];
  s.Head(from, tip, 0.1f, 0.07f, kChosen);
}

void Blocked(Sketch& s) {
  s.RoundRect({0.02f, 0.02f}, {0.98f, 0.98f}, 0.16f, kVeil);
  s.Ring({0.5f, 0.4f}, 0.26f, 0.07f, kStop);
  s.Line({0.32f, 0.58f}, {0.68f, 0.22f}, 0.07f, kStop);
}

// Two coupler bars meeting (or apart) under a padlock, closed or open.
void Coupling(Sketch& s, bool locked) {
  Plate(s);
  const float gap = locked ? 0.0f : 0.08f;
  s.Line({0.12f, 0.52f}, {0.46f - gap, 0.52f}, 0.09f, kInk);
  s.Line({0.54f + gap, 0.52f}, {0.88f, 0.52f}, 0.09f, kInk);
  // Knuckles at the meeting ends.
  s.Line({0.46f - gap, 0.44f}, {0.46f - gap, 0.6f}, 0.06f, kInk);
  s.Line({0.54f + gap, 0.44f}, {0.54f + gap, 0.6f}, 0.06f, kInk);
  // The padlock: its body, and the shackle down into it or lifted clear.
  const Color lock = locked ? kChosen : kDim;
  s.RoundRect({0.4f, 0.22f}, {0.6f, 0.36f}, 0.02f, lock);
  const float lift = locked ? 0.0f : 0.06f;
  const float shift = locked ? 0.0f : 0.05f;
  s.Fill(
      [=](Vector2 p) {
        const Vector2 c{0.5f + shift, 0.2f - lift};
        const float ring = std::fabs((p - c).magnitude() - 0.065f) - 0.015f;
        return p.y > c.y ? 1.0f : ring;  // the upper half of the ring
      },
      lock);
  s.Line({0.435f + shift, 0.2f - lift}, {0.435f + shift, 0.24f}, 0.03f, lock);
  if (locked) s.Line({0.565f, 0.2f}, {0.565f, 0.24f}, 0.03f, lock);
}

// A doorway with its two leaves; the arrows say which way the press moves them.
void Door(Sketch& s, bool offerOpen) {
  Plate(s);
  s.RoundRectOutline({0.28f, 0.1f}, {0.72f, 0.66f}, 0.02f, 0.04f, kInk);
  s.Line({0.5f, 0.12f}, {0.5f, 0.64f}, 0.03f, kDim);
  const float y = 0.4f;
  if (offerOpen) {
    s.Line({0.44f, y}, {0.14f, y}, 0.05f, kChosen);
    s.Head({0.44f, y}, {0.12f, y}, 0.07f, 0.05f, kChosen);
    s.Line({0.56f, y}, {0.86f, y}, 0.05f, kChosen);
    s.Head({0.56f, y}, {0.88f, y}, 0.07f, 0.05f, kChosen);
  } else {
    s.Line({0.12f, y}, {0.42f, y}, 0.05f, kChosen);
    s.Head({0.12f, y}, {0.44f, y}, 0.07f, 0.05f, kChosen);
    s.Line({0.88f, y}, {0.58f, y}, 0.05f, kChosen);
    s.Head({0.88f, y}, {0.56f, y}, 0.07f, 0.05f, kChosen);
  }
}

// One engine's side view: hood, cab and wheels.
void Engine(Sketch& s, float left, Color colour) {
  s.RoundRect({left, 0.34f}, {left + 0.38f, 0.52f}, 0.03f, colour);
  s.RoundRect({left + 0.24f, 0.2f}, {left + 0.38f, 0.36f}, 0.02f, colour);
  for (float x : {0.07f, 0.19f, 0.31f}) s.Disc({left + x, 0.57f}, 0.045f, colour);
}

void DoubleEngine(Sketch& s) {
  Plate(s);
  Engine(s, 0.07f, kInk);
  Engine(s, 0.53f, kChosen);
  s.Line({0.45f, 0.46f}, {0.55f, 0.46f}, 0.04f, kInk);
  s.Line({0.06f, 0.64f}, {0.94f, 0.64f}, 0.025f, kDim);
}

void Information(Sketch& s) {
  Plate(s);
  s.Ring({0.5f, 0.38f}, 0.25f, 0.05f, kInk);
  s.Disc({0.5f, 0.25f}, 0.04f, kInk);
  s.Line({0.5f, 0.34f}, {0.5f, 0.52f}, 0.07f, kInk);
}

// Three points joined from one: the totals passed on.
void Share(Sketch& s) {
  Plate(s);
  const Vector2 from{0.32f, 0.38f}, up{0.68f, 0.2f}, down{0.68f, 0.56f};
  s.Line(from, up, 0.04f, kInk);
  s.Line(from, down, 0.04f, kInk);
  s.Disc(from, 0.08f, kChosen);
  s.Disc(up, 0.08f, kInk);
  s.Disc(down, 0.08f, kInk);
}

// A camera body with its lens: photo mode.
void Photo(Sketch& s) {
  Plate(s);
  s.RoundRect({0.2f, 0.22f}, {0.8f, 0.58f}, 0.04f, kInk);
  s.RoundRect({0.36f, 0.14f}, {0.56f, 0.24f}, 0.02f, kInk);
  s.Ring({0.5f, 0.4f}, 0.12f, 0.04f, kChosen);
  s.Disc({0.7f, 0.29f}, 0.03f, kChosen);
}

struct PictureRow {
  const char* name;
  void (*draw)(Sketch&);
};
constexpr std::array<PictureRow, 12> kPictures{{
    {"TrackStraight", [](Sketch& s) { Junction(s, true); }},
    {"TrackCurved", [](Sketch& s) { Junction(s, false); }},
    {"TrackBack", [](Sketch& s) { Plate(s); }},
    {"TrackDisabled", Blocked},
    {"CoupleSprite", [](Sketch& s) { Coupling(s, true); }},
    {"DeCoupleSprite", [](Sketch& s) { Coupling(s, false); }},
    {"DoorOpenSprite", [](Sketch& s) { Door(s, true); }},
    {"DoorCloseSprite", [](Sketch& s) { Door(s, false); }},
    {"DoubleEngineSprite", DoubleEngine},
    {"TrainInfoSprite", Information},
    {"ShareSprite", Share},
    {"PhotoSprite", Photo},
}};

}  // namespace

std::shared_ptr<const Picture> ButtonPicture(const std::string& name) {
  // Pictures outlive scenes: a level started twice draws them once.
  if (auto known = Pictures::Find(name)) return known;
  for (const PictureRow& row : kPictures)
    if (name == row.name) {
      Sketch sketch;
      row.draw(sketch);
      std::shared_ptr<const Picture> picture = sketch.Take(name);
      Pictures::Register(picture);
      return picture;
    }
  return nullptr;
}

}  // namespace fp
