// The engines' own shapes: turned and lofted parts shade smoothly and face outwards, and the
// painted lettering reads as the text it was given.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/train/engine_shapes.h"
#include "game/train/roster.h"

namespace fp::content {
namespace {

const std::vector<RosterRow>& Rows() {
  static const std::vector<RosterRow> rows = LoadShippedRoster().rows;
  return rows;
}

// Every triangle faces the way its corners' normals say, and those point away from `axis`
// (a point on the shape's axis for the vertex's height or depth).
template <typename AxisAt>
void ExpectFacingOut(const Mesh& mesh, AxisAt axis) {
  ASSERT_FALSE(mesh.triangles.empty());
  ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
  int wrong = 0, inward = 0;
  for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    const uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
    const Vector3 face = Vector3::Cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
    if (face.sqrMagnitude() < 1e-12f) continue;
    const Vector3 corners = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    wrong += Vector3::Dot(face, corners) <= 0.0f ? 1 : 0;
  }
  for (size_t v = 0; v < mesh.vertices.size(); ++v)
    inward += Vector3::Dot(mesh.normals[v], mesh.vertices[v] - axis(mesh.vertices[v])) < -1e-4f ? 1 : 0;
  EXPECT_EQ(wrong, 0) << "triangles wound against their normals";
  EXPECT_EQ(inward, 0) << "normals pointing into the shape";
}

// The largest angle, in degrees, between the normals of neighbouring vertices of one ring of a
// smooth surface: small when the normals are averaged, a facet's width when they are not.
float LargestTurn(const Mesh& mesh, size_t first, size_t count) {
  float worst = 0.0f;
  for (size_t i = first; i + 1 < first + count; ++i) {
    const float cosine = std::clamp(Vector3::Dot(mesh.normals[i], mesh.normals[i + 1]), -1.0f, 1.0f);
    worst = std::max(worst, std::acos(cosine) * 180.0f / 3.14159265f);
  }
  return worst;
}

TEST(EngineShapes, TurnedShapesFaceOutwardAndShadeSmoothly) {
  // A dome: flared foot, round crown closed at the top.
  const auto dome =
      TurnedShape({{1.0f, 0.0f}, {0.8f, 0.12f}, {0.66f, 0.3f}, {0.64f, 0.62f}, {0.3f, 0.97f}, {0.0f, 1.0f}}, 16);
  ExpectFacingOut(*dome, [](Vector3 v) { return Vector3{0, v.y, 0}; });
  EXPECT_NEAR(dome->bounds.size().y, 1.0f, 1e-4f);
  EXPECT_NEAR(dome->bounds.size().x, 2.0f, 0.01f);
  // Round a ring the normals turn by one step of the sixteen, not by a facet's corner.
  EXPECT_LT(LargestTurn(*dome, 17 * 2, 17), 360.0f / 16.0f + 0.5f);
}

TEST(EngineShapes, LoftedBodiesCloseAndShadeSmoothly) {
  struct Case {
    const char* what;
    float square;
  };
  for (const Case c : {Case{"a tube car's round section", 2.5f}, Case{"a carbody", 10.0f}}) {
    SCOPED_TRACE(c.what);
    const std::vector<LoftSection> sections{
        {-5.0f, 1.4f, 1.0f, 3.6f, c.square}, {2.0f, 1.4f, 1.0f, 3.6f, c.square}, {5.0f, 0.6f, 1.5f, 3.1f, c.square}};
    const auto body = LoftedBody(sections, 24);
    // Every normal leans away from the body's centre line across the section.
    ExpectFacingOut(*body, [](Vector3 v) { return Vector3{0, 2.3f, v.z}; });
    EXPECT_NEAR(body->bounds.min().z, -5.0f, 1e-4f);
    EXPECT_NEAR(body->bounds.max().z, 5.0f, 1e-4f);
    EXPECT_NEAR(body->bounds.size().x, 2.8f, 0.01f);
    EXPECT_NEAR(body->bounds.min().y, 1.0f, 0.01f);
    EXPECT_NEAR(body->bounds.max().y, 3.6f, 0.01f);
  }
  // The round section's normals turn little from vertex to vertex round the ring.
  const auto round = LoftedBody({{0.0f, 1.0f, 0.0f, 2.0f, 2.0f}, {4.0f, 1.0f, 0.0f, 2.0f, 2.0f}}, 24);
  EXPECT_LT(LargestTurn(*round, 0, 25), 360.0f / 24.0f + 0.5f);
}

// Where a lettering mesh paints: one cell a dot of the alphabet, looked at from +X.
std::set<std::pair<int, int>> Dots(const Mesh& mesh) {
  std::set<std::pair<int, int>> dots;
  for (size_t v = 0; v + 3 < mesh.vertices.size(); v += 4) {
    const Vector3 lo = Vector3::Min(mesh.vertices[v], mesh.vertices[v + 2]),
                  hi = Vector3::Max(mesh.vertices[v], mesh.vertices[v + 2]);
    for (int col = static_cast<int>(std::lround(lo.z * 7.0f)); col < static_cast<int>(std::lround(hi.z * 7.0f)); ++col)
      for (int row = static_cast<int>(std::lround(lo.y * 7.0f)); row < static_cast<int>(std::lround(hi.y * 7.0f));
           ++row)
        dots.insert({col, row});
  }
  return dots;
}

TEST(EngineShapes, EveryPaintedCharacterIsItsOwnShape) {
  const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ&-.";
  std::set<std::set<std::pair<int, int>>> seen;
  for (char c : alphabet) {
    SCOPED_TRACE(std::string(1, c));
    const auto mesh = LetteringMesh(std::string(1, c));
    const auto dots = Dots(*mesh);
    EXPECT_FALSE(dots.empty());
    EXPECT_TRUE(seen.insert(dots).second) << "drawn like another character";
    for (const Vector3& n : mesh->normals) EXPECT_FLOAT_EQ(n.x, 1.0f);
  }
  // Small letters paint as capitals; what the alphabet lacks leaves a gap of its width.
  EXPECT_EQ(Dots(*LetteringMesh("lner")), Dots(*LetteringMesh("LNER")));
  EXPECT_TRUE(LetteringMesh("?")->vertices.empty());
  const auto line = LetteringMesh("LNER 4472");
  EXPECT_NEAR(line->bounds.max().z, LetteringLength("LNER 4472"), 1e-4f);
  EXPECT_NEAR(line->bounds.min().y, 0.0f, 1e-4f);
  EXPECT_NEAR(line->bounds.max().y, 1.0f, 1e-4f);
}

TEST(EngineShapes, EnginesCarryTheirOwnNumbersAndTheirOwnersNames) {
  struct Case {
    int index;
    const char* number;  // empty: any number of four digits
    const char* owner;
  };
  const std::vector<Case> cases{
      {12, "4472", "LNER"},           // LNER 4472, BR 60103
      {41, "611", "N&W"},             // Norfolk and Western Railway, too long to paint
      {28, "3985", "UNION PACIFIC"},  // the railway's own word left off
      {31, "844", "UNION PACIFIC"},
      {48, "5000", "CTA"},  // Chicago Transit Authority
      {20, "", "PATH"},     // Port Authority Trans-Hudson, hyphened
      {55, "", "AT&SF"},    // Atchison, Topeka and Santa Fe Railway: one name across the comma
      {58, "", "LB&SC"},    // London, Brighton and South Coast Railway
      {17, "", "NEW YORK CENTRAL"},
      {7, "", "SOVIET RAILWAYS"},        // short enough to keep its word
      {26, "420", "LIRR"},               // Century 420, Long Island Rail Road
      {53, "4449", "SOUTHERN PACIFIC"},  // SP 4449 GS-4: the number in its name, after the railway's capitals
      {19, "", "LONDON UNDERGROUND"},    // 1995 Tube Stock: a year, not a number
      {64, "", "AMTRAK CALIFORNIA"},
      {0, "", ""},   // US short lines: not one railway
      {46, "", ""},  // American railroads
      {47, "", ""},  // Moscow Metro and other metros
      {32, "", ""},  // the toy railway
      {62, "", ""},  // track gangs
  };
  for (const Case& c : cases) {
    const RosterRow& row = Rows()[static_cast<size_t>(c.index)];
    SCOPED_TRACE(row.Id + " (" + row.AltNames + " / " + row.Operated + ")");
    const std::string number = EngineNumber(row);
    if (*c.number) {
      EXPECT_EQ(number, c.number);
    } else {
      EXPECT_EQ(number.size(), 4u);
      EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos);
    }
    EXPECT_EQ(OwnerLettering(row), c.owner);
  }
  // Each engine keeps its own number from run to run, and two classes seldom share one.
  std::set<std::string> numbers;
  for (const RosterRow& row : Rows()) {
    EXPECT_EQ(EngineNumber(row), EngineNumber(row));
    numbers.insert(EngineNumber(row));
  }
  EXPECT_GE(numbers.size(), 60u);
}

}  // namespace
}  // namespace fp::content
