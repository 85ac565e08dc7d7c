/*
 * Paints a still picture of a level in software, pixel by pixel, with a train standing on its
 * track. LinePicture samples the splines into a Track, sets up a View beside the track point
 * nearest to where the level's camera looks, and samples the terrain in view into a Ground. View
 * holds the camera, the light, the pixels and a depth per pixel, which the drawing functions
 * share. The sky has to come first because it resets the depths, then the ground, which writes its
 * own without testing them. Landmarks, platforms and the train follow and are tested against those
 * depths. TrainForLine gathers the train's colours and sizes beforehand.
 */
#include "content/menu/line_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

#include "content/levels/level_builder.h"
#include "content/train/train_looks.h"
#include "game/train/line_traits.h"
#include "game/train/roster.h"
#include "game/train/train_chooser.h"
#include "platform/math/random.h"

namespace fp::content {

namespace {

constexpr float kFar = 1600.0f;    // nothing further is drawn: the fog has it
constexpr float kGridStep = 3.0f;  // ground samples, world units (the levels' own are 4)
// The spacing aimed at between track points. Platforms and vehicles also use it to turn world
// lengths into runs of points, so changing it changes their pieces too.
constexpr float kTrackSampleStep = 2.0f;
constexpr float kBallastHalfWidth = 1.7f;
// From the centre line to a rail; the ground compares it with an unsigned distance, so the one
// value gives both rails.
constexpr float kRailOffset = 0.72f;
constexpr float kFieldOfView = 50.0f;  // degrees, up and down

// The fraction is clamped here, so callers may pass one outside 0 to 1, as the fog in Lit does.
Color Lerp(Color a, Color b, float t) { return Color::Lerp(a, b, Mathf::Clamp01(t)); }
// Scales the colour and leaves the alpha as it is; a factor above 1 brightens.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// ---------------------------------------------------------------------------------------------
// The track as points every couple of units, on every spline, with a spatial index.
struct TrackPoint {
  Vector3 at;
  Vector3 along;          // unit tangent, flat
  float distance = 0.0f;  // from the spline's first point
};

// A point on the curve between p1 (t = 0) and p2 (t = 1). The outer two only bend it: at t = 0 the
// sum is 2 * p1, halved to p1, and at t = 1 the terms of p0 and p3 cancel out. Neighbouring
// segments therefore meet exactly at their control points.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}

// Built once and then only read. The index holds addresses of points inside `lines`, so the lines
// must not change after the constructor, and a copy's index would still point into the original.
struct Track {
  std::vector<std::vector<TrackPoint>> lines;  // one per spline, in order
  std::vector<std::string> names;              // the splines' names, by line
  // The points by the square of ground they stand on, keyed by Key; squares without track have no
  // entry.
  std::unordered_map<int64_t, std::vector<const TrackPoint*>> cells;
  // The side of an index square in world units.
  static constexpr float kCell = 16.0f;

  // Packs both square numbers into one key, cx in the upper half. Going through uint32_t keeps a
  // negative cz from spreading its sign bits over cx: (1, -1) gives 0x1FFFFFFFF.
  static int64_t Key(int cx, int cz) { return (static_cast<int64_t>(cx) << 32) ^ static_cast<uint32_t>(cz); }

  explicit Track(const LevelData& level) {
    for (const LevelSpline& s : level.Splines) {
      const size_t n = s.Points.size();
      // A single point makes no line. A skipped spline gets no entry in `names` either, so the two
      // lists stay in step, but their indices can differ from those in the level.
      if (n < 2) continue;
      std::vector<TrackPoint> line;
      // A control point by an index that may run past either end, as the curve needs one neighbour
      // on each side of a segment. A closed spline wraps: with 5 points, -1 % 5 is -1, and adding
      // 5 makes it 4.
      auto point = [&](long i) {
        if (s.Closed)
          return s.Position +
                 s.Points[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))]
                     .Position;
        // An open spline repeats its end point instead: -1 reads point 0.
        return s.Position + s.Points[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))].Position;
      };
      // A closed spline has one more segment, from the last point back to the first: 5 points give
      // 5 segments, an open one 4.
      const long segments = s.Closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
      for (long i = 0; i < segments; ++i) {
        const Vector3 a = point(i - 1), b = point(i), c = point(i + 1), d = point(i + 2);
        // Steps follow the straight distance between the control points: 7 units give ceil(3.5) =
        // 4. At least one step keeps coinciding points from dividing by zero below.
        const int steps = std::max(1, static_cast<int>(std::ceil((c - b).magnitude() / kTrackSampleStep)));
        // The segment's end (k = steps) is left out, since the next segment adds it as its start;
        // a doubled point would have no length between.
        for (int k = 0; k < steps; ++k) line.push_back({CatmullRom(a, b, c, d, static_cast<float>(k) / steps), {}});
      }
      // Only an open line lacks its last control point here; a closed one ends just short of its
      // first.
      if (!s.Closed) line.push_back({point(static_cast<long>(n) - 1), {}});
      // Lengths are added up along the straight pieces between samples; the first point keeps 0.
      // Station distances are compared with this value.
      for (size_t i = 1; i < line.size(); ++i)
        line[i].distance = line[i - 1].distance + (line[i].at - line[i - 1].at).magnitude();
      for (size_t i = 0; i < line.size(); ++i) {
        // The direction runs from the previous to the next sample, which smooths it; at the two
        // ends the point stands in for its missing neighbour.
        const Vector3 next = line[std::min(i + 1, line.size() - 1)].at, prev = line[i > 0 ? i - 1 : 0].at;
        Vector3 along = next - prev;
        along.y = 0;
        // Samples that coincide or lie straight above each other have no flat direction. The
        // fallback keeps the tangent a unit vector, which the sideways offsets rely on.
        line[i].along = along.sqrMagnitude() > 1e-6f ? along.normalized() : Vector3::forward();
      }
      lines.push_back(std::move(line));
      names.push_back(s.Name);
    }
    // Indexed only when the lines are complete, because the map keeps addresses of their points.
    // floor matters for negative places: a plain cast would put x = -8 and x = 8 in the same
    // square.
    for (const auto& line : lines)
      for (const TrackPoint& p : line)
        cells[Key(static_cast<int>(std::floor(p.at.x / kCell)), static_cast<int>(std::floor(p.at.z / kCell)))]
            .push_back(&p);
  }

  // The nearest track point within `reach` of (x, z), and its flat distance; nullptr beyond.
  const TrackPoint* Nearest(float x, float z, float reach, float& distance) const {
    // The search starts from the limit itself, so a point must be strictly nearer than `reach` to
    // count.
    const TrackPoint* best = nullptr;
    float bestSq = reach * reach;
    // Enough squares each way to cover the reach: 10 units need 1, so 3 by 3 squares are searched;
    // 20 units need 2, so 5 by 5.
    const int r = static_cast<int>(std::ceil(reach / kCell));
    const int cx = static_cast<int>(std::floor(x / kCell)), cz = static_cast<int>(std::floor(z / kCell));
    for (int dz = -r; dz <= r; ++dz)
      for (int dx = -r; dx <= r; ++dx) {
        auto it = cells.find(Key(cx + dx, cz + dz));
        if (it == cells.end()) continue;
        for (const TrackPoint* p : it->second) {
          // Height plays no part, so where one line crosses above another either may be the
          // nearest.
          const float sq = (p->at.x - x) * (p->at.x - x) + (p->at.z - z) * (p->at.z - z);
          if (sq < bestSq) {
            bestSq = sq;
            best = p;
          }
        }
      }
    // When nothing was found this is `reach`, so callers go by the pointer.
    distance = std::sqrt(bestSq);
    return best;
  }
};

// ---------------------------------------------------------------------------------------------
// The ground in front of the camera, sampled once: heights with the rail bed cut in, as the
// level builder makes them, and what covers it.
struct Ground {
  // Refers to the level's terrain rather than holding it; the level must outlive this object.
  const LevelTerrain& t;
  // The world place of sample (0, 0); as in the other flat positions here, y stands for world z.
  Vector2 min;
  // Samples along x and z. The grids below are stored row by row, sample (x, z) at z * nx + x.
  int nx = 0, nz = 0;
  std::vector<float> height;  // world y
  std::vector<float> water;   // world y of water over the ground, or -inf
  std::vector<Color> paving;  // a painted area's colour (alpha 0 where none)

  Ground(const LevelData& level, const Track& track, Vector2 lo, Vector2 hi) : t(level.Terrain), min(lo) {
    // One extra sample makes up for rounding down and one closes the last cell. A span of 10 units
    // gives 3 + 2 = 5 samples, reaching 12. It also makes at least 2 each way, which Read needs.
    nx = static_cast<int>((hi.x - lo.x) / kGridStep) + 2;
    nz = static_cast<int>((hi.y - lo.y) / kGridStep) + 2;
    const size_t count = static_cast<size_t>(nx) * static_cast<size_t>(nz);
    height.resize(count);
    water.assign(count, -std::numeric_limits<float>::infinity());
    paving.assign(count, Color::clear());
    // For each sample, the flat distance to the nearest track point seen so far and that point's
    // height. Infinity marks ground the track does not affect.
    std::vector<float> bedDistance(count, std::numeric_limits<float>::infinity()), bed(count, 0.0f);
    // How far from the line the bed changes the ground: the level corridor and the slope joining
    // it to the natural ground.
    const float reach = t.CorridorHalfWidth + t.CorridorBlend;
    const int cells = static_cast<int>(std::ceil(reach / kGridStep));
    for (const auto& line : track.lines)
      for (const TrackPoint& p : line) {
        const int cx = static_cast<int>((p.at.x - min.x) / kGridStep),
                  cz = static_cast<int>((p.at.z - min.y) / kGridStep);
        // A point a little outside the grid can still cut its edge, so only those further out than
        // the corridor are passed over.
        if (cx < -cells || cz < -cells || cx >= nx + cells || cz >= nz + cells) continue;
        for (int z = std::max(0, cz - cells); z <= std::min(nz - 1, cz + cells); ++z)
          for (int x = std::max(0, cx - cells); x <= std::min(nx - 1, cx + cells); ++x) {
            const float wx = min.x + x * kGridStep, wz = min.y + z * kGridStep;
            const float d = std::sqrt((wx - p.at.x) * (wx - p.at.x) + (wz - p.at.z) * (wz - p.at.z));
            const size_t i = static_cast<size_t>(z) * nx + x;
            // The nearest track point decides the bed's height, in whatever order the lines come;
            // on a tie the earlier one stays.
            if (d < bedDistance[i]) {
              bedDistance[i] = d;
              bed[i] = p.at.y;
            }
          }
      }
    for (int z = 0; z < nz; ++z)
      for (int x = 0; x < nx; ++x) {
        const size_t i = static_cast<size_t>(z) * nx + x;
        const float wx = min.x + x * kGridStep, wz = min.y + z * kGridStep;
        // Heights are worked out from the terrain's base here; Origin.y is added at the end.
        float h = NaturalGroundHeight(t, wx, wz);
        if (std::isfinite(bedDistance[i])) {
          // The bed lies CorridorDepth under the track, brought to the same base as the natural
          // height.
          const float b = bed[i] - t.Origin.y - t.CorridorDepth;
          // 0 at the corridor's edge and 1 where the blend ends: with a half width of 6 and a
          // blend of 10, a distance of 11 gives 0.5, halfway between bed and natural ground.
          // Without a blend the natural height begins right at the edge, and nothing is divided by
          // zero.
          const float k = t.CorridorBlend > 0.0f ? (bedDistance[i] - t.CorridorHalfWidth) / t.CorridorBlend : 1.0f;
          h = bedDistance[i] <= t.CorridorHalfWidth ? b : Mathf::SmoothStep(b, h, k);
        }
        // The terrain cannot go below its base or above its own height, so a deeper cutting stops
        // there.
        height[i] = t.Origin.y + Mathf::Clamp(h, 0.0f, t.Size.y);
      }
  }

  bool Inside(float x, float z) const {
    return x >= t.Origin.x && z >= t.Origin.z && x <= t.Origin.x + t.Size.x && z <= t.Origin.z + t.Size.z;
  }
  // Bilinear reads of the sampled grids.
  template <class V>
  V Read(const std::vector<V>& grid, float x, float z) const {
    // A place off the grid reads the nearest edge. The 0.001 keeps the whole part at nx - 2 or
    // less, so the neighbour at ix + 1 exists.
    const float gx = Mathf::Clamp((x - min.x) / kGridStep, 0.0f, static_cast<float>(nx - 1) - 0.001f);
    const float gz = Mathf::Clamp((z - min.y) / kGridStep, 0.0f, static_cast<float>(nz - 1) - 0.001f);
    const int ix = static_cast<int>(gx), iz = static_cast<int>(gz);
    const float fx = gx - ix, fz = gz - iz;
    const size_t i = static_cast<size_t>(iz) * nx + ix;
    const V a = grid[i] + (grid[i + 1] - grid[i]) * fx;
    const V b = grid[i + nx] + (grid[i + nx + 1] - grid[i + nx]) * fx;
    return a + (b - a) * fz;
  }
  float HeightAt(float x, float z) const { return Read(height, x, z); }
  // Takes the nearest sample rather than blending, so that paving keeps a hard edge and its alpha
  // of 0 for "none" is never mixed into a colour.
  const Color& PavingAt(float x, float z) const {
    const int ix = std::clamp(static_cast<int>((x - min.x) / kGridStep + 0.5f), 0, nx - 1);
    const int iz = std::clamp(static_cast<int>((z - min.y) / kGridStep + 0.5f), 0, nz - 1);
    return paving[static_cast<size_t>(iz) * nx + ix];
  }
  // Nearest sample too: blending between minus infinities would give not-a-number.
  float WaterAt(float x, float z) const {
    const int ix = std::clamp(static_cast<int>((x - min.x) / kGridStep + 0.5f), 0, nx - 1);
    const int iz = std::clamp(static_cast<int>((z - min.y) / kGridStep + 0.5f), 0, nz - 1);
    return water[static_cast<size_t>(iz) * nx + ix];
  }
  // Marks a rectangle (world x, z) in a grid.
  template <class V>
  void Cover(std::vector<V>& grid, Vector2 lo, Vector2 hi, V value) {
    // Both edges round towards the grid's start and are cut to the grid. From 4 to 10 units past
    // the start this marks samples 1 to 3, at 3, 6 and 9 units.
    const int x0 = std::max(0, static_cast<int>((lo.x - min.x) / kGridStep)),
              x1 = std::min(nx - 1, static_cast<int>((hi.x - min.x) / kGridStep));
    const int z0 = std::max(0, static_cast<int>((lo.y - min.y) / kGridStep)),
              z1 = std::min(nz - 1, static_cast<int>((hi.y - min.y) / kGridStep));
    // A later rectangle replaces an earlier one where they overlap.
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) grid[static_cast<size_t>(z) * nx + x] = value;
  }

  // The layer colour the level's rules give this ground (its height above the base and slope).
  Color LayerColour(float x, float z, Vector3 normal) const {
    // A plain green for a terrain without layers; one without rules wears its first layer
    // throughout.
    if (t.Layers.empty()) return {0.4f, 0.5f, 0.3f, 1};
    if (t.Rules.empty()) return t.Layers[0].Tint;
    const float above = HeightAt(x, z) - t.Origin.y;
    // The angle from level ground in degrees: an upright normal gives 0, a wall 90.
    const float slope = std::acos(Mathf::Clamp(normal.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    Color sum = Color::clear();
    float weights = 0.0f;
    for (const LevelTerrainRule& r : t.Rules) {
      // 1 inside the range, falling in a straight line to 0 over `blend` outside it: for 10 to 20
      // with a blend of 4, the value 22 gives 1 - 2/4 = 0.5.
      auto inRange = [](float v, float lo, float hi, float blend) {
        if (v >= lo && v <= hi) return 1.0f;
        if (blend <= 0.0f) return 0.0f;
        const float off = v < lo ? lo - v : v - hi;
        return Mathf::Clamp01(1.0f - off / blend);
      };
      // Multiplied, so a rule counts only where both the height and the slope suit it.
      const float w = r.Strength * inRange(above, r.MinHeight, r.MaxHeight, r.Blend) *
                      inRange(slope, r.MinSlope, r.MaxSlope, r.SlopeBlend);
      // A rule naming a layer that does not exist is passed over rather than read out of bounds.
      if (w <= 0.0f || r.LayerIndex < 0 || r.LayerIndex >= static_cast<int>(t.Layers.size())) continue;
      sum = sum + t.Layers[static_cast<size_t>(r.LayerIndex)].Tint * w;
      weights += w;
    }
    // Where no rule applies the first layer shows, which also avoids dividing by zero.
    if (weights <= 0.0f) return t.Layers[0].Tint;
    // Dividing by the total weight gives an average, so overlapping rules do not brighten the
    // ground; the alpha is set back to 1.
    return {sum.r / weights, sum.g / weights, sum.b / weights, 1};
  }

  // Compares the heights one sample either side. Ground rising 3 units for each 3 along x gives a
  // difference of 6 against 2 * 3, a normal of (-6, 6, 0), hence a slope of 45 degrees.
  Vector3 NormalAt(float x, float z) const {
    const float e = kGridStep;
    const float dx = HeightAt(x + e, z) - HeightAt(x - e, z), dz = HeightAt(x, z + e) - HeightAt(x, z - e);
    return Vector3{-dx, 2.0f * e, -dz}.normalized();
  }
};

// ---------------------------------------------------------------------------------------------
// The camera: a level view (yaw only; the horizon is placed where the level camera's tilt would
// put it, as a shifted lens does, so that uprights stay upright) and the picture it fills.
struct View {
  // forward and right are level unit vectors; looking up or down is expressed by `horizon` alone.
  Vector3 eye, forward, right;
  // Picture pixels per world unit at depth 1; divided by a depth it gives the scale there.
  float focal = 1.0f;
  float horizon = 0.0f;  // picture row of the horizon
  int w = 0, h = 0;
  // One value per pixel, the distance along `forward` of what was last painted there; infinity
  // means nothing but sky.
  std::vector<float> depth;
  // Borrowed: LinePicture holds the picture while the view draws into it.
  ui::Picture* p = nullptr;
  Vector3 sun;  // towards the sun
  Color sunTint, ambient, fog;
  float fogStart = 0, fogEnd = kFar;

  // Picture x, y and depth of a world point; false behind the eye.
  bool Project(Vector3 at, float& x, float& y, float& d) const {
    const Vector3 v = at - eye;
    // Depth is measured along the view direction, not straight to the point, so that it matches
    // the steps DrawGround takes.
    d = Vector3::Dot(v, forward);
    // The limit in front of the eye also keeps the divisions below from blowing up. x and y are
    // left unset then.
    if (d < 0.5f) return false;
    x = w * 0.5f + Vector3::Dot(v, right) / d * focal;
    // Rows count downwards, hence the minus: with a focal of 536, a point 3 units below the eye at
    // depth 30 lands about 54 rows under the horizon.
    y = horizon - v.y / d * focal;
    return true;
  }
  Color Lit(Color c, Vector3 normal, float d) const {
    // A surface turned away from the sun gets the ambient light alone.
    const float k = std::max(0.0f, Vector3::Dot(normal, sun));
    Color lit{c.r * (ambient.r + sunTint.r * k), c.g * (ambient.g + sunTint.g * k), c.b * (ambient.b + sunTint.b * k),
              1};
    // The fog grows evenly with depth: from 200 to 1000, a depth of 600 is half fog. The max
    // guards against a start and end that are equal or swapped.
    return Lerp(lit, fog, (d - fogStart) / std::max(1.0f, fogEnd - fogStart));
  }
  // The single place where shapes reach the pixels; it does the clipping, so callers may pass
  // points outside the picture.
  void Put(int x, int y, float d, Color c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const size_t i = static_cast<size_t>(y) * w + x;
    // At equal depth what was painted first stays. Details that must show on top of their own
    // shape are therefore given a slightly smaller depth.
    if (d >= depth[i]) return;
    depth[i] = d;
    Color32& px = p->pixels[i];
    const Color under = px;
    // Mixes by the colour's alpha with what is there, and the pixel itself stays opaque.
    px = Color32(Lerp(under, Color(c.r, c.g, c.b, 1), c.a));
  }
  // A filled polygon of picture points at one depth.
  void Polygon(const std::vector<Vector2>& pts, float d, Color c) {
    if (pts.size() < 3) return;
    float y0 = pts[0].y, y1 = pts[0].y;
    for (const Vector2& q : pts) y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    for (int y = std::max(0, static_cast<int>(std::floor(y0))); y <= std::min(h - 1, static_cast<int>(std::ceil(y1)));
         ++y) {
      // Rows and columns are tested at pixel centres.
      const float sy = static_cast<float>(y) + 0.5f;
      // Only the outermost crossings are kept, so each row is one unbroken span and a notch in an
      // outline would be filled.
      float xl = 1e9f, xr = -1e9f;
      for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Vector2 a = pts[i], b = pts[j];
        // An edge counts when its ends lie on different sides of the row. A corner shared by two
        // edges is not missed, and level edges drop out, so the division below is never by zero.
        if ((a.y > sy) == (b.y > sy)) continue;
        const float x = a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x);
        xl = std::min(xl, x), xr = std::max(xr, x);
      }
      // Covers the pixels whose centres lie in the span: 2.3 to 5.2 gives pixels 2 to 4. A row
      // without crossings keeps its swapped start values and paints nothing.
      for (int x = std::max(0, static_cast<int>(std::ceil(xl - 0.5f)));
           x <= std::min(w - 1, static_cast<int>(xr - 0.5f)); ++x)
        Put(x, y, d, c);
    }
  }
  void Disc(float cx, float cy, float r, float d, Color c) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
        if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r) Put(x, y, d, c);
  }
  // A world quad, lit by its facing, drawn when it faces the eye.
  void Face(const std::array<Vector3, 4>& q, Color c, bool twoSided = false) {
    // The order of the corners decides which way the quad faces; Box lists its corners so that the
    // normals point outwards.
    Vector3 n = Vector3::Cross(q[1] - q[0], q[3] - q[0]).normalized();
    const Vector3 centre = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
    if (Vector3::Dot(n, eye - centre) < 0.0f) {
      if (!twoSided) return;
      n = n * -1.0f;
    }
    std::vector<Vector2> pts;
    float dsum = 0.0f;
    for (const Vector3& v : q) {
      float x, y, d;
      // A quad with a corner behind or too near the eye is dropped whole, not cut.
      if (!Project(v, x, y, d)) return;
      pts.push_back({x, y});
      dsum += d;
    }
    // The whole quad gets the average depth of its corners. For long faces this is coarse, which
    // is why callers draw in short pieces or from far to near.
    const float d = dsum * 0.25f;
    Polygon(pts, d, Lit(c, n, d));
  }
  // A box standing on `base`, turned by yaw about its centre: sides in one colour, top in another.
  void Box(Vector3 base, float yawDeg, Vector3 size, Color sides, Color top) {
    // Half the width and half the depth as turned vectors; `base` is the middle of the underside.
    // A yaw of 90 lays the box's x along world -z, so a caller with a direction has to negate its
    // angle.
    const float a = yawDeg * Mathf::Deg2Rad;
    const Vector3 ax{std::cos(a) * size.x * 0.5f, 0, -std::sin(a) * size.x * 0.5f};
    const Vector3 az{std::sin(a) * size.z * 0.5f, 0, std::cos(a) * size.z * 0.5f};
    const Vector3 up{0, size.y, 0};
    // The corners in order round the base, so each side joins a corner to the next and the fourth
    // closes the ring. No underside is drawn.
    const Vector3 c[4] = {base - ax - az, base + ax - az, base + ax + az, base - ax + az};
    for (int i = 0; i < 4; ++i) {
      const Vector3 p = c[i], q = c[(i + 1) % 4];
      Face({p, p + up, q + up, q}, sides);
    }
    Face({c[0] + up, c[3] + up, c[2] + up, c[1] + up}, top);
  }
};

// ---------------------------------------------------------------------------------------------
// Landmarks: what each kind of placed thing is drawn as.
enum class Shape { Box, Tower, Cone, Tree, Conifer, Palm, Cactus, FlatTop, Frame };
struct Landmark {
  std::string_view kind;
  Shape shape;
  Vector3 size;  // x across, y up, z deep, world units at scale 1
  // The main colour, and the one for roofs, tops, crowns or crossbars, depending on the shape.
  Color color, second;
};
constexpr Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }
// What a kind in the level data looks like. "trees", "houses" and "farms" must stay, since
// LinePicture looks them up for the scenery groups without checking for nullptr.
const std::array<Landmark, 23> kLandmarks = {{
    {"houses", Shape::Box, {8, 5, 10}, Rgb(220, 205, 175), Rgb(120, 50, 40)},
    {"farms", Shape::Box, {16, 7, 12}, Rgb(200, 190, 160), Rgb(140, 36, 26)},
    {"trees", Shape::Tree, {5, 9, 5}, Rgb(90, 60, 35), Rgb(60, 110, 50)},
    {"pine", Shape::Conifer, {5, 12, 5}, Rgb(80, 55, 35), Rgb(40, 85, 55)},
    {"palm", Shape::Palm, {6, 11, 6}, Rgb(130, 100, 60), Rgb(60, 130, 60)},
    {"saguaro", Shape::Cactus, {2, 7, 2}, Rgb(70, 120, 60), Rgb(70, 120, 60)},
    {"mesa", Shape::FlatTop, {160, 60, 110}, Rgb(190, 110, 70), Rgb(210, 140, 90)},
    {"peak", Shape::Cone, {420, 260, 420}, Rgb(120, 125, 140), Rgb(245, 248, 252)},
    {"tower", Shape::Tower, {24, 70, 24}, Rgb(170, 175, 185), Rgb(120, 130, 150)},
    {"controlTower", Shape::Tower, {10, 40, 10}, Rgb(210, 210, 215), Rgb(60, 90, 120)},
    {"terminal", Shape::Box, {140, 18, 40}, Rgb(200, 205, 210), Rgb(120, 150, 180)},
    {"warehouse", Shape::Box, {60, 14, 30}, Rgb(160, 150, 140), Rgb(110, 100, 95)},
    {"containers", Shape::Box, {12, 5, 5}, Rgb(190, 80, 50), Rgb(60, 100, 150)},
    {"crane", Shape::Frame, {20, 45, 12}, Rgb(220, 150, 40), Rgb(220, 150, 40)},
    {"ship", Shape::Box, {90, 16, 18}, Rgb(60, 70, 90), Rgb(220, 220, 225)},
    {"aircraft", Shape::Box, {40, 8, 36}, Rgb(235, 235, 240), Rgb(40, 110, 190)},
    {"grainElevator", Shape::Tower, {14, 36, 14}, Rgb(200, 200, 195), Rgb(160, 160, 155)},
    {"temple", Shape::Tower, {18, 30, 18}, Rgb(225, 190, 140), Rgb(200, 90, 40)},
    {"hut", Shape::Box, {6, 4, 6}, Rgb(180, 140, 100), Rgb(140, 110, 70)},
    {"japaneseHouse", Shape::Box, {9, 5, 9}, Rgb(225, 215, 195), Rgb(70, 75, 85)},
    {"stationHall", Shape::Box, {50, 14, 20}, Rgb(210, 170, 130), Rgb(150, 70, 50)},
    {"torii", Shape::Frame, {8, 8, 1}, Rgb(210, 50, 35), Rgb(40, 30, 30)},
    {"toyBlocks", Shape::Box, {4, 4, 4}, Rgb(230, 60, 60), Rgb(60, 120, 230)},
}};
// nullptr for a kind without an entry; the props loop leaves such things out of the picture.
const Landmark* LandmarkOf(std::string_view kind) {
  for (const Landmark& l : kLandmarks)
    if (l.kind == kind) return &l;
  return nullptr;
}

// One landmark accepted for the picture, with its own colours instead of the table's; `depth` is
// that of its foot and gives the drawing order.
struct Placed {
  const Landmark* look;
  Vector3 at;
  float yaw, scale;
  Color color, second;
  float depth;
};

// Falls back when the key is missing, is not an array or has fewer than three numbers. The alpha
// is fixed at 1.
Color ColorOr(const nlohmann::json& j, const char* key, Color fallback) {
  if (!j.contains(key) || !j[key].is_array() || j[key].size() < 3) return fallback;
  return {j[key][0].get<float>(), j[key][1].get<float>(), j[key][2].get<float>(), 1};
}

// Items and seeded scatters, as the level builder places them (the same seeds, the same track
// clearance); what stands too near the track is left out as there.
template <class Emit>
void ForEachItem(const std::vector<SceneryItem>& items, const std::optional<SceneryScatter>& scatter, float clearance,
                 float radius, const Track& track, Emit emit) {
  // A place is free when no track point lies within the clearance plus the thing's own radius,
  // measured flat.
  auto free = [&](Vector2 p, float r) {
    float d = 0.0f;
    return !track.Nearest(p.x, p.y, clearance + r, d);
  };
  for (const SceneryItem& item : items)
    if (free(item.Position, radius * item.Scale)) emit(item);
  if (!scatter) return;
  // The same seed gives the same places, as long as the draws below keep their number and order.
  Random rng(scatter->Seed);
  int placed = 0;
  // At most 20 tries for each wanted item: a count of 30 ends after 600, so an area filled by
  // track cannot hold the loop.
  for (int attempt = 0; placed < scatter->Count && attempt < scatter->Count * 20; ++attempt) {
    SceneryItem item;
    item.Position = {rng.Range(scatter->Min.x, scatter->Max.x), rng.Range(scatter->Min.y, scatter->Max.y)};
    item.Yaw = rng.Range(0.0f, 360.0f);
    item.Scale = rng.Range(scatter->MinScale, scatter->MaxScale);
    // Uses up one draw without needing its value; without it the places after this one would come
    // out differently.
    rng.Range(0, 1 << 20);
    // Checked after the draws, so a rejected place uses as many as an accepted one.
    if (free(item.Position, radius * item.Scale)) {
      emit(item);
      ++placed;
    }
  }
}

void DrawLandmark(View& v, const Placed& o) {
  const Landmark& l = *o.look;
  // Scale enlarges the three sides alike.
  const Vector3 s = l.size * o.scale;
  float x, y, d;
  switch (l.shape) {
    case Shape::Box: {
      // The body takes three quarters of the height: a house 5 high has walls of 3.75 and a roof
      // of 1.25.
      v.Box(o.at, o.yaw, {s.x, s.y * 0.75f, s.z}, o.color, o.second);
      // A roof: a lower, narrower box of the second colour.
      v.Box(o.at + Vector3{0, s.y * 0.75f, 0}, o.yaw, {s.x * 0.9f, s.y * 0.25f, s.z * 0.55f}, o.second, o.second);
      break;
    }
    case Shape::Tower:
      v.Box(o.at, o.yaw, {s.x, s.y * 0.85f, s.z}, o.color, o.second);
      v.Box(o.at + Vector3{0, s.y * 0.85f, 0}, o.yaw, {s.x * 0.6f, s.y * 0.15f, s.z * 0.6f}, o.second, o.second);
      break;
    case Shape::FlatTop:
      // Starts a tenth of the height under the ground, so that sloping ground leaves no gap below
      // its edge. A mesa 60 high reaches from -6 to 36, and the narrower upper box goes on to 60.
      v.Box(o.at + Vector3{0, -s.y * 0.1f, 0}, o.yaw, {s.x, s.y * 0.7f, s.z}, o.color, o.second);
      v.Box(o.at + Vector3{0, s.y * 0.6f, 0}, o.yaw, {s.x * 0.8f, s.y * 0.4f, s.z * 0.8f}, o.color, o.second);
      break;
    case Shape::Frame:
      v.Box(o.at + Vector3{-s.x * 0.4f, 0, 0}, o.yaw, {s.x * 0.12f, s.y, s.z * 0.2f}, o.color, o.color);
      v.Box(o.at + Vector3{s.x * 0.4f, 0, 0}, o.yaw, {s.x * 0.12f, s.y, s.z * 0.2f}, o.color, o.color);
      v.Box(o.at + Vector3{0, s.y * 0.85f, 0}, o.yaw, {s.x * 1.1f, s.y * 0.12f, s.z * 0.3f}, o.second, o.second);
      break;
    case Shape::Cone: {
      // Drawn as a flat triangle on the picture, so both the foot and the tip have to be in front
      // of the eye.
      if (!v.Project(o.at, x, y, d)) return;
      float tx, ty, td;
      if (!v.Project(o.at + Vector3{0, s.y, 0}, tx, ty, td)) return;
      const float half = s.x * 0.5f / d * v.focal;
      // The depth is put back by 0.3 of the width, so things standing near the mountain's foot are
      // drawn in front of it.
      v.Polygon({{x - half, y}, {tx, ty}, {x + half, y}}, d + s.x * 0.3f, v.Lit(o.color, {0.3f, 0.8f, -0.5f}, d));
      // The cap reaches 0.3 of the way down, where the triangle is 0.3 of its base wide, so their
      // edges line up. Being 0.5 nearer lets it pass the depth test over the mountain.
      v.Polygon({{tx - half * 0.3f, ty + (y - ty) * 0.3f}, {tx, ty}, {tx + half * 0.3f, ty + (y - ty) * 0.3f}},
                d + s.x * 0.3f - 0.5f, v.Lit(o.second, {0, 1, 0}, d));
      break;
    }
    default: {
      // Growing things are drawn as they face the eye: a trunk and a crown.
      if (!v.Project(o.at, x, y, d)) return;
      // Pixels per world unit at this depth: a tree 9 high at depth 90 with a focal of 536 stands
      // about 54 pixels tall.
      const float k = v.focal / d;
      const float height = s.y * k, width = s.x * k;
      // Flat shapes have no facing of their own; fixed normals light them the same whatever their
      // yaw.
      const Color trunk = v.Lit(o.color, {0, 0.6f, -0.8f}, d), crown = v.Lit(o.second, {0.2f, 0.9f, -0.3f}, d);
      const Color crownLit = v.Lit(Shade(o.second, 1.25f), {0.2f, 0.9f, -0.3f}, d);
      // Half the trunk's width, kept at one pixel or more so that distant trunks do not vanish.
      const float tw = std::max(1.0f, width * 0.12f);
      if (l.shape == Shape::Cactus) {
        v.Polygon({{x - width * 0.25f, y},
                   {x - width * 0.25f, y - height},
                   {x + width * 0.25f, y - height},
                   {x + width * 0.25f, y}},
                  d, crown);
        v.Polygon({{x - width, y - height * 0.45f},
                   {x - width, y - height * 0.75f},
                   {x - width * 0.7f, y - height * 0.75f},
                   {x - width * 0.7f, y - height * 0.45f}},
                  d, crown);
        break;
      }
      // Trunk and crown share one depth and the trunk is painted first, so it stays visible where
      // the crown overlaps it.
      const float trunkTop = l.shape == Shape::Palm ? height * 0.85f : height * 0.35f;
      v.Polygon({{x - tw, y}, {x - tw, y - trunkTop}, {x + tw, y - trunkTop}, {x + tw, y}}, d, trunk);
      if (l.shape == Shape::Conifer) {
        v.Polygon({{x - width * 0.5f, y - height * 0.2f}, {x, y - height}, {x + width * 0.5f, y - height * 0.2f}}, d,
                  crown);
      } else if (l.shape == Shape::Palm) {
        v.Polygon({{x - width * 0.6f, y - height * 0.78f},
                   {x, y - height},
                   {x + width * 0.6f, y - height * 0.78f},
                   {x, y - height * 0.86f}},
                  d, crown);
      } else {
        v.Disc(x, y - height * 0.6f, width * 0.5f, d, crown);
        // A smaller, brighter disc up and to the left; the 0.1 brings it in front of the crown.
        v.Disc(x - width * 0.12f, y - height * 0.68f, width * 0.28f, d - 0.1f, crownLit);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
void DrawSky(View& v, const LevelData& level) {
  const LevelSky& sky = level.Sky;
  for (int y = 0; y < v.h; ++y) {
    // 1 at the top row, 0 at the horizon and negative below it. The max keeps the division sound
    // when the horizon lies at or above the picture's top.
    const float up = (v.horizon - static_cast<float>(y)) / std::max(1.0f, v.horizon);
    // A larger exponent brings the top colour further down: with 2, a quarter of the way up
    // already mixes in half of it. The lower limit of 0.3 keeps the division from failing at zero.
    const Color c = up >= 0.0f
                        ? Lerp(sky.Horizon, sky.Top, std::pow(Mathf::Clamp01(up), 1.0f / std::max(0.3f, sky.Exponent)))
                        : Lerp(sky.Horizon, sky.Bottom, -up);
    for (int x = 0; x < v.w; ++x) v.p->pixels[static_cast<size_t>(y) * v.w + x] = Color32(c);
  }
  // The sun, where it stands in view.
  float x, y, d;
  if (v.sun.y > 0.0f && v.Project(v.eye + v.sun * 1000.0f, x, y, d)) {
    const Color glow = Lerp(sky.Horizon, Color(1, 0.98f, 0.9f, 1), 0.6f);
    for (float r = v.h * 0.09f; r > v.h * 0.035f; r -= v.h * 0.012f)
      v.Disc(x, y, r, 1e8f, Color(glow.r, glow.g, glow.b, 0.12f));
    v.Disc(x, y, v.h * 0.035f, 1e8f, {1.0f, 0.98f, 0.9f, 1});
  }
  // Puts the whole picture back to infinitely far, so this has to run before anything whose depth
  // is still needed.
  std::fill(v.depth.begin(), v.depth.end(), std::numeric_limits<float>::infinity());
}

// The ground, column by column from near to far: each step up the picture that a further piece
// of ground reaches is painted with that piece.
void DrawGround(View& v, const Ground& g, const Track& track) {
  const Color ballast{0.36f, 0.31f, 0.27f, 1}, rail{0.22f, 0.2f, 0.2f, 1}, sleeper{0.30f, 0.22f, 0.16f, 1};
  // A negative index means that the level names no layer for the track; an index that is set must
  // lie within the layers.
  const Color trackLayer =
      g.t.TrackLayerIndex >= 0 ? g.t.Layers[static_cast<size_t>(g.t.TrackLayerIndex)].Tint : ballast;
  for (int x = 0; x < v.w; ++x) {
    // Not normalised on purpose: it advances exactly one unit along `forward`, so the step s below
    // is the same depth that Project gives.
    const Vector3 dir = v.forward + v.right * ((static_cast<float>(x) + 0.5f - v.w * 0.5f) / v.focal);
    float top = static_cast<float>(v.h);  // rows at and below this are painted
    // Steps are 0.2 units up to a distance of 50 and 0.4% of the distance beyond, so 4 units at
    // 1000: fine where ground fills many rows, coarse where it fills few.
    for (float s = 1.0f; s < kFar && top > 0.0f; s += std::max(0.2f, s * 0.004f)) {
      const Vector3 at = v.eye + dir * s;
      // Past the terrain's edge the column ends, and the sky already painted there stays.
      if (!g.Inside(at.x, at.z)) break;
      float y = g.HeightAt(at.x, at.z);
      const float waterY = g.WaterAt(at.x, at.z);
      // Dry samples hold minus infinity, so they never count as wet.
      const bool wet = waterY > y;
      if (wet) y = waterY;
      const float row = v.horizon - (y - v.eye.y) / s * v.focal;
      // This piece lies behind nearer ground already painted, so its colour need not be worked
      // out.
      if (row >= top) continue;
      Color c;
      Vector3 n{0, 1, 0};
      if (wet) {
        const Color deep = Lerp(v.fog, Color(0.1f, 0.3f, 0.45f, 1), 0.8f);
        // The wave mixes in between 0.05 and 0.45 of the light colour, so the water shows bands.
        c = Lerp(deep, Lerp(v.fog, Color(0.85f, 0.9f, 0.95f, 1), 0.5f),
                 0.25f + 0.2f * std::sin(at.x * 0.3f + at.z * 0.11f));
      } else {
        n = g.NormalAt(at.x, at.z);
        c = g.LayerColour(at.x, at.z, n);
        // Paving replaces the layer colour, but the track is still drawn over it.
        if (const Color& paved = g.PavingAt(at.x, at.z); paved.a > 0.0f) c = paved;
        float near = 0.0f;
        // Further away the track is too thin to show, so the search is saved.
        if (s < 700.0f) {
          // The extra sample step allows for the nearest sample lying somewhat ahead or behind,
          // while the true distance to the line is less.
          if (const TrackPoint* p = track.Nearest(at.x, at.z, g.t.TrackLayerWidth + kTrackSampleStep, near)) {
            // Across the line from its nearest sample, square to the track (the samples are a
            // couple of units apart; the distance to the sample itself would draw rings).
            const Vector3 off = at - p->at;
            const Vector3 side = Vector3::Cross(Vector3::up(), p->along);
            const float d = std::fabs(Vector3::Dot(off, side));
            if (d < g.t.TrackLayerWidth) c = Lerp(c, trackLayer, 0.7f);
            if (d < kBallastHalfWidth) {
              c = ballast;
              // The offset can be negative before the sample; adding 100 keeps fmod's result
              // positive, so the sleepers repeat evenly on both sides of it.
              const float along = Vector3::Dot(off, p->along) + 100.0f;
              // A sleeper is 0.3 wide every 1.1 units and reaches 1.3 to each side; beyond 150
              // they would only flicker together.
              if (s < 150.0f && std::fmod(along, 1.1f) < 0.3f && d < 1.3f) c = sleeper;
              // Beyond about 55 units the rail's thickness grows with the distance, which keeps it
              // about equally wide on the picture.
              if (std::fabs(d - kRailOffset) < std::max(0.06f, s * 0.0011f)) c = rail;
            }
          }
        }
      }
      const Color lit = v.Lit(c, n, s);
      const int from = std::max(0, static_cast<int>(std::ceil(row)));
      // Fills the rows between this piece and the nearer ground. No depth test is needed, since
      // the column runs from near to far and `top` only moves up.
      for (int r = from; r < static_cast<int>(top) && r < v.h; ++r) {
        const size_t i = static_cast<size_t>(r) * v.w + x;
        v.p->pixels[i] = Color32(lit);
        v.depth[i] = s;
      }
      top = std::min(top, static_cast<float>(from));
    }
  }
}

// The train on the main line where the camera looks: boxes along the track, the engine in front.
// The stations' platforms: low boxes beside their stretch of line, a few units at a time, further
// pieces first.
void DrawPlatforms(View& v, const LevelData& level, const Track& track) {
  std::vector<std::pair<float, std::array<Vector3, 2>>> pieces;  // depth, (centre, along)
  std::vector<const LevelStation*> owners;
  for (const LevelStation& st : level.Stations) {
    // A station whose spline has no line here is left out; of splines with the same name the first
    // is taken.
    const auto named = std::find(track.names.begin(), track.names.end(), st.Spline);
    if (named == track.names.end()) continue;
    const std::vector<TrackPoint>& line = track.lines[static_cast<size_t>(named - track.names.begin())];
    // The cross product of up and the line's direction points to its right, so the left side needs
    // the minus.
    const float side = st.Side == TrackSide::Right ? 1.0f : -1.0f;
    for (const TrackPoint& p : line) {
      // Distance is the platform's middle: at 200 with a length of 60 it covers 170 to 230 along
      // the line.
      if (std::fabs(p.distance - st.Distance) > st.Length * 0.5f) continue;
      const Vector3 across = Vector3::Cross(Vector3::up(), p.along) * side;
      // Offset runs to the platform's near edge: an offset of 3 and a width of 4 put the centre at
      // 5.
      const Vector3 centre = p.at + across * (st.Offset + st.Width * 0.5f);
      float x, y, d;
      if (!v.Project(centre, x, y, d) || d > kFar * 0.5f) continue;
      pieces.push_back({d, {centre, p.along}});
      // Kept in step with `pieces`: entry i of both belongs to the same slab.
      owners.push_back(&st);
    }
  }
  // Sorting indices instead of the pieces leaves the two lists matched.
  std::vector<size_t> order(pieces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pieces[a].first > pieces[b].first; });
  const Color slab{0.62f, 0.6f, 0.56f, 1}, edge{0.85f, 0.75f, 0.3f, 1};
  for (size_t i : order) {
    const auto& [centre, along] = pieces[i].second;
    const LevelStation& st = *owners[i];
    // Negated because Box turns its x towards -z for a positive yaw.
    const float yaw = -std::atan2(along.z, along.x) * Mathf::Rad2Deg;
    // Slightly longer than the sample step, so that neighbouring slabs overlap and show no seams.
    v.Box(centre, yaw, {kTrackSampleStep * 1.05f, st.Height, st.Width}, slab, Lerp(slab, edge, 0.2f));
  }
}

// The main line's point nearest to a place, or nullptr without a track.
const TrackPoint* NearestOnMainLine(const Track& track, Vector3 place) {
  // The first line kept by Track counts as the main line. The pointer returned is into `track` and
  // lives as long as it does.
  if (track.lines.empty()) return nullptr;
  const TrackPoint* best = nullptr;
  float bestSq = std::numeric_limits<float>::infinity();
  for (const TrackPoint& p : track.lines.front()) {
    const float sq = (p.at - place).sqrMagnitude();
    if (sq < bestSq) bestSq = sq, best = &p;
  }
  return best;
}

// The train on the main line round a point: boxes along the track, the engine in front.
void DrawTrain(View& v, const Track& track, const PictureTrain& train, const TrackPoint& stand) {
  const std::vector<TrackPoint>& line = track.lines.front();
  // Works only when `stand` is an element of the first line itself, as NearestOnMainLine returns
  // it; a copy would give a meaningless index.
  const size_t best = static_cast<size_t>(&stand - line.data());
  // Vehicles from the back of the train to the front, each a run of track points.
  struct Vehicle {
    float length;
    bool engine;
  };
  std::vector<Vehicle> vehicles;
  // Cars come first and the engine last, because the index below grows along the line and so puts
  // the engine at the front.
  for (int c = 0; c < train.cars; ++c) vehicles.push_back({train.carLength, false});
  vehicles.push_back({train.engineLength, true});
  float total = 0.0f;
  for (const Vehicle& veh : vehicles) total += veh.length + 1.0f;
  const int steps = static_cast<int>(total / kTrackSampleStep);
  // Starts half the train's length back, so that its middle falls on the stand: three cars and an
  // engine of 12 units each make 52 with gaps, 26 points, so it starts 13 points before.
  long index = static_cast<long>(best) - steps / 2;
  // Accepts an index beyond either end, including a negative one, by going round the line.
  auto pointAt = [&](long i) -> const TrackPoint& {
    const long n = static_cast<long>(line.size());
    return line[static_cast<size_t>(((i % n) + n) % n)];
  };
  // Nearer vehicles last, so that they cover the further ones.
  std::vector<std::pair<float, std::function<void()>>> draws;
  for (const Vehicle& veh : vehicles) {
    // At least one point long, so that the vehicle's two ends differ.
    const long count = std::max(1L, static_cast<long>(veh.length / kTrackSampleStep));
    const TrackPoint& a = pointAt(index);
    const TrackPoint& b = pointAt(index + count);
    // The gap comes out as one whole point, since 0.5 + 0.5 is cut to 1.
    index += count + static_cast<long>(1.0f / kTrackSampleStep + 0.5f);
    const Vector3 from = a.at, to = b.at;
    const Vector3 mid = (from + to) * 0.5f;
    Vector3 along = to - from;
    // Vehicles stay level on a slope; their height is the middle between the two ends.
    along.y = 0;
    if (along.sqrMagnitude() < 1e-4f) continue;
    const float yaw = std::atan2(along.z, along.x) * Mathf::Rad2Deg;
    // The length comes from the points reached, not from the vehicle's own figure, so that the box
    // fits its stretch of track.
    const float length = along.magnitude();
    const bool engine = veh.engine;
    // `v`, `train` and the values by copy are used only when the list is run at the end of this
    // function, so the references stay valid.
    draws.push_back(
        {(mid - v.eye).sqrMagnitude(), [&v, mid, yaw, length, engine, &train, along] {
           // The body begins where the band of wheels ends, 0.45 above the track.
           const Vector3 base = mid + Vector3{0, 0.45f, 0};
           // Box's yaw turns its x across; here the length runs along the track.
           const float boxYaw = -yaw;
           // Wheels under it: a dark band.
           v.Box(mid, boxYaw, {length * 0.85f, 0.45f, 1.3f}, {0.12f, 0.12f, 0.12f, 1}, {0.12f, 0.12f, 0.12f, 1});
           if (!engine) {
             v.Box(base, boxYaw, {length, 2.3f, 1.85f}, train.carBody, train.roof);
             // The stripe is a little longer and wider than the body, so its sides stand just
             // outside and are not hidden.
             v.Box(base + Vector3{0, 1.2f, 0}, boxYaw, {length * 1.001f, 0.35f, 1.87f}, train.carAccent,
                   train.carAccent);
           } else if (train.steam) {
             const Vector3 ahead = along.normalized();
             // Footplate, boiler to the front, cab at the back, chimney and dome on top.
             v.Box(base, boxYaw, {length, 0.5f, 1.9f}, train.roof, train.roof);
             // Shares of the length measured from the middle: the boiler runs from -0.24 to 0.48
             // and the cab below from -0.5 to -0.22, so they overlap slightly and leave no gap.
             v.Box(base + ahead * (length * 0.12f) + Vector3{0, 0.5f, 0}, boxYaw, {length * 0.72f, 1.4f, 1.45f},
                   train.body, train.body);
             v.Box(base + ahead * (length * 0.12f) + Vector3{0, 1.25f, 0}, boxYaw, {length * 0.73f, 0.16f, 1.47f},
                   train.accent, train.accent);
             v.Box(base + ahead * (-length * 0.36f) + Vector3{0, 0.5f, 0}, boxYaw, {length * 0.28f, 2.2f, 1.9f},
                   train.body, train.roof);
             v.Box(base + ahead * (length * 0.40f) + Vector3{0, 1.9f, 0}, boxYaw, {0.55f, 0.75f, 0.55f}, train.roof,
                   train.roof);
             v.Box(base + ahead * (length * 0.05f) + Vector3{0, 1.9f, 0}, boxYaw, {0.8f, 0.35f, 0.7f}, train.body,
                   train.body);
           } else {
             v.Box(base, boxYaw, {length, 2.4f, 1.9f}, train.body, train.roof);
             v.Box(base + Vector3{0, 0.9f, 0}, boxYaw, {length * 1.001f, 0.3f, 1.92f}, train.accent, train.accent);
           }
         }});
  }
  // Compares only the distances, as the stored functions have no order.
  std::sort(draws.begin(), draws.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& [distance, draw] : draws) draw();
}

}  // namespace

PictureTrain TrainForLine(const std::string& scene) {
  const LineTraits& traits = TraitsOfLine(scene);
  // A negative preset means that the line names none, and the first engine is asked for instead.
  const int index = FirstChooserEngine(scene, traits.EnginePreset >= 0 ? traits.EnginePreset : 0);
  const RosterRow& row = EngineTraits(index);
  const Livery livery = LiveryFor(row);
  const CarSetLook& cars = CarSetLookAt(row.DefaultCarSet);
  PictureTrain train;
  train.body = livery.body;
  train.accent = livery.accent;
  train.roof = livery.roof;
  train.engineLength = LeadingNumber(row.Length, 20.0f) / 1.67f;
  train.steam = row.Steam;
  // Between one and four cars are drawn, whatever the set holds: 8 become 4 and 0 becomes 1.
  train.cars = std::clamp(cars.cars, 1, 4);
  // The set's first kind gives the length for all cars drawn.
  train.carLength = CarLength(cars.kinds[0]);
  train.carBody = cars.body;
  train.carAccent = cars.accent;
  return train;
}

std::shared_ptr<ui::Picture> LinePicture(const LevelData& level, const PictureTrain& train, const std::string& name,
                                         int width, int height) {
  // Starts opaque black; the sky then covers it fully.
  auto picture = ui::Picture::Solid(name, width, height, Color32(0, 0, 0, 255));
  View v;
  v.p = picture.get();
  v.w = width;
  v.h = height;
  v.depth.assign(static_cast<size_t>(width) * height, std::numeric_limits<float>::infinity());
  const Track track(level);
  // The train stands on the main line where the level's own camera looks; the picture is taken
  // from beside the line on that camera's side, a little ahead and above, so that the train
  // fills the middle of the menu and the line's country lies behind it.
  const LevelCamera cam = level.Cameras.empty() ? LevelCamera{} : level.Cameras.front();
  // nullptr when the level has no usable spline; then the level camera's own place is used and no
  // train is drawn.
  const TrackPoint* stand = NearestOnMainLine(track, cam.LookAt);
  Vector3 target = cam.LookAt, eye = cam.Position;
  if (stand) {
    const Vector3 side = Vector3::Cross(Vector3::up(), stand->along);
    // Tells on which side of the line the level's camera stands, so the picture is taken from
    // there too.
    const float toCamera = Vector3::Dot(cam.Position - stand->at, side) >= 0.0f ? 1.0f : -1.0f;
    target = stand->at + stand->along * 6.0f + Vector3{0, 1.5f, 0};
    // The eye is 30 units aside and 34 along the line while the target is only 6 along, so the
    // view looks back at the engine's front.
    eye = stand->at + side * (toCamera * 30.0f) + stand->along * 34.0f + Vector3{0, 7.0f, 0};
  }
  v.eye = eye;
  Vector3 look = target - eye;
  look.y = 0;
  // A view straight up or down leaves no level direction, so a fixed one is taken.
  v.forward = look.sqrMagnitude() > 1e-6f ? look.normalized() : Vector3::forward();
  v.right = Vector3::Cross(Vector3::up(), v.forward);
  // Makes the picture's height span the field of view: 500 rows give 250 / tan(25 degrees), about
  // 536.
  v.focal = height * 0.5f / std::tan(kFieldOfView * 0.5f * Mathf::Deg2Rad);
  // The rotation's forward is the way the light travels; turned round, it points to the sun.
  v.sun =
      Quaternion::Euler(level.Sun.Rotation.x, level.Sun.Rotation.y, level.Sun.Rotation.z) * Vector3::forward() * -1.0f;
  v.sunTint = level.Sun.Tint * (level.Sun.Intensity * 0.75f);
  v.ambient = level.Sky.Ambient * 1.1f;
  // Without fog the start is put at the drawing limit, so nothing drawn is tinted; the horizon
  // colour still serves the water.
  v.fog = level.Sky.Fog ? level.Sky.FogColor : level.Sky.Horizon;
  v.fogStart = level.Sky.Fog ? level.Sky.FogStart : kFar;
  // Cut to the drawing limit, so that ground is wholly fog where it ends and no edge shows.
  v.fogEnd = level.Sky.Fog ? std::min(level.Sky.FogEnd, kFar) : kFar * 2.0f;

  // The ground in view: the triangle the camera sees, out to the far distance.
  const float halfWidth = width * 0.5f / v.focal * kFar;
  const Vector3 far = v.eye + v.forward * kFar;
  const Vector3 corners[3] = {v.eye, far - v.right * halfWidth, far + v.right * halfWidth};
  Vector2 lo{corners[0].x, corners[0].z}, hi = lo;
  // The flat rectangle round the triangle, which the next lines cut to the terrain so that no
  // samples are spent outside it.
  for (const Vector3& c : corners)
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.z)}, hi = {std::max(hi.x, c.x), std::max(hi.y, c.z)};
  lo = {std::max(lo.x, level.Terrain.Origin.x), std::max(lo.y, level.Terrain.Origin.z)};
  hi = {std::min(hi.x, level.Terrain.Origin.x + level.Terrain.Size.x),
        std::min(hi.y, level.Terrain.Origin.z + level.Terrain.Size.z)};
  // When the view misses the terrain, a small patch keeps the sample grid usable.
  if (hi.x <= lo.x || hi.y <= lo.y) hi = lo + Vector2{kGridStep * 4, kGridStep * 4};
  Ground ground(level, track, lo, hi);
  // Never inside a hill beside the line.
  v.eye.y = std::max(v.eye.y, ground.HeightAt(v.eye.x, v.eye.z) + 3.0f);
  const Vector3 view = target - v.eye;
  const float pitch = std::atan2(-view.y, std::sqrt(view.x * view.x + view.z * view.z));
  // Worked out from the raised eye so that the target falls on the middle row. Looking 5.5 down
  // over 41 units with a focal of 536 puts the horizon about 72 rows above the middle.
  v.horizon = height * 0.5f - std::tan(pitch) * v.focal;

  // Water and paved ground from the level's landmarks; the rest stands on the ground.
  std::vector<Placed> placed;
  // Adds a thing to the list when it can be seen. `level`, here a height and not the level data,
  // sets its foot; without it the thing stands on the sampled ground.
  auto keep = [&](const Landmark* look, const SceneryItem& item, Color color, Color second,
                  std::optional<float> level) {
    Vector3 at{item.Position.x, 0, item.Position.y};
    at.y = level ? *level : ground.HeightAt(at.x, at.z);
    float x, y, d;
    if (!v.Project(at, x, y, d) || d > kFar) return;
    // Its largest size in pixels, so that something centred off the side but reaching into the
    // picture is kept.
    const float reach = std::max(look->size.x, look->size.y) * item.Scale / d * v.focal;
    if (x < -reach || x > width + reach) return;
    placed.push_back({look, at, item.Yaw, item.Scale, color, second, d});
  };
  // The section is optional; without it only the scenery groups are drawn.
  if (auto props = level.Features.find("props"); props != level.Features.end() && props->second.is_array()) {
    for (const nlohmann::json& g : props->second) {
      const std::string kind = g.value("kind", "");
      if (kind == "water" && g.contains("min") && g.contains("max")) {
        // Only marks the samples; DrawGround shows the water where it lies above the ground, so
        // this loop has to run before it.
        ground.Cover(ground.water, {g["min"][0].get<float>(), g["min"][1].get<float>()},
                     {g["max"][0].get<float>(), g["max"][1].get<float>()}, g.value("level", 0.0f));
        continue;
      }
      if (kind == "ground" && g.contains("min") && g.contains("max")) {
        // Grey unless the first layer named is among the terrain's, whose tint is then used.
        Color paved{0.45f, 0.45f, 0.47f, 1};
        if (g.contains("layers") && g["layers"].is_array() && !g["layers"].empty())
          for (const LevelTerrainLayer& layer : level.Terrain.Layers)
            if (layer.Name == g["layers"][0].get<std::string>()) paved = layer.Tint;
        ground.Cover(ground.paving, {g["min"][0].get<float>(), g["min"][1].get<float>()},
                     {g["max"][0].get<float>(), g["max"][1].get<float>()}, paved);
        continue;
      }
      const Landmark* look = LandmarkOf(kind);
      if (!look) continue;
      std::vector<SceneryItem> items;
      if (g.contains("items") && g["items"].is_array())
        for (const nlohmann::json& it : g["items"])
          if (it.contains("position"))
            items.push_back({{it["position"][0].get<float>(), it["position"][1].get<float>()},
                             it.value("yaw", 0.0f),
                             it.value("scale", 1.0f)});
      std::optional<SceneryScatter> scatter;
      if (g.contains("scatter")) {
        const nlohmann::json& sc = g["scatter"];
        // Seed, count and scales have defaults, but `min` and `max` must be given as pairs.
        scatter = SceneryScatter{sc.value("seed", 1ull),
                                 sc.value("count", 0),
                                 {sc["min"][0].get<float>(), sc["min"][1].get<float>()},
                                 {sc["max"][0].get<float>(), sc["max"][1].get<float>()},
                                 sc.value("minScale", 0.8f),
                                 sc.value("maxScale", 1.2f)};
      }
      const Color color = ColorOr(g, "color", look->color), second = ColorOr(g, "secondColor", look->second);
      std::optional<float> onWater;
      // A given height replaces the ground's, so that a ship, for example, can stand on the water.
      if (g.contains("level")) onWater = g.value("level", 0.0f);
      // The radius of 0 leaves the clearance alone to keep these off the track.
      ForEachItem(items, scatter, g.value("clearance", 6.0f), 0.0f, track,
                  [&](const SceneryItem& item) { keep(look, item, color, second, onWater); });
    }
  }
  for (const SceneryGroup& g : level.Scenery) {
    // Fences and wires have no landmark shape and are left out.
    if (g.Kind == SceneryKind::Fence || g.Kind == SceneryKind::Wires) continue;
    const Landmark* look = LandmarkOf(g.Kind == SceneryKind::Trees    ? "trees"
                                      : g.Kind == SceneryKind::Houses ? "houses"
                                                                      : "farms");
    // The room each kind needs round its centre, multiplied by the item's scale and added to the
    // group's clearance.
    const float radius = g.Kind == SceneryKind::Trees ? 2.5f : g.Kind == SceneryKind::Houses ? 7.5f : 26.0f;
    ForEachItem(g.Items, g.Scatter, g.Clearance, radius, track,
                [&](const SceneryItem& item) { keep(look, item, g.MainColor, g.SecondColor, std::nullopt); });
  }

  DrawSky(v, level);
  // Overwrites pixels and depths without testing, so it must come before the shapes that stand on
  // it.
  DrawGround(v, ground, track);
  // Far things first: faces carry a single depth each, so the order helps where that alone would
  // be too coarse.
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
  for (const Placed& o : placed) DrawLandmark(v, o);
  DrawPlatforms(v, level, track);
  if (stand) DrawTrain(v, track, train, *stand);
  picture->version = 1;
  return picture;
}

}  // namespace fp::content
