// Materials: how a surface is shaded, and the sky material the background is drawn with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/render/texture.h"

namespace fp {

// The shading a material asks for.
enum class ShaderKind {
  Lit,          // lights, shadows, fog
  Unlit,        // colour and texture as they are (fog still applies)
  Transparent,  // lit, blended by alpha, drawn after opaque surfaces, far to near
};

// How a material's texture is laid on a surface.
enum class TextureMapping {
  MeshUv,  // by the mesh's texture coordinates
  // By world position, one repeat every textureSize world units: Ground looks down on the level
  // (X and Z), World takes for each face the axis plane it faces most (walls get X or Z across and
  // height up, roofs and floors X and Z).
  Ground,
  World,
};

// Material: shared by renderers through shared_ptr; editing one shows on all its users.
class Material {
 public:
  Material() : id_(NextId()) {}
  explicit Material(Color c, ShaderKind kind = ShaderKind::Lit) : color(c), shader(kind), id_(NextId()) {}
  // A copy has its own identity, so that it sorts and batches apart from the original.
  Material(const Material& o)
      : name(o.name),
        color(o.color),
        mainTexture(o.mainTexture),
        mapping(o.mapping),
        textureSize(o.textureSize),
        detailTexture(o.detailTexture),
        detailSize(o.detailSize),
        emissionColor(o.emissionColor),
        nightEmissionColor(o.nightEmissionColor),
        water(o.water),
        shader(o.shader),
        id_(NextId()) {}
  Material& operator=(const Material&) = delete;

  // For log lines.
  std::string name;
  // Multiplies the texture and the vertex colours; alpha blends Transparent materials.
  Color color = Color::white();
  // The picture on the surface (texture coordinates of the mesh); none is plain white.
  std::shared_ptr<Texture2D> mainTexture;
  // How the texture is laid, and for the world mappings the world units one repeat covers.
  TextureMapping mapping = TextureMapping::MeshUv;
  float textureSize = 1.0f;
  // The ground's detail over the colour and the texture, laid by world X and Z one repeat every
  // detailSize: its four channels blended by the mesh's detail weights (Mesh::detail); none, or
  // a mesh without weights, shows the surface plain; so do the quality levels without the ground's
  // grain.
  std::shared_ptr<Texture2D> detailTexture;
  float detailSize = 1.0f;
  // Light the surface gives off itself (lit windows, lamps at night).
  Color emissionColor = Color::black();
  // Light it gives off besides while no sun shines (a window lit from inside after dark).
  Color nightEmissionColor = Color::black();
  // Open water: its texture drifts as ripples that tilt the surface, which mirrors the sky and the
  // sun's glint; the texture is laid by the mapping as on any surface.
  bool water = false;
  // How the surface is shaded.
  ShaderKind shader = ShaderKind::Lit;

  // A number unique to this material, the draw lists' sort key.
  uint64_t id() const { return id_; }

 private:
  static uint64_t NextId() {
    static uint64_t next = 1;
    return next++;
  }
  uint64_t id_;
};

// SkyMaterial: the background of cameras that clear to the sky.
struct SkyMaterial {
  // A vertical gradient, or one colour everywhere.
  enum class Kind { Gradient, Solid };
  Kind kind = Kind::Gradient;
  Color topColor{0.25f, 0.45f, 0.85f, 1};      // straight up
  Color horizonColor{0.75f, 0.85f, 0.95f, 1};  // at eye level
  Color bottomColor{0.35f, 0.33f, 0.30f, 1};   // straight down
  // Higher values keep the horizon colour to a thinner band.
  float exponent = 1.0f;
  // A sun or moon disc with a soft glow around it, seen in this direction (unit vector toward it);
  // alpha 0 draws none.
  Vector3 discDirection{0, 1, 0};
  Color discColor{1, 1, 1, 0};
  float discSize = 0.02f;  // the disc's radius as an angle, radians
  // How many stars show above the horizon, 0 (none) to 1.
  float stars = 0.0f;
  // How much of the sky the clouds cover, 0 (clear) to 1, and their colour.
  float clouds = 0.0f;
  Color cloudColor{1, 1, 1, 1};
  // For log lines.
  std::string name;

  // A gradient sky.
  static std::shared_ptr<SkyMaterial> MakeGradient(Color top, Color horizon, Color bottom, float exponent = 1.0f) {
    auto s = std::make_shared<SkyMaterial>();
    s->topColor = top;
    s->horizonColor = horizon;
    s->bottomColor = bottom;
    s->exponent = exponent;
    return s;
  }
  // A plain-coloured sky.
  static std::shared_ptr<SkyMaterial> MakeSolid(Color c) {
    auto s = std::make_shared<SkyMaterial>();
    s->kind = Kind::Solid;
    s->topColor = s->horizonColor = s->bottomColor = c;
    return s;
  }
  // The colour seen looking in a direction whose height (y of the unit vector) is dirY.
  Color Evaluate(float dirY) const;
};

}  // namespace fp
