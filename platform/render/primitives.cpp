#include "platform/render/primitives.h"

#include <algorithm>
#include <cmath>

namespace fp::Primitives {

namespace {
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
  m->name = name;
  m->RecalculateBounds();
  return m;
}
// Adds a quad a-b-c-d given clockwise seen from its front.
void Quad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  const uint32_t i = static_cast<uint32_t>(m.vertices.size());
  for (Vector3 v : {a, b, c, d}) {
    m.vertices.push_back(v);
    m.normals.push_back(n);
  }
  m.uv.insert(m.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  m.triangles.insert(m.triangles.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}
}  // namespace

std::shared_ptr<Mesh> Box(Vector3 size) {
  auto m = std::make_shared<Mesh>();
  const Vector3 h = size * 0.5f;
  // For each face: its normal and the in-face axes u (right) and v (up) as seen from outside,
  // so that in the left-handed frame Cross(v, u) == n.
  struct Face {
    Vector3 n, u, v;
  };
  const Face faces[] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front (facing -Z, towards a camera behind the origin)
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
  };
  for (const Face& f : faces) {
    const Vector3 c = Vector3::Scale(f.n, h), u = Vector3::Scale(f.u, h), v = Vector3::Scale(f.v, h);
    // Seen from the front, u points right and v up: bottom-left, top-left, top-right,
    // bottom-right runs clockwise.
    Quad(*m, c - u - v, c - u + v, c + u + v, c + u - v, f.n);
  }
  return Finish(m, "Box");
}

std::shared_ptr<Mesh> Plane(float width, float depth, int cells) {
  auto m = std::make_shared<Mesh>();
  const int n = std::max(1, cells);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const float s = static_cast<float>(i) / n, t = static_cast<float>(j) / n;
      m->vertices.push_back({(s - 0.5f) * width, 0, (t - 0.5f) * depth});
      m->normals.push_back(Vector3::up());
      m->uv.push_back({s, t});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const uint32_t a = static_cast<uint32_t>(j * (n + 1) + i), b = a + static_cast<uint32_t>(n + 1);
      // Seen from above (looking down -Y with +Z up the view), a -> b -> b+1 is clockwise.
      m->triangles.insert(m->triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
  return Finish(m, "Plane");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int sides) {
  auto m = std::make_shared<Mesh>();
  const int n = std::max(3, sides);
  const float h = height * 0.5f;
  // The side: a ring at the bottom and one at the top, smooth normals.
  for (int i = 0; i <= n; ++i) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / n;
    const Vector3 dir{std::sin(a), 0, std::cos(a)};
    m->vertices.push_back(dir * radius + Vector3{0, -h, 0});
    m->vertices.push_back(dir * radius + Vector3{0, h, 0});
    m->normals.insert(m->normals.end(), {dir, dir});
    const float s = static_cast<float>(i) / n;
    m->uv.insert(m->uv.end(), {{s, 0}, {s, 1}});
  }
  for (int i = 0; i < n; ++i) {
    const uint32_t b0 = static_cast<uint32_t>(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    m->triangles.insert(m->triangles.end(), {b0, t1, t0, b0, b1, t1});
  }
  // The caps: a centre and a ring each, flat normals.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap == 0 ? h : -h;
    const Vector3 n0{0, cap == 0 ? 1.0f : -1.0f, 0};
    const uint32_t centre = static_cast<uint32_t>(m->vertices.size());
    m->vertices.push_back({0, y, 0});
    m->normals.push_back(n0);
    m->uv.push_back({0.5f, 0.5f});
    for (int i = 0; i <= n; ++i) {
      const float a = 2.0f * Mathf::PI * static_cast<float>(i) / n;
      m->vertices.push_back({std::sin(a) * radius, y, std::cos(a) * radius});
      m->normals.push_back(n0);
      m->uv.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int i = 0; i < n; ++i) {
      const uint32_t a = centre + 1 + static_cast<uint32_t>(i), b = a + 1;
      if (cap == 0)
        m->triangles.insert(m->triangles.end(), {centre, a, b});
      else
        m->triangles.insert(m->triangles.end(), {centre, b, a});
    }
  }
  return Finish(m, "Cylinder");
}

std::shared_ptr<Mesh> Sphere(float radius, int rings, int segments) {
  auto m = std::make_shared<Mesh>();
  const int r = std::max(2, rings), s = std::max(3, segments);
  for (int j = 0; j <= r; ++j) {
    const float phi = Mathf::PI * static_cast<float>(j) / r;  // 0 at the bottom pole
    for (int i = 0; i <= s; ++i) {
      const float theta = 2.0f * Mathf::PI * static_cast<float>(i) / s;
      const Vector3 dir{std::sin(phi) * std::sin(theta), -std::cos(phi), std::sin(phi) * std::cos(theta)};
      m->vertices.push_back(dir * radius);
      m->normals.push_back(dir);
      m->uv.push_back({static_cast<float>(i) / s, static_cast<float>(j) / r});
    }
  }
  for (int j = 0; j < r; ++j)
    for (int i = 0; i < s; ++i) {
      const uint32_t a = static_cast<uint32_t>(j * (s + 1) + i), b = a + static_cast<uint32_t>(s + 1);
      // As the cylinder's side: lower ring a, upper ring b, going round by +theta.
      // The bands at the poles have one triangle a quad; the other would be degenerate.
      if (j != r - 1) m->triangles.insert(m->triangles.end(), {a, b + 1, b});
      if (j != 0) m->triangles.insert(m->triangles.end(), {a, a + 1, b + 1});
    }
  return Finish(m, "Sphere");
}

}  // namespace fp::Primitives
