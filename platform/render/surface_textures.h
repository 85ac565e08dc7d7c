// Surfaces the game paints for itself at load: tiling pictures of the ground, the track and
// buildings, each made once on first use and shared by every material that shows it. A surface
// knows the real size one repeat of its picture covers (a brick course, a plank's width), and its
// materials lay the picture by world position at that size, so no builder needs texture
// coordinates of its own: a builder asks for a surface's material and keeps its colour as the tint.
#pragma once

#include <memory>
#include <string_view>

#include "platform/math/color.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace fp {

enum class Surface {
  // Ground: the terrain's own layers and what a builder lays on it.
  Grass,
  Meadow,
  Dirt,
  Rock,
  Sand,
  Snow,
  PaddyWater,
  Gravel,
  // The track.
  Ballast,
  Sleeper,
  Rail,
  // Buildings.
  Brick,
  Plaster,
  Wood,
  CorrugatedMetal,
  Glass,
  Concrete,
  // Open water.
  Water,
};
inline constexpr int kSurfaceCount = static_cast<int>(Surface::Water) + 1;

// What a surface's picture is and how big it is in the world.
struct SurfaceLook {
  const char* name;
  // World units (metres) one repeat of the picture covers, along both of its sides.
  float size;
  // Texels along each side of the picture.
  int texels;
  // Texels between two repeats of the pattern that shows it for what it is, along the picture's
  // u and v (a brick course's height, a plank's width, a corrugation); 0 where the pattern is
  // irregular (noise) along that side.
  int periodU, periodV;
  // How the picture is laid: on the level (ground: from above only) or on every face.
  TextureMapping mapping;
};
const SurfaceLook& LookOf(Surface s);

// The shared picture of a surface, made on first use (mipmapped by the renderer). Its texels
// average close to white, so that a material's colour stays the colour the surface is seen in.
const std::shared_ptr<Texture2D>& SurfaceTexture(Surface s);

// A fresh picture of a surface, and of the ground's detail, made now and shared with nobody
// (SurfaceTexture and GroundDetailTexture keep the one the game shows).
std::shared_ptr<Texture2D> PaintSurface(Surface s);
std::shared_ptr<Texture2D> PaintGroundDetail();

// A new material showing a surface in a colour: lit, the surface's picture laid at its real size.
// Glass glows warm after dark, as a window lit from inside.
std::shared_ptr<Material> SurfaceMaterial(Surface s, Color tint, std::string_view name);
// A new material of open water in a colour: rippling, mirroring the sky, glinting in the sun.
std::shared_ptr<Material> WaterMaterial(Color tint, std::string_view name);

// The ground's detail picture: its four channels are the grain of grass, soil, rock and sand
// about one half, laid by world X and Z (Material::detailTexture), one repeat every
// kGroundDetailSize; a terrain's layers weight them per vertex (Mesh::detail).
inline constexpr float kGroundDetailSize = 6.0f;
const std::shared_ptr<Texture2D>& GroundDetailTexture();
// The ground's material: white (the ground's vertex colours are its colour) with the detail.
std::shared_ptr<Material> GroundMaterial(std::string_view name);
// How strongly a kind of ground shows each of the detail's channels (grass, soil, rock, sand, as
// 0..255); the surfaces that are not ground show none.
Color32 GroundDetailOf(Surface s);

// A surface by its name ("Brick", "PaddyWater"...); false when no surface has that name.
bool SurfaceNamed(std::string_view name, Surface& out);

// Every surface picture made so far: how many and the bytes they take with their mipmaps.
struct SurfaceTextureUse {
  int textures = 0;
  size_t bytes = 0;
};
SurfaceTextureUse SurfaceTexturesMade();

// Wrapped value noise in 0..1 at p (in cells), its hash repeating every period cells, so that a
// picture made of it tiles; the sky's clouds are made of it too.
float TilingNoise(float px, float py, int period);
// The same with its own period along each axis.
float TilingNoise(float px, float py, int periodX, int periodY);

}  // namespace fp
