#include "content/train/engine_shapes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "content/levels/painted_alphabet.h"
#include "game/train/roster.h"
#include "platform/math/math.h"

namespace fp::content {

namespace {

// Adds triangle a-b-c wound so that its front faces `outward`; returns its area-weighted normal.
Vector3 Triangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
  const Vector3 n = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
  if (Vector3::Dot(n, outward) < 0.0f) {
    m.triangles.insert(m.triangles.end(), {a, c, b});
    return n * -1.0f;
  }
  m.triangles.insert(m.triangles.end(), {a, b, c});
  return n;
}

uint32_t Vertex(Mesh& m, Vector3 at, Vector3 normal, Vector2 uv) {
  m.vertices.push_back(at);
  m.normals.push_back(normal);
  m.uv.push_back(uv);
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A flat cap fanned from a ring of vertices (given as positions), facing `normal`.
void Cap(Mesh& m, const std::vector<Vector3>& ring, Vector3 centre, Vector3 normal) {
  const uint32_t middle = Vertex(m, centre, normal, {0.5f, 0.5f});
  const uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (const Vector3& p : ring) Vertex(m, p, normal, {0.5f, 0.5f});
  for (uint32_t i = 0; i + 1 < ring.size(); ++i) Triangle(m, middle, first + i, first + i + 1, normal);
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
  m->name = name;
  m->RecalculateBounds();
  return m;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Turned shapes

std::shared_ptr<Mesh> TurnedShape(const std::vector<Vector2>& profile, int sides) {
  auto m = std::make_shared<Mesh>();
  const int n = std::max(3, sides);
  const size_t count = profile.size();
  if (count < 2) return Finish(m, "Turned");
  // The normal of the profile's segment from point k to k+1, in (radius, height).
  auto segmentNormal = [&](size_t k) {
    const Vector2 d{profile[k + 1].x - profile[k].x, profile[k + 1].y - profile[k].y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length < 1e-6f ? Vector2{0, 0} : Vector2{d.y / length, -d.x / length};
  };
  // A point listed twice is a crease: each copy shades with its own side.
  std::vector<Vector2> normals(count);
  for (size_t k = 0; k < count; ++k) {
    const Vector2 before = k > 0 ? segmentNormal(k - 1) : Vector2{0, 0};
    const Vector2 after = k + 1 < count ? segmentNormal(k) : Vector2{0, 0};
    const bool noBefore = before.x == 0.0f && before.y == 0.0f, noAfter = after.x == 0.0f && after.y == 0.0f;
    const Vector2 sum = noBefore ? after : (noAfter ? before : Vector2{before.x + after.x, before.y + after.y});
    const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y);
    normals[k] = length < 1e-6f ? Vector2{0, 1} : Vector2{sum.x / length, sum.y / length};
  }
  const float bottom = profile.front().y, top = profile.back().y;
  for (size_t k = 0; k < count; ++k)
    for (int i = 0; i <= n; ++i) {
      const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
      const Vector3 dir{std::sin(a), 0, std::cos(a)};
      Vertex(*m, dir * profile[k].x + Vector3{0, profile[k].y, 0}, dir * normals[k].x + Vector3{0, normals[k].y, 0},
             {static_cast<float>(i) / static_cast<float>(n), (profile[k].y - bottom) / std::max(1e-4f, top - bottom)});
    }
  const uint32_t ring = static_cast<uint32_t>(n + 1);
  for (size_t k = 0; k + 1 < count; ++k) {
    if (profile[k].x == profile[k + 1].x && profile[k].y == profile[k + 1].y) continue;
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
      const uint32_t b0 = static_cast<uint32_t>(k) * ring + i, b1 = b0 + 1, t0 = b0 + ring, t1 = t0 + 1;
      const Vector3 outward = m->normals[b0] + m->normals[t1];
      Triangle(*m, b0, t0, t1, outward);
      Triangle(*m, b0, t1, b1, outward);
    }
  }
  for (const bool upper : {false, true}) {
    const Vector2 end = upper ? profile.back() : profile.front();
    if (end.x <= 0.0f) continue;
    std::vector<Vector3> rim;
    for (int i = 0; i <= n; ++i) {
      const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
      rim.push_back({std::sin(a) * end.x, end.y, std::cos(a) * end.x});
    }
    Cap(*m, rim, {0, end.y, 0}, {0, upper ? 1.0f : -1.0f, 0});
  }
  return Finish(m, "Turned");
}

// ---------------------------------------------------------------------------------------------
// Lofts

std::shared_ptr<Mesh> LoftedBody(const std::vector<LoftSection>& sections, int around) {
  auto m = std::make_shared<Mesh>();
  const int n = std::max(4, around);
  const size_t count = sections.size();
  if (count < 2) return Finish(m, "Loft");
  auto power = [](float v, float e) { return std::copysign(std::pow(std::fabs(v), e), v); };
  const uint32_t ring = static_cast<uint32_t>(n + 1);
  std::vector<std::vector<Vector3>> rims(count);
  for (size_t k = 0; k < count; ++k) {
    const LoftSection& s = sections[k];
    const float e = 2.0f / std::max(1.0f, s.square);
    const float mid = (s.top + s.bottom) * 0.5f, half = (s.top - s.bottom) * 0.5f;
    for (int i = 0; i <= n; ++i) {
      // Starts under the body's centre so that the seam stays out of sight.
      const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(n) - Mathf::PI * 0.5f;
      const Vector3 p{s.halfWidth * power(std::cos(a), e), mid + half * power(std::sin(a), e), s.z};
      rims[k].push_back(p);
      Vertex(*m, p, Vector3::zero(), {static_cast<float>(i) / static_cast<float>(n), s.z});
    }
  }
  // Normals averaged over the faces around each vertex, the seam's two copies together.
  std::vector<Vector3> sum(m->vertices.size(), Vector3::zero());
  for (size_t k = 0; k + 1 < count; ++k) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
      const uint32_t a0 = static_cast<uint32_t>(k) * ring + i, a1 = a0 + 1, b0 = a0 + ring, b1 = b0 + 1;
      // The rings run up the right side and sections forward, so this winding faces out.
      m->triangles.insert(m->triangles.end(), {a0, b1, b0, a0, a1, b1});
      const Vector3 first = Vector3::Cross(m->vertices[b1] - m->vertices[a0], m->vertices[b0] - m->vertices[a0]);
      const Vector3 second = Vector3::Cross(m->vertices[a1] - m->vertices[a0], m->vertices[b1] - m->vertices[a0]);
      for (uint32_t v : {a0, b1, b0}) sum[v] = sum[v] + first;
      for (uint32_t v : {a0, b1, a1}) sum[v] = sum[v] + second;
    }
  }
  for (size_t k = 0; k < count; ++k) {
    const uint32_t seam0 = static_cast<uint32_t>(k) * ring, seam1 = seam0 + static_cast<uint32_t>(n);
    const Vector3 seam = sum[seam0] + sum[seam1];
    sum[seam0] = sum[seam1] = seam;
  }
  for (size_t v = 0; v < sum.size(); ++v) m->normals[v] = sum[v].normalized();
  for (const size_t k : {size_t{0}, count - 1}) {
    const LoftSection& s = sections[k];
    if (s.halfWidth < 1e-3f || s.top - s.bottom < 1e-3f) continue;
    Cap(*m, rims[k], {0, (s.top + s.bottom) * 0.5f, s.z}, {0, 0, k == 0 ? -1.0f : 1.0f});
  }
  return Finish(m, "Loft");
}

// ---------------------------------------------------------------------------------------------
// Lettering

namespace {

constexpr float kDot = 1.0f / 7.0f;      // one dot of the alphabet, the line being one unit tall
constexpr float kAdvance = 6.0f * kDot;  // a letter and the gap after it

}  // namespace

float LetteringLength(std::string_view text) {
  return text.empty() ? 0.0f : kAdvance * static_cast<float>(text.size()) - kDot;
}

std::shared_ptr<Mesh> LetteringMesh(std::string_view text) {
  auto m = std::make_shared<Mesh>();
  const Vector3 out{1, 0, 0};
  for (size_t c = 0; c < text.size(); ++c) {
    const PaintedGlyph* g = PaintedGlyphOf(static_cast<unsigned char>(text[c]));
    if (!g) continue;
    const float left = kAdvance * static_cast<float>(c);
    // Each run of dots in a row is one quad, grown down over the rows that repeat it.
    std::array<std::array<bool, 5>, 7> done{};
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col) {
        if (g->rows[static_cast<size_t>(row)][col] != '#' || done[static_cast<size_t>(row)][static_cast<size_t>(col)])
          continue;
        int end = col;
        while (end + 1 < 5 && g->rows[static_cast<size_t>(row)][end + 1] == '#') ++end;
        // A lower row repeats the run when it has exactly these dots, none of them used yet.
        auto sameRun = [&](int r) {
          const char* dots = g->rows[static_cast<size_t>(r)];
          for (int k = col; k <= end; ++k)
            if (dots[k] != '#' || done[static_cast<size_t>(r)][static_cast<size_t>(k)]) return false;
          return (col == 0 || dots[col - 1] != '#') && (end == 4 || dots[end + 1] != '#');
        };
        int last = row;
        while (last + 1 < 7 && sameRun(last + 1)) ++last;
        for (int r = row; r <= last; ++r)
          for (int k = col; k <= end; ++k) done[static_cast<size_t>(r)][static_cast<size_t>(k)] = true;
        const float z0 = left + kDot * static_cast<float>(col), z1 = left + kDot * static_cast<float>(end + 1);
        const float y1 = 1.0f - kDot * static_cast<float>(row), y0 = 1.0f - kDot * static_cast<float>(last + 1);
        const uint32_t a = Vertex(*m, {0, y0, z0}, out, {0, 0}), b = Vertex(*m, {0, y1, z0}, out, {0, 1});
        const uint32_t d = Vertex(*m, {0, y1, z1}, out, {1, 1}), e = Vertex(*m, {0, y0, z1}, out, {1, 0});
        Triangle(*m, a, b, d, out);
        Triangle(*m, a, d, e, out);
      }
  }
  return Finish(m, "Lettering");
}

namespace {

// The first run of three or more digits standing on its own in a text; with `marked`, only one
// that follows a railway's capitals ("SP 4449"), which tells a fleet number from a year.
std::string FleetNumber(const std::string& text, bool marked) {
  for (size_t i = 0; i < text.size();) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    const bool alone = (i == 0 || text[i - 1] == ' ') && (end == text.size() || text[end] == ',' || text[end] == ' ');
    // The word before it, all capitals.
    bool mark = i >= 2;
    for (size_t k = i - 1; mark && k > 0 && text[k - 1] != ' '; --k)
      mark = std::isupper(static_cast<unsigned char>(text[k - 1])) || text[k - 1] == '&';
    if (alone && end - i >= 3 && (!marked || mark)) return text.substr(i, end - i);
    i = end;
  }
  return {};
}

}  // namespace

std::string EngineNumber(const RosterRow& row) {
  std::string number = FleetNumber(row.AltNames, false);
  if (number.empty()) number = FleetNumber(row.EngineName, true);
  if (!number.empty()) return number;
  uint32_t hash = 2166136261u;
  for (char ch : row.EngineName) hash = (hash ^ static_cast<uint8_t>(ch)) * 16777619u;
  return std::to_string(1000u + hash % 9000u);
}

std::string OwnerLettering(const RosterRow& row) {
  const std::string& text = row.Operated;
  std::string owner = text.substr(0, text.find(','));
  // A lone word before the first comma begins a longer name ("Atchison, Topeka and Santa Fe
  // Railway") when what follows is a railway too.
  const size_t next = text.find(", ");
  if (next != std::string::npos && owner.find(' ') == std::string::npos && owner.size() > 1 &&
      std::islower(static_cast<unsigned char>(owner[1]))) {
    const std::string rest = text.substr(next + 2, text.find(',', next + 2) - next - 2);
    if (rest.ends_with("Railway") || rest.ends_with("Railroad")) owner += " " + rest;
  }
  // Only a railway's own name is painted: every word of it capitalised.
  std::vector<std::string_view> words;
  for (size_t i = 0; i <= owner.size();) {
    const size_t end = std::min(owner.find(' ', i), owner.size());
    if (end > i) words.emplace_back(owner.data() + i, end - i);
    i = end + 1;
  }
  if (words.empty()) return {};
  for (std::string_view word : words)
    if (word != "and" && word != "of" && !std::isupper(static_cast<unsigned char>(word[0]))) return {};
  constexpr size_t kLongest = 18;  // what fits along a hood at a readable size
  if (owner.size() > kLongest) {
    for (std::string_view tail : {" Railroad", " Railways", " Railway"})
      if (owner.ends_with(tail)) {
        owner.resize(owner.size() - tail.size());
        words.pop_back();
        break;
      }
  }
  if (owner.size() > kLongest) {
    // Initials, each part of a hyphened word counting ("Port Authority Trans-Hudson" is PATH).
    std::string initials;
    for (std::string_view word : words) {
      if (word == "and") {
        initials += '&';
        continue;
      }
      if (word == "of") continue;
      for (size_t i = 0; i < word.size();
           i = word.find('-', i) == std::string_view::npos ? word.size() : word.find('-', i) + 1)
        if (std::isupper(static_cast<unsigned char>(word[i]))) initials += word[i];
    }
    owner = initials;
  }
  for (char& ch : owner) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return owner;
}

}  // namespace fp::content
