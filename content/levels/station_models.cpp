#include "content/levels/station_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "content/levels/painted_alphabet.h"
#include "platform/render/primitives.h"
#include "platform/render/surface_textures.h"

namespace fp::content {

namespace {

// The marks over letters that the names use, drawn in the two rows above the capitals.
enum class Mark { None, Macron, Acute, Grave, Diaeresis, Circumflex, Tilde };

struct Accented {
  char32_t Lower, Upper;
  char32_t Base;
  Mark Over;
};

constexpr Accented kAccented[] = {
    {U'ā', U'Ā', U'A', Mark::Macron},     {U'ē', U'Ē', U'E', Mark::Macron},     {U'ī', U'Ī', U'I', Mark::Macron},
    {U'ō', U'Ō', U'O', Mark::Macron},     {U'ū', U'Ū', U'U', Mark::Macron},     {U'á', U'Á', U'A', Mark::Acute},
    {U'é', U'É', U'E', Mark::Acute},      {U'í', U'Í', U'I', Mark::Acute},      {U'ó', U'Ó', U'O', Mark::Acute},
    {U'ú', U'Ú', U'U', Mark::Acute},      {U'à', U'À', U'A', Mark::Grave},      {U'è', U'È', U'E', Mark::Grave},
    {U'ä', U'Ä', U'A', Mark::Diaeresis},  {U'ö', U'Ö', U'O', Mark::Diaeresis},  {U'ü', U'Ü', U'U', Mark::Diaeresis},
    {U'â', U'Â', U'A', Mark::Circumflex}, {U'ô', U'Ô', U'O', Mark::Circumflex}, {U'ñ', U'Ñ', U'N', Mark::Tilde},
};

const char* const kMarkRows[][2] = {
    {".....", "....."},  // none
    {".....", "#####"},  // macron
    {"...#.", "..#.."},  // acute
    {".#...", "..#.."},  // grave
    {".....", "#...#"},  // diaeresis
    {"..#..", ".#.#."},  // circumflex
    {".#..#", "#.##."},  // tilde
};

// One letter of a board: its capital and the mark over it.
struct Letter {
  const PaintedGlyph* Shape;
  Mark Over = Mark::None;
  char32_t Code = 0;  // the capital as the board letters it, accent and all
};

std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::vector<Letter> Letters(const std::string& name) {
  std::vector<Letter> out;
  for (char32_t c : Decode(name)) {
    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    if (const PaintedGlyph* g = PaintedGlyphOf(c)) {
      out.push_back({g, Mark::None, c});
      continue;
    }
    for (const Accented& a : kAccented)
      if (a.Lower == c || a.Upper == c) {
        out.push_back({PaintedGlyphOf(a.Base), a.Over, a.Upper});
        break;
      }
    // Anything else has no letter on a board; the name reads on without it.
  }
  return out;
}

// Each font cell is this many texels across; a letter takes 5 cells and a gap, 9 rows with its mark.
constexpr int kCell = 4;
constexpr int kMargin = 3;  // cells of board round the lettering

}  // namespace

std::string SignLettering(const std::string& name) {
  std::string utf8;
  for (const Letter& l : Letters(name)) {
    const char32_t c = l.Code;
    if (c < 0x80) {
      utf8.push_back(static_cast<char>(c));
    } else {  // the accented capitals all lie below U+0800
      utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return utf8;
}

std::shared_ptr<Texture2D> NameBoardTexture(const std::string& name, Color board) {
  const std::vector<Letter> letters = Letters(name);
  const int columns = std::max<int>(1, static_cast<int>(letters.size()) * 6 - 1) + 2 * kMargin;
  const int rows = 9 + 2 * kMargin - 1;
  auto t = std::make_shared<Texture2D>(columns * kCell, rows * kCell);
  t->name = "NameBoard " + name;
  t->wrapMode = TextureWrapMode::Clamp;
  const Color32 paint(245, 245, 240, 255);
  t->Fill(Color32(static_cast<uint8_t>(board.r * 255), static_cast<uint8_t>(board.g * 255),
                  static_cast<uint8_t>(board.b * 255), 255));
  auto cell = [&](int cx, int cy) {  // cy counts down from the top row
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) t->SetPixel(cx * kCell + x, (rows - 1 - cy) * kCell + y, paint);
  };
  // A white rim one cell in from the edge, as enamel boards have.
  for (int x = 1; x < columns - 1; ++x) {
    cell(x, 1);
    cell(x, rows - 2);
  }
  for (int y = 1; y < rows - 1; ++y) {
    cell(1, y);
    cell(columns - 2, y);
  }
  for (size_t i = 0; i < letters.size(); ++i) {
    const int left = kMargin + static_cast<int>(i) * 6;
    const char* const* mark = kMarkRows[static_cast<int>(letters[i].Over)];
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 5; ++c)
        if (mark[r][c] == '#') cell(left + c, kMargin - 1 + r);
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 5; ++c)
        if (letters[i].Shape->rows[static_cast<size_t>(r)][c] == '#') cell(left + c, kMargin + 1 + r);
  }
  t->Apply();
  return t;
}

namespace {

CombineInstance Block(Vector3 centre, Vector3 size, const std::shared_ptr<Material>& m) {
  return Placed(UnitBox(), centre, 0, size, m);
}

// A board's face: a quad showing the whole texture, its front towards -Z of its placement.
const std::shared_ptr<Mesh>& FaceQuad() {
  static const std::shared_ptr<Mesh> quad = [] {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    m->normals.assign(4, Vector3::back());
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->triangles = {0, 2, 1, 0, 3, 2};
    m->name = "NameBoardFace";
    m->RecalculateBounds();
    return m;
  }();
  return quad;
}

// Materials of the furniture, made once.
struct Furniture {
  std::shared_ptr<Material> edge = Paint({0.93f, 0.9f, 0.72f, 1}, "PlatformEdge");
  std::shared_ptr<Material> post = Paint({0.16f, 0.2f, 0.18f, 1}, "LampPost");
  std::shared_ptr<Material> lamp = Glow({1.0f, 0.93f, 0.72f, 1}, "PlatformLamp");
  std::shared_ptr<Material> seat = SurfaceMaterial(Surface::Wood, {0.5f, 0.3f, 0.16f, 1}, "BenchSlats");
  std::shared_ptr<Material> iron = Paint({0.12f, 0.13f, 0.14f, 1}, "BenchIron");
};

const Furniture& Kit() {
  static const Furniture kit;
  return kit;
}

}  // namespace

std::vector<CombineInstance> PlatformFurniture(const LevelStation& st, float away, float shelterLength,
                                               StationDress& dress) {
  const Furniture& k = Kit();
  std::vector<CombineInstance> pieces;
  const float half = st.Length * 0.5f;
  const float edge = -away * st.Width * 0.5f;  // the side of the track
  // The light line along the edge: painted coping, just proud of the top so it never flickers.
  pieces.push_back(Block({edge + away * 0.3f, 0.01f, 0}, {0.6f, 0.04f, st.Length}, k.edge));
  // Lamps every 20 units down the middle of the platform, their heads over the edge.
  const int lamps = std::max(2, static_cast<int>(st.Length / 20.0f));
  for (int i = 0; i < lamps; ++i) {
    const float z = -half + st.Length * (i + 0.5f) / lamps;
    const float x = away * std::min(st.Width * 0.1f, 0.4f);
    pieces.push_back(BeamBetween({x, -0.1f, z}, {x, 4.2f, z}, 0.14f, 0.14f, k.post));
    pieces.push_back(BeamBetween({x, 4.1f, z}, {x - away * 0.9f, 4.25f, z}, 0.1f, 0.1f, k.post));
    pieces.push_back(Block({x - away * 0.9f, 4.1f, z}, {0.45f, 0.22f, 0.45f}, k.lamp));
    ++dress.Lamps;
  }
  // Benches between the lamps, their backs to the far side of the platform.
  for (int i = 0; i + 1 < lamps; i += 2) {
    const float z = -half + st.Length * (i + 1.0f) / lamps;
    if (std::fabs(z) < shelterLength * 0.5f + 1.2f) continue;
    const float x = away * (st.Width * 0.5f - 0.7f);
    pieces.push_back(Block({x, 0.45f, z}, {0.45f, 0.06f, 1.8f}, k.seat));
    pieces.push_back(Block({x + away * 0.22f, 0.75f, z}, {0.06f, 0.5f, 1.8f}, k.seat));
    for (float end : {-0.8f, 0.8f}) pieces.push_back(Block({x, 0.22f, z + end}, {0.45f, 0.45f, 0.06f}, k.iron));
    ++dress.Benches;
  }
  return pieces;
}

std::vector<CombineInstance> NameBoards(const LevelStation& st, float away, const std::shared_ptr<Material>& face,
                                        StationDress& dress) {
  const Furniture& k = Kit();
  std::vector<CombineInstance> pieces;
  const std::shared_ptr<Texture2D>& texture = face->mainTexture;
  const float aspect = texture ? static_cast<float>(texture->width()) / static_cast<float>(texture->height()) : 4.0f;
  const float height = 0.75f, width = std::min(height * aspect, st.Width * 0.9f + 2.0f);
  const float boardHeight = width / aspect;
  const float top = 2.9f;
  auto board = [&](Vector3 at, float yaw) {
    const Quaternion r = Quaternion::Euler(0, yaw, 0);
    for (float x : {-width * 0.45f, width * 0.45f})
      pieces.push_back(BeamBetween(at + r * Vector3{x, -top, 0}, at + r * Vector3{x, 0, 0}, 0.1f, 0.1f, k.post));
    pieces.push_back({UnitBox(), 0, Matrix4x4::TRS(at, r, {width + 0.12f, boardHeight + 0.12f, 0.06f}), k.iron});
    // Faces on both sides, so that the board reads from either way.
    for (float turn : {0.0f, 180.0f})
      pieces.push_back({FaceQuad(), 0,
                        Matrix4x4::TRS(at + r * Quaternion::Euler(0, turn, 0) * Vector3{0, 0, -0.035f},
                                       r * Quaternion::Euler(0, turn, 0), {width, boardHeight, 1}),
                        face});
    ++dress.NameBoards;
  };
  // At each end across the platform, seen by a train running in; along it facing the track.
  const float inset = std::min(6.0f, st.Length * 0.1f);
  // The end boards keep clear of the platform's edge; a long name overhangs the back instead.
  const float clear = away * (-st.Width * 0.5f + 0.3f + width * 0.5f);
  for (float end : {-1.0f, 1.0f}) board({clear, top, end * (st.Length * 0.5f - inset)}, 0.0f);
  const int along = std::max(1, static_cast<int>(st.Length / 50.0f));
  for (int i = 0; i < along; ++i) {
    const float z = -st.Length * 0.5f + st.Length * (i + 0.5f) / along + 6.0f;
    board({away * (st.Width * 0.5f - 0.3f), top, z}, away > 0 ? 90.0f : -90.0f);
  }
  return pieces;
}

}  // namespace fp::content
