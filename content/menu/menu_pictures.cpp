/*
 * Draws the menu's still pictures in software and keeps them in ui::Pictures under fixed names, so
 * each is made on the first request and found by name after that. A level's background comes from
 * its level file where one can be read; otherwise it is painted from a row of the look table in
 * layers from back to front: sky, sun or moon, far scenery, ground, track, train, darkened edges.
 * The ticket, loading backdrop and store icon are painted with the same clipping painter. Later
 * layers cover what earlier ones spill, so the order of the drawing calls matters.
 */
#include "content/menu/menu_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/levels/level_scenes.h"
#include "content/menu/line_picture.h"
#include "game/menu/menu3d.h"

namespace fp::content {

namespace {

// Draws into a picture with y down from the top row, clipping at the edges.
struct Painter {
  // Held by reference: the picture has to outlive the painter.
  ui::Picture& p;
  // Blends c over the pixel by c.a and stores the result fully opaque, whatever alpha was there
  // before. With a = 0.9 a tenth of the old colour shows through.
  void Set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    Color32& dst = p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
    const Color under = dst;
    dst = Color32(
        Color(under.r + (c.r - under.r) * c.a, under.g + (c.g - under.g) * c.a, under.b + (c.b - under.b) * c.a, 1.0f));
  }
  // x1 and y1 are exclusive, so Fill(0, y, w, y + 1) paints one row. The ranges are clamped first,
  // and a reversed or wholly outside rectangle paints nothing. Each pixel is set once per call,
  // which keeps translucent fills even.
  void Fill(int x0, int y0, int x1, int y1, Color c) {
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) Set(x, y, c);
  }
  // Tests each pixel of the bounding square against the circle and leaves clipping to Set, so a
  // centre near or past an edge is fine. The rim counts: radius 5 on a whole-number centre is 11
  // pixels across.
  void Disc(float cx, float cy, float r, Color c) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Set(x, y, c);
  }
  // Fills every column from the height the function gives (0 top, 1 bottom) down to `bottom`.
  template <class F>
  void Skyline(F heightAt, int bottom, Color c) {
    // heightAt gets x as a fraction from 0 up to but not including 1. A height below `bottom`
    // leaves its column untouched, which the Coast and Japan cases use to limit their shapes to
    // part of the width.
    for (int x = 0; x < p.width; ++x) {
      const int top = static_cast<int>(heightAt(static_cast<float>(x) / static_cast<float>(p.width)) * p.height);
      Fill(x, top, x + 1, bottom, c);
    }
  }
};

// t is not clamped, so a value above 1 runs past b. The result is opaque whatever the alphas of a
// and b.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// The size a line's view is drawn at; the menu stretches it over the screen.
constexpr int kPictureWidth = 640, kPictureHeight = 360;

// What the far distance of a level looks like.
enum class Skyline { Hills, Mountains, Fields, Tunnel, Port, City, Airport, Desert, Coast, Japan, Yard, Custom };

// The look of one level's picture.
struct Look {
  // Matched exactly, including case, by LookOf.
  std::string_view Scene;
  Skyline Far;
  Color SkyTop, SkyBottom, FarColor, Ground, TrainBody, TrainStripe;
  // Tunnel also sets this, but DrawLevel skips the sky there, so for it only the train's windows
  // change.
  bool Night;  // lit windows, a moon instead of the sun
};

// One row per scene of the level table; the default row is last.
const std::array<Look, 13> kLooks = {{
    {"EnglishCountry", Skyline::Hills, Rgb(110, 170, 230), Rgb(205, 228, 245), Rgb(96, 150, 90), Rgb(70, 125, 60),
     Rgb(30, 95, 50), Rgb(200, 170, 60), false},
    {"MountainTrail", Skyline::Mountains, Rgb(80, 140, 215), Rgb(190, 215, 240), Rgb(105, 115, 135), Rgb(60, 100, 65),
     Rgb(150, 30, 30), Rgb(230, 230, 230), false},
    {"FarmLand", Skyline::Fields, Rgb(120, 175, 235), Rgb(235, 225, 190), Rgb(200, 175, 80), Rgb(150, 130, 60),
     Rgb(40, 60, 120), Rgb(240, 200, 40), false},
    {"IndianScene", Skyline::Hills, Rgb(235, 160, 90), Rgb(250, 215, 150), Rgb(150, 120, 70), Rgb(140, 110, 60),
     Rgb(30, 70, 140), Rgb(230, 230, 220), false},
    {"Subway", Skyline::Tunnel, Rgb(25, 25, 30), Rgb(55, 55, 65), Rgb(80, 80, 90), Rgb(45, 45, 50), Rgb(190, 195, 200),
     Rgb(220, 40, 40), true},
    {"Metro", Skyline::Port, Rgb(95, 150, 210), Rgb(200, 220, 235), Rgb(60, 110, 160), Rgb(90, 90, 95),
     Rgb(200, 120, 30), Rgb(40, 40, 40), false},
    {"City", Skyline::City, Rgb(20, 30, 70), Rgb(90, 80, 120), Rgb(35, 40, 60), Rgb(50, 50, 55), Rgb(180, 180, 190),
     Rgb(30, 90, 200), true},
    {"AirportRun", Skyline::Airport, Rgb(100, 160, 230), Rgb(215, 230, 245), Rgb(150, 160, 170), Rgb(110, 115, 115),
     Rgb(230, 230, 235), Rgb(30, 120, 200), false},
    {"Desert", Skyline::Desert, Rgb(80, 150, 230), Rgb(245, 220, 170), Rgb(210, 160, 100), Rgb(220, 185, 120),
     Rgb(160, 40, 30), Rgb(240, 200, 60), false},
    {"CaliforniaCoast", Skyline::Coast, Rgb(70, 150, 235), Rgb(220, 235, 250), Rgb(40, 110, 170), Rgb(190, 170, 120),
     Rgb(20, 60, 140), Rgb(200, 200, 210), false},
    {"Japan", Skyline::Japan, Rgb(150, 190, 240), Rgb(245, 225, 235), Rgb(110, 120, 160), Rgb(90, 140, 80),
     Rgb(235, 235, 240), Rgb(20, 110, 190), false},
    {"ShuntingYard", Skyline::Yard, Rgb(140, 160, 185), Rgb(210, 210, 215), Rgb(120, 80, 60), Rgb(95, 90, 85),
     Rgb(230, 170, 20), Rgb(30, 30, 30), false},
    {"", Skyline::Custom, Rgb(30, 70, 130), Rgb(60, 120, 190), Rgb(200, 220, 255), Rgb(40, 90, 150), Rgb(220, 220, 230),
     Rgb(240, 140, 40), false},
}};

// Returns a reference into the constant table, so it stays valid for the program's life. An
// unknown scene gets the last row, which is why the default must stay last.
const Look& LookOf(std::string_view scene) {
  for (const Look& look : kLooks)
    if (look.Scene == scene) return look;
  return kLooks.back();
}

// A hash-like wobble that stays the same for the same inputs (pictures are reproducible).
float Wobble(int i, int seed) {
  // Keeps the fractional part of a large, fast-changing sine. Using floor keeps negative values in
  // range: -3.25 gives 0.75.
  const float v = std::sin(static_cast<float>(i) * 12.9898f + static_cast<float>(seed) * 78.233f) * 43758.5453f;
  return v - std::floor(v);
}

// Paints scenery down to `horizon` over a finished sky. Shapes may spill a little below that row
// because DrawLevel fills the ground afterwards. The seed moves the scattered items, and nearby
// seeds give one item separate values for place, height and size.
void DrawFar(Painter& d, const Look& look, int horizon, int seed) {
  const int w = d.p.width, h = d.p.height;
  const Color far = look.FarColor;
  switch (look.Far) {
    case Skyline::Hills:
      // The farther ridge is mixed 35% towards the lower sky colour for haze, and goes first so
      // that the nearer one covers it.
      d.Skyline([](float x) { return 0.50f + 0.05f * std::sin(x * 9.0f) + 0.03f * std::sin(x * 23.0f + 1.0f); },
                horizon, Mix(far, look.SkyBottom, 0.35f));
      d.Skyline([](float x) { return 0.56f + 0.04f * std::sin(x * 6.0f + 2.0f) + 0.02f * std::sin(x * 31.0f); },
                horizon, far);
      // Centres lie 6 to 16 pixels above the horizon with radii of 5 to 9, so the lowest trees dip
      // below it and are cut off by the ground.
      for (int i = 0; i < 14; ++i)  // hedgerow trees
        d.Disc(Wobble(i, seed) * w, horizon - 6.0f - Wobble(i, seed + 1) * 10.0f, 5.0f + 4.0f * Wobble(i, seed + 2),
               Mix(far, Rgb(20, 50, 20), 0.6f));
      break;
    case Skyline::Mountains:
      d.Skyline(
          [](float x) {
            // Two triangle waves, each 1 at the ends of its period and 0 in the middle. A low
            // value means a high peak, since heights count from the top.
            const float a = std::abs(std::fmod(x * 3.2f, 1.0f) - 0.5f) * 2.0f,
                        b = std::abs(std::fmod(x * 5.1f + 0.3f, 1.0f) - 0.5f) * 2.0f;
            // The second wave caps the first, which breaks up the valleys. At x = 0, a is 1 and b
            // is 0.4, so the cap is 0.64 and the height 0.18 + 0.30 * 0.64 = 0.372, row 100 of
            // 270. Peaks reach 0.18.
            return 0.18f + 0.30f * std::min(a, 0.4f + 0.6f * b);
          },
          horizon, far);
      // Finds the mountain by its exact colour, so this has to follow the ridge, and the ridge has
      // to be painted opaque. Sky pixels above the slopes differ from that colour and are left
      // alone.
      for (int x = 0; x < w; ++x)  // snow on the tops
        for (int y = 0; y < static_cast<int>(h * 0.30f); ++y)
          if (d.p.pixels[static_cast<size_t>(y * w + x)] == Color32(far)) d.Set(x, y, Rgb(245, 248, 252));
      d.Skyline([](float x) { return 0.52f + 0.04f * std::sin(x * 14.0f); }, horizon, Rgb(40, 80, 50));
      break;
    case Skyline::Fields:
      d.Skyline([](float) { return 0.60f; }, horizon, far);
      // Both edges use the same Wobble call, so each building keeps its 10 pixel width. The
      // bottoms sit at 0.60, where the field begins.
      for (int i = 0; i < 6; ++i)  // a barn and silos along the horizon
        d.Fill(static_cast<int>(Wobble(i, seed) * w), static_cast<int>(h * 0.52f),
               static_cast<int>(Wobble(i, seed) * w) + 10, static_cast<int>(h * 0.60f),
               i % 2 ? Rgb(170, 40, 30) : Rgb(200, 200, 205));
      break;
    case Skyline::Tunnel:
      for (int y = 0; y < horizon; y += 12)  // tiled wall
        d.Fill(0, y, w, y + 1, Rgb(70, 70, 80));
      for (int i = 0; i < 6; ++i) d.Disc((i + 0.5f) * w / 6.0f, h * 0.28f, 5.0f, Rgb(255, 240, 190));
      d.Fill(static_cast<int>(w * 0.38f), static_cast<int>(h * 0.34f), static_cast<int>(w * 0.62f),
             static_cast<int>(h * 0.42f), Rgb(30, 60, 140));  // the station's name board
      d.Fill(static_cast<int>(w * 0.40f), static_cast<int>(h * 0.37f), static_cast<int>(w * 0.60f),
             static_cast<int>(h * 0.39f), Rgb(235, 235, 240));
      // Covers the tile lines already drawn down here; the yellow edge then goes over the
      // platform's top.
      d.Fill(0, static_cast<int>(h * 0.52f), w, horizon, Rgb(120, 118, 112));                     // the platform
      d.Fill(0, static_cast<int>(h * 0.52f), w, static_cast<int>(h * 0.54f), Rgb(230, 200, 40));  // its edge
      break;
    case Skyline::Port:
      d.Fill(0, static_cast<int>(h * 0.55f), w, horizon, far);  // the harbour
      for (int i = 0; i < 4; ++i) {                             // cranes
        const int x = static_cast<int>((0.1f + 0.22f * i) * w);
        d.Fill(x, static_cast<int>(h * 0.25f), x + 4, static_cast<int>(h * 0.55f), Rgb(200, 60, 40));
        d.Fill(x - 20, static_cast<int>(h * 0.25f), x + 40, static_cast<int>(h * 0.25f) + 4, Rgb(200, 60, 40));
      }
      break;
    case Skyline::City:
      // The loop steps by each building's own width, 18 to 47 pixels, so it has no increment of
      // its own. Two pixels of each step stay unpainted as a gap.
      for (int x = 0; x < w;) {
        const int bw = 18 + static_cast<int>(Wobble(x, seed) * 30),
                  top = static_cast<int>(h * (0.15f + 0.35f * Wobble(x, seed + 3)));
        d.Fill(x, top, x + bw - 2, horizon, far);
        // Windows are 3 pixels square on a 6 by 7 grid, and the bounds keep them inside the wall.
        // Mixing wx and wy into one index gives each its own value; those above 0.45, a little
        // over half, are lit.
        for (int wy = top + 4; wy < horizon - 4; wy += 7)
          for (int wx = x + 3; wx < x + bw - 5; wx += 6)
            if (Wobble(wx * 31 + wy, seed) > 0.45f) d.Fill(wx, wy, wx + 3, wy + 3, Rgb(255, 220, 120));
        x += bw;
      }
      break;
    case Skyline::Airport:
      d.Skyline([](float) { return 0.58f; }, horizon, far);
      d.Fill(static_cast<int>(w * 0.7f), static_cast<int>(h * 0.30f), static_cast<int>(w * 0.7f) + 10,
             static_cast<int>(h * 0.58f), far);
      d.Fill(static_cast<int>(w * 0.7f) - 12, static_cast<int>(h * 0.28f), static_cast<int>(w * 0.7f) + 22,
             static_cast<int>(h * 0.34f), Rgb(90, 130, 150));  // control tower
      d.Fill(static_cast<int>(w * 0.2f), static_cast<int>(h * 0.20f), static_cast<int>(w * 0.34f),
             static_cast<int>(h * 0.22f), Rgb(250, 250, 250));  // an aircraft climbing away
      d.Fill(static_cast<int>(w * 0.26f), static_cast<int>(h * 0.17f), static_cast<int>(w * 0.28f),
             static_cast<int>(h * 0.25f), Rgb(250, 250, 250));
      break;
    case Skyline::Desert:
      d.Skyline([](float x) { return 0.50f + 0.04f * std::sin(x * 5.0f) + 0.02f * std::sin(x * 17.0f); }, horizon, far);
      for (int i = 0; i < 5; ++i) {  // cacti
        const int x = static_cast<int>(Wobble(i, seed) * w), base = horizon;
        d.Fill(x, base - 30, x + 5, base, Rgb(50, 110, 60));
        // The arm and the upright at its end make an L on the left of the stem.
        d.Fill(x - 7, base - 20, x, base - 17, Rgb(50, 110, 60));
        d.Fill(x - 7, base - 28, x - 4, base - 17, Rgb(50, 110, 60));
      }
      break;
    case Skyline::Coast:
      d.Fill(0, static_cast<int>(h * 0.55f), w, horizon, far);  // the ocean
      for (int y = static_cast<int>(h * 0.56f); y < horizon; y += 5)
        d.Fill(0, y, w, y + 1, Mix(far, Rgb(255, 255, 255), 0.3f));
      // Up to x = 0.6 the height 1.0 lies below the horizon, so the sea stays open. Beyond it the
      // cliff climbs from about 0.47 to 0.35 at the right edge.
      d.Skyline([](float x) { return x > 0.6f ? 0.35f + (1.0f - x) * 0.3f : 1.0f; }, horizon,
                Rgb(150, 120, 80));  // cliffs
      break;
    case Skyline::Japan:
      d.Skyline(
          [](float x) {
            // The squared term flares the foot of the cone and the linear one keeps its summit, at
            // x = 0.62, pointed. At x = 0.5 the distance is 0.12, giving 0.20 + 0.032 + 0.038 =
            // 0.27, row 72 of 270.
            return 0.20f + 2.2f * std::abs(x - 0.62f) * std::abs(x - 0.62f) + 0.8f * std::abs(x - 0.62f) * 0.4f;
          },
          horizon, far);
      // Picks out the cone by its exact colour, as for the mountains, so it must come before
      // anything else covers the cone.
      for (int x = 0; x < w; ++x)  // the snowy cone
        for (int y = 0; y < static_cast<int>(h * 0.28f); ++y)
          if (d.p.pixels[static_cast<size_t>(y * w + x)] == Color32(far)) d.Set(x, y, Rgb(250, 250, 255));
      for (int i = 0; i < 18; ++i)  // blossom
        d.Disc(Wobble(i, seed) * w * 0.5f, horizon - 10.0f - Wobble(i, seed + 5) * 14.0f, 6.0f, Rgb(245, 180, 205));
      break;
    case Skyline::Yard:
      for (int i = 0; i < 3; ++i) {  // sheds
        const int x = static_cast<int>((0.08f + 0.3f * i) * w);
        d.Fill(x, static_cast<int>(h * 0.38f), x + 70, horizon, far);
        d.Fill(x + 10, static_cast<int>(h * 0.46f), x + 30, horizon, Rgb(40, 35, 30));
      }
      break;
    case Skyline::Custom:
      // Runs the full height and over the sun; the ground fill later hides the part below the
      // horizon.
      for (int x = 0; x < w; x += 20) d.Fill(x, 0, x + 1, h, Mix(look.SkyTop, far, 0.25f));  // blueprint grid
      for (int y = 0; y < h; y += 20) d.Fill(0, y, w, y + 1, Mix(look.SkyTop, far, 0.25f));
      break;
  }
}

// A train on the line: an engine and two coaches, facing right.
void DrawTrain(Painter& d, const Look& look, int railY) {
  const int w = d.p.width;
  const int x0 = static_cast<int>(w * 0.16f), carLength = static_cast<int>(w * 0.2f), height = 34;
  const Color window = look.Night ? Rgb(255, 225, 140) : Rgb(170, 200, 225);
  for (int car = 0; car < 3; ++car) {
    const int x = x0 + car * (carLength + 4);
    // The body's floor is 6 pixels above railY. With railY at 216 it spans rows 176 to 209, and
    // the wheels, centred 5 above the rail with radius 5, just reach it.
    const int top = railY - height - 6;
    d.Fill(x, top, x + carLength, railY - 6, look.TrainBody);
    d.Fill(x, top + height - 12, x + carLength, top + height - 8, look.TrainStripe);
    // The bound keeps each 10 pixel window clear of the car's end. A 96 pixel car gets five, at
    // offsets 8, 24, 40, 56 and 72.
    for (int wx = x + 8; wx + 10 < x + carLength - 4; wx += 16) d.Fill(wx, top + 6, wx + 10, top + 16, window);
    for (int wheel = 0; wheel < 2; ++wheel)
      d.Disc(static_cast<float>(x + 14 + wheel * (carLength - 28)), static_cast<float>(railY - 5), 5.0f,
             Rgb(25, 25, 25));
  }
  // The engine's cab front, sloped, with its lamp.
  const int nose = x0 + 3 * (carLength + 4);
  // Each column starts 2 pixels lower than the last, so the top falls 34 pixels, the body's
  // height, by the final one, which is empty.
  for (int i = 0; i < 18; ++i) d.Fill(nose + i, railY - height - 6 + i * 2, nose + i + 1, railY - 6, look.TrainBody);
  d.Disc(static_cast<float>(nose + 12), static_cast<float>(railY - 14), 3.0f, Rgb(255, 250, 210));
}

// Paints the background from the look table, registers it and returns it.
std::shared_ptr<const ui::Picture> DrawLevel(std::string_view scene, int position) {
  constexpr int kW = 480, kH = 270;
  // This name has to match the one LevelBackgroundPicture looks up, or the picture would be drawn
  // again on every request.
  auto picture =
      ui::Picture::Solid("Menu.Background." + std::string(scene) + "." + std::to_string(position), kW, kH, {});
  Painter d{*picture};
  const Look& look = LookOf(scene);
  // The gradient reaches SkyBottom at 62% of the height. Rows 168 to 171 run slightly past it, to
  // 1.02 at most, and the ground covers the rows from 172 down.
  for (int y = 0; y < kH; ++y)
    d.Fill(0, y, kW, y + 1, Mix(look.SkyTop, look.SkyBottom, static_cast<float>(y) / (kH * 0.62f)));
  if (look.Far != Skyline::Tunnel) {
    if (look.Night) {
      // Fixed seeds give every night sky the same stars, within the top 40%. They come before the
      // scenery so that it hides those behind it.
      for (int i = 0; i < 40; ++i)
        d.Set(static_cast<int>(Wobble(i, 3) * kW), static_cast<int>(Wobble(i, 4) * kH * 0.4f), Rgb(255, 255, 240));
      d.Disc(kW * 0.80f, kH * 0.28f, 14.0f, Rgb(240, 240, 220));
    } else {
      d.Disc(kW * 0.80f, kH * 0.30f, 16.0f, Color{1.0f, 0.97f, 0.80f, 0.9f});
    }
  }
  const int horizon = static_cast<int>(kH * 0.64f);
  DrawFar(d, look, horizon, position + 1);
  // Has to follow DrawFar, as it trims whatever hangs below the horizon.
  d.Fill(0, horizon, kW, kH, look.Ground);
  // Ballast, sleepers and two rails across the picture.
  const int railY = static_cast<int>(kH * 0.80f);
  d.Fill(0, railY - 4, kW, railY + 10, Rgb(120, 110, 100));
  for (int x = 0; x < kW; x += 9) d.Fill(x, railY - 1, x + 5, railY + 7, Rgb(80, 60, 45));
  d.Fill(0, railY, kW, railY + 2, Rgb(190, 190, 195));
  d.Fill(0, railY + 4, kW, railY + 6, Rgb(190, 190, 195));
  if (look.Far == Skyline::Yard)  // more roads of the yard in front
    for (int r = 1; r <= 2; ++r) {
      // Each further road lies 14 pixels lower: with railY at 216 its rails start at rows 234 and
      // 238, then 248 and 252.
      d.Fill(0, railY + 14 * r + 4, kW, railY + 14 * r + 6, Rgb(170, 170, 175));
      d.Fill(0, railY + 14 * r + 8, kW, railY + 14 * r + 10, Rgb(170, 170, 175));
    }
  DrawTrain(d, look, railY);
  // The picture darkens a little at the top and bottom so that white labels stay legible.
  for (int y = 0; y < kH; ++y) {
    // Runs from 1 on the outermost row to 0 at 40 rows in, so the black is 35% at the edge and
    // 17.5% at 20 rows in. It goes last to shade the train and ground too.
    const float edge = std::max(0.0f, 1.0f - std::min(y, kH - 1 - y) / 40.0f);
    if (edge > 0) d.Fill(0, y, kW, y + 1, Color{0, 0, 0, 0.35f * edge});
  }
  picture->version = 1;
  // Registered only once the pixels are finished, so a later Find gets the complete picture.
  ui::Pictures::Register(picture);
  return picture;
}

}  // namespace

// Returns null when there is no level at `position`, so callers must check. Otherwise it tries the
// registered picture, then the level's own data, then the painted fallback.
std::shared_ptr<const ui::Picture> LevelBackgroundPicture(int position, const SceneManager& scenes) {
  const MenuLevel* level = MenuLevelAt(position);
  if (!level) return nullptr;
  const std::string scene(level->Scene);
  const std::string name = "Menu.Background." + scene + "." + std::to_string(level->Position);
  if (auto known = ui::Pictures::Find(name)) return known;
  // The underground line's own camera looks at the streets above it: its picture is the station.
  if (LookOf(scene).Far != Skyline::Tunnel && IsLevelScene(scene) && scenes.Has(scene)) {
    // If the level data can't be read, control falls through to DrawLevel.
    if (std::shared_ptr<const LevelData> data = ReadLevelInFull(scene)) {
      std::shared_ptr<ui::Picture> picture =
          LinePicture(*data, TrainForLine(scene), name, kPictureWidth, kPictureHeight);
      // LinePicture leaves registering to its caller; without this the slow drawing would be
      // repeated on each request.
      ui::Pictures::Register(picture);
      return picture;
    }
  }
  // Reached for the tunnel look, for a scene that fails either check, and after a failed read.
  // DrawLevel registers its own result.
  return DrawLevel(level->Scene, level->Position);
}

std::shared_ptr<const ui::Picture> TicketPicture() {
  if (auto known = ui::Pictures::Find("Menu.Ticket")) return known;
  constexpr int kW = 360, kH = 170;
  auto picture = ui::Picture::Solid("Menu.Ticket", kW, kH, Color32(0, 0, 0, 0));
  Painter d{*picture};
  // Covers the whole transparent start, so the finished ticket is opaque everywhere, its punched
  // holes included.
  d.Fill(0, 0, kW, kH, Rgb(246, 236, 205));
  d.Fill(0, 0, kW, 30, Rgb(170, 40, 40));  // the operator's band
  d.Fill(0, kH - 8, kW, kH, Rgb(170, 40, 40));
  // Dashes of 4 pixels with gaps of 4, at x = 290 and 291. The holes, centred at x = 324, fall on
  // the stub to the right.
  for (int y = 36; y < kH - 12; y += 8) d.Fill(kW - 70, y, kW - 68, y + 4, Rgb(150, 140, 120));  // perforation
  for (int i = 0; i < 2; ++i)                                                                    // punched holes
    d.Disc(kW - 36.0f, 60.0f + 50.0f * i, 7.0f, Rgb(60, 50, 40));
  picture->version = 1;
  ui::Pictures::Register(picture);
  return picture;
}

std::shared_ptr<const ui::Picture> LoadingBackdropPicture() {
  if (auto known = ui::Pictures::Find("Menu.Loading")) return known;
  constexpr int kW = 320, kH = 180;
  auto picture = ui::Picture::Solid("Menu.Loading", kW, kH, {});
  Painter d{*picture};
  for (int y = 0; y < kH; ++y)
    d.Fill(0, y, kW, y + 1, Mix(Rgb(12, 18, 40), Rgb(40, 50, 80), static_cast<float>(y) / kH));
  // Stars keep to the top 60%, rows 0 to 107, well above the ground strip that starts at row 158.
  for (int i = 0; i < 60; ++i)
    d.Set(static_cast<int>(Wobble(i, 9) * kW), static_cast<int>(Wobble(i, 10) * kH * 0.6f), Rgb(230, 230, 255));
  // A signal gantry at the side of the line, its lamp green.
  d.Fill(34, 40, 38, kH, Rgb(25, 25, 30));
  d.Fill(28, 40, 44, 66, Rgb(25, 25, 30));
  d.Disc(36, 48, 4, Rgb(60, 230, 90));
  // Drawn after the post, which runs to the bottom edge, so that its foot is hidden in the ground.
  d.Fill(0, kH - 22, kW, kH, Rgb(20, 20, 25));
  picture->version = 1;
  ui::Pictures::Register(picture);
  return picture;
}

std::shared_ptr<const ui::Picture> StoreIconPicture() {
  if (auto known = ui::Pictures::Find("MoreGames.StoreIcon")) return known;
  constexpr int kN = 96;
  auto picture = ui::Picture::Solid("MoreGames.StoreIcon", kN, kN, Color32(30, 110, 200));
  Painter d{*picture};
  // A locomotive seen from the front: body, windows, lamp and buffers.
  d.Fill(22, 20, 74, 80, Rgb(200, 40, 40));
  // The shapes mirror about x = 48, the middle of the 96 pixel icon: windows 28 to 46 and 50 to
  // 68, buffers 16 to 30 and 66 to 80. Move one side and the other has to follow.
  d.Fill(28, 28, 46, 44, Rgb(190, 220, 240));
  d.Fill(50, 28, 68, 44, Rgb(190, 220, 240));
  d.Disc(48, 60, 6, Rgb(255, 245, 200));
  d.Fill(16, 76, 30, 82, Rgb(40, 40, 40));
  d.Fill(66, 76, 80, 82, Rgb(40, 40, 40));
  picture->version = 1;
  ui::Pictures::Register(picture);
  return picture;
}

}  // namespace fp::content
