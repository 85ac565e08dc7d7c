// The OpenGL backend. A frame without anti-aliasing that nobody waits to read back is drawn
// straight into the window: on a software rasteriser a full-screen copy costs as much as a
// lit surface. Frames that are multisampled, or that a capture or screenshot waits for, draw
// into an off-screen target instead (resolved when multisampled), overlays paint into the same
// target, and the finished frame is copied to the window: captures then read exactly what the
// player sees, hidden windows included.
//
// Sections: shaders · GPU resources · GlRenderer · factory
#include "platform/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "platform/core/log.h"
#include "platform/render/particles.h"
#include "platform/render/render_scale.h"
#include "platform/render/render_settings.h"

namespace fp {

namespace {

// ---------------------------------------------------------------------------------------------
// Shaders. Written once for GLSL 330 core and GLSL ES 300: only the version line differs.

constexpr const char* kSurfaceVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vColor = aColor;
  vShadow = uShadowMatrix * world;
  gl_Position = uViewProj * world;
}
)";

// Variants are compiled per use (LIT, TEXTURED, SHADOWS 0/1/2, LIGHTS, DECAL) rather than
// branching on uniforms: software rasterisers run both sides of a branch, so a skipped shadow
// lookup or light loop would still be paid for by every pixel.
constexpr const char* kSurfaceFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uLightCount;
uniform vec4 uLightPos[4];    // position, range
uniform vec4 uLightColor[4];  // colour times intensity, 2 for a spot
uniform vec4 uLightSpot[4];   // direction, cosine of the half angle
uniform vec3 uCameraPos;
uniform vec4 uFog;            // colour, 1 when on
uniform vec2 uFogRange;
#if SHADOWS
// The map compares in the sampler: one lookup answers "lit or not" (nearest, hard shadows) or,
// filtered, the lit share of the four texels around the point (soft shadows).
uniform highp sampler2DShadow uShadowMap;
#endif
uniform vec2 uShadowParams;   // texel size, depth bias
#if DECAL
uniform mat4 uWorldToDecal;
uniform vec3 uDecalDir;
#endif

#if SHADOWS
float ShadowTerm(float ndl) {
  vec3 p = vShadow.xyz / vShadow.w;
  float depth = p.z - uShadowParams.y * (1.0 + 3.0 * (1.0 - ndl));
  float lit = texture(uShadowMap, vec3(p.xy, depth));
  // Outside the map nothing is known to be in shadow.
  bool outside = p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0;
  return outside ? 1.0 : lit;
}
#endif

void main() {
#if DECAL
  vec3 d = (uWorldToDecal * vec4(vWorld, 1.0)).xyz;
  if (any(greaterThan(abs(d), vec3(0.5)))) discard;
  // Surfaces turned away from the projector show nothing (no smear down the far side).
  if (dot(normalize(vNormal), uDecalDir) >= 0.0) discard;
  vec4 albedo = texture(uTexture, d.xy + 0.5) * uColor;
#elif TEXTURED
  vec4 albedo = texture(uTexture, vUv) * uColor * vColor;
#else
  vec4 albedo = uColor * vColor;
#endif
  vec3 rgb = albedo.rgb;
#if LIT
  vec3 n = normalize(vNormal);
  float ndl = max(dot(n, -uSunDir), 0.0);
#if SHADOWS
  vec3 light = uAmbient + uSunColor * ndl * ShadowTerm(ndl);
#else
  vec3 light = uAmbient + uSunColor * ndl;
#endif
#if LIGHTS
  for (int i = 0; i < uLightCount; ++i) {
    vec3 toLight = uLightPos[i].xyz - vWorld;
    float dist = length(toLight);
    vec3 l = toLight / max(dist, 1e-4);
    float fall = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
    fall *= fall;
    if (uLightColor[i].w > 1.5) fall *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.2), dot(-l, uLightSpot[i].xyz));
    light += uLightColor[i].rgb * max(dot(n, l), 0.0) * fall;
  }
#endif
  rgb *= light;
#endif
  rgb += uEmission;
  float f = clamp((length(vWorld - uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  rgb = mix(rgb, uFog.rgb, f * uFog.w);
  fragColor = vec4(rgb, albedo.a);
}
)";

// Every level but the best lights per vertex: the sun and the ambient light are summed where the
// mesh's corners are, and a pixel then only blends two colours. For the sun alone this is exact on
// flat faces and close on curved ones (the shader has no highlights); what does not interpolate
// is kept per pixel: the shadow lookup, hard or soft (the sampler's filter decides), and the fog,
// whose distance grows unevenly across the large triangles of a ground plane.
// Point and spot lights fall off too fast for that, so lit items near one use the per-pixel shader.
// Items small against their distance from the camera take the fog per vertex too (FOG_PER_VERTEX):
// across them the distance is so nearly linear that no difference shows, and a pixel saves the
// distance and two of its inputs.
constexpr const char* kVertexLitVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uCameraPos;
uniform vec2 uShadowParams;   // texel size, depth bias
uniform vec2 uFogRange;
out vec4 vBase;               // albedo times the light that shadows do not take away
#if FOG_PER_VERTEX
out float vFog;               // the fog's share, not yet clamped
#else
out vec3 vEye;                // camera to the surface, for the fog
#endif
#if TEXTURED
out vec2 vUv;
#endif
#if SHADOWS
out vec3 vSun;                // albedo times the sun's share, which shadows do take
out vec3 vShadow;             // shadow-map position, its depth already biased
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  float ndl = max(dot(n, -uSunDir), 0.0);
  vec4 albedo = uColor * aColor;
#if SHADOWS
  vBase = vec4(albedo.rgb * uAmbient, albedo.a);
  vSun = albedo.rgb * uSunColor * ndl;
  // The light's projection is orthographic (w is 1), so the position interpolates exactly.
  vec4 p = uShadowMatrix * world;
  vShadow = vec3(p.xy, p.z - uShadowParams.y * (1.0 + 3.0 * (1.0 - ndl)));
#else
  vBase = vec4(albedo.rgb * (uAmbient + uSunColor * ndl), albedo.a);
#endif
#if TEXTURED
  vUv = aUv;
#endif
#if FOG_PER_VERTEX
  vFog = (length(world.xyz - uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x);
#else
  vEye = world.xyz - uCameraPos;
#endif
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kVertexLitFs = R"(
in vec4 vBase;
#if FOG_PER_VERTEX
in float vFog;
#else
in vec3 vEye;
#endif
#if TEXTURED
in vec2 vUv;
#endif
#if SHADOWS
in vec3 vSun;
in vec3 vShadow;
#endif
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
uniform vec3 uEmission;
uniform vec4 uFog;            // colour, 1 when on
uniform vec2 uFogRange;
#if SHADOWS
uniform highp sampler2DShadow uShadowMap;  // compares in the sampler, as above
#endif
void main() {
#if TEXTURED
  vec4 tex = texture(uTexture, vUv);
  vec3 rgb = tex.rgb * vBase.rgb;
  float alpha = tex.a * vBase.a;
#else
  vec3 rgb = vBase.rgb;
  float alpha = vBase.a;
#endif
#if SHADOWS
  // Outside the map nothing is known to be in shadow.
  bool outside = vShadow.x < 0.0 || vShadow.x > 1.0 || vShadow.y < 0.0 || vShadow.y > 1.0 || vShadow.z > 1.0;
  float lit = outside ? 1.0 : texture(uShadowMap, vShadow);
#if TEXTURED
  rgb += tex.rgb * vSun * lit;
#else
  rgb += vSun * lit;
#endif
#endif
  rgb += uEmission;
#if FOG_PER_VERTEX
  float f = clamp(vFog, 0.0, 1.0);
#else
  float f = clamp((length(vEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
#endif
  fragColor = vec4(mix(rgb, uFog.rgb, f * uFog.w), alpha);
}
)";

constexpr const char* kDepthVs = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

constexpr const char* kDepthFs = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky is a 16 x 16 grid over the screen, coloured at its corners: the gradient changes
// slowly enough to interpolate, and the pixels then cost nothing but a write.
constexpr int kSkyGrid = 16;
constexpr const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
out vec3 vColor;
out vec3 vDir;
const int kGrid = 16;
void main() {
  int cell = gl_VertexID / 6, corner = gl_VertexID - cell * 6;
  // Two triangles a cell: corners (0,0) (0,1) (1,1) and (0,0) (1,1) (1,0).
  int cx = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  int cy = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  vec2 p = vec2(float(cell - (cell / kGrid) * kGrid + cx), float(cell / kGrid + cy)) / float(kGrid) * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  float h = clamp(normalize(b.xyz / b.w - a.xyz / a.w).y, -1.0, 1.0);
  float t = 1.0 - pow(1.0 - abs(h), uExponent);
  vColor = mix(uHorizon, h >= 0.0 ? uTop : uBottom, t);
  vDir = b.xyz / b.w - a.xyz / a.w;
  // On the far plane, drawn after the opaque surfaces: only uncovered pixels are filled.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The details over the gradient (a disc, stars, clouds) need the direction per pixel. Each is
// compiled in only when the sky has it (and the disc only while its glow can reach the screen):
// a software rasteriser runs every side of a branch, so a detail skipped at run time would
// still be paid for by every sky pixel. The clouds are read from a small tiling noise picture
// baked once, one lookup where two octaves of hashed noise were eight hashes.
constexpr const char* kSkyFs = R"(
in vec3 vColor;
in vec3 vDir;
uniform vec3 uDiscDir;
uniform vec4 uDisc;
uniform float uDiscSize;
uniform float uStars;
uniform float uClouds;
uniform vec3 uCloudColor;
uniform sampler2D uCloudNoise;
layout(location = 0) out vec4 fragColor;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
void main() {
  vec3 rgb = vColor;
  vec3 d = normalize(vDir);
#if STARS
  if (d.y > 0.02) {
    vec2 cell = floor(vec2(atan(d.z, d.x) * 400.0, d.y * 800.0));
    float h = Hash(cell);
    float star = step(1.0 - 0.006 * uStars, h) * smoothstep(0.02, 0.25, d.y);
    rgb += vec3(star * (0.5 + 0.5 * fract(h * 97.0)));
  }
#endif
#if CLOUDS
  // Clouds lie on a flat layer overhead; they thin out toward the horizon where it is far.
  vec2 p = d.xz / (max(d.y, 0.0) + 0.08) * 1.6;
  float n = texture(uCloudNoise, p * CLOUD_SCALE).r;
  float cover = smoothstep(1.0 - uClouds, 1.15 - 0.5 * uClouds, n) * smoothstep(0.0, 0.12, d.y);
  rgb = mix(rgb, uCloudColor, cover);
#endif
#if DISC
  // The angle from the disc's centre, from the chord between the two directions: close to
  // acos at a fraction of its cost, and exact enough over the glow's whole reach.
  vec3 chordV = d - uDiscDir;
  float chord = sqrt(dot(chordV, chordV));
  float angle = chord * (1.0 + chord * chord * (1.0 / 24.0));
  float disc = 1.0 - smoothstep(uDiscSize * 0.85, uDiscSize, angle);
  float glow = exp(-angle / (uDiscSize * 4.0)) * 0.35;
  rgb = mix(rgb, uDisc.rgb, clamp((disc + glow) * uDisc.a, 0.0, 1.0));
#endif
  fragColor = vec4(rgb, 1.0);
}
)";

// The clouds' noise picture: two octaves of value noise over kCloudCells x kCloudCells cells,
// hashed with the cell's position wrapped so that the picture tiles.
constexpr int kCloudTexels = 256, kCloudCells = 32;

constexpr const char* kOutlineVs = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec3 uCenter;   // the mesh's bounds
uniform vec3 uExtents;
uniform float uWidth;
void main() {
  // The shell is the mesh grown by uWidth on every side of its box, which keeps the rim whole
  // around hard edges where pushing along face normals would split it at the corners.
  vec3 grow = vec3(1.0) + vec3(uWidth) / max(uExtents, vec3(0.01));
  vec3 p = uCenter + (aPosition - uCenter) * grow;
  gl_Position = uViewProj * (uModel * vec4(p, 1.0));
}
)";

constexpr const char* kOutlineFs = R"(
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
void main() { fragColor = uColor; }
)";

constexpr const char* kParticleVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
  vUv = aUv;
  vColor = aColor;
  vFog = (length(aPosition - uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4);
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// A puff is small against its distance, so its fog is taken at the corners. The plain round puff
// is worked out from the position on the quad rather than read from a picture: a software
// rasteriser spends more on one filtered lookup than on the few sums.
constexpr const char* kParticleFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vFog;
layout(location = 0) out vec4 fragColor;
#if TEXTURED
uniform sampler2D uTexture;
#endif
uniform vec4 uFog;
void main() {
#if TEXTURED
  vec4 c = texture(uTexture, vUv) * vColor;
#else
  vec2 q = vUv * 2.0 - 1.0;
  float a = clamp(1.0 - sqrt(dot(q, q)), 0.0, 1.0);
  vec4 c = vec4(vColor.rgb, vColor.a * a * a);
#endif
  c.rgb = mix(c.rgb, uFog.rgb, clamp(vFog, 0.0, 1.0) * uFog.w);
  fragColor = c;
}
)";

// Edge smoothing after the frame, for software rasterisers, which emulate multisampling sample by
// sample at two to three times the cost of the whole frame: the finished picture is blended
// along the edges its brightness shows (a fast approximate anti-aliasing pass of five to nine
// lookups a pixel, most pixels stopping after five). The interface is painted afterwards, so its
// text stays sharp. The five taps round the pixel fall on texel centres and are read unfiltered,
// which gives the same values at a quarter of the texel reads (a software rasteriser runs the
// taps along the edge for every pixel too, whatever the branch says).
constexpr const char* kSmoothVs = R"(
void main() {
  // One triangle over the whole screen.
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr const char* kSmoothFs = R"(
layout(location = 0) out vec4 fragColor;
uniform sampler2D uFrame;        // nearest: the neighbourhood taps fall on texel centres
uniform sampler2D uFrameLinear;  // the same picture filtered, for the taps along the edge
uniform vec2 uTexel;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec2 uv = gl_FragCoord.xy * uTexel;
  vec3 m = texture(uFrame, uv).rgb;
  float lm = Luma(m);
  float nw = Luma(texture(uFrame, uv + vec2(-1.0, -1.0) * uTexel).rgb);
  float ne = Luma(texture(uFrame, uv + vec2(1.0, -1.0) * uTexel).rgb);
  float sw = Luma(texture(uFrame, uv + vec2(-1.0, 1.0) * uTexel).rgb);
  float se = Luma(texture(uFrame, uv + vec2(1.0, 1.0) * uTexel).rgb);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.05, hi * 0.125)) {
    fragColor = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (texture(uFrameLinear, uv - dir / 6.0).rgb + texture(uFrameLinear, uv + dir / 6.0).rgb);
  vec3 b = 0.5 * a + 0.25 * (texture(uFrameLinear, uv - dir * 0.5).rgb + texture(uFrameLinear, uv + dir * 0.5).rgb);
  float lb = Luma(b);
  fragColor = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
)";

// Bringing a scene drawn at a reduced scale up to the window, in one pass over the window's pixels
// that reads the four scene texels around each pixel, each read as it is (the filtered read costs
// a software rasteriser as much as several plain ones). From those four it finds the edge through
// them: the step their brightness takes across the cell, or, where a line one texel wide runs
// along a diagonal and makes no step, the ridge along it. Along that edge the four are blended as
// a bilinear stretch would; across it the pixel's place in the cell is pulled toward the nearer
// side, the more the stronger the edge, so that an edge stays a step and a thin line stays thin
// instead of the ramp a stretch makes. Then the result is sharpened against the four's mean by
// an amount that falls where the four's contrast already fills the range between black and white
// (contrast-adaptive), and kept within their brightness range, so that nothing rings past an edge.
constexpr float kUpscaleSharpness = 0.8f;
// The longest a present waits for its frame to be finished before the swap waits instead.
constexpr GLuint64 kFrameWaitNs = 1'000'000'000;
constexpr const char* kUpscaleFs = R"(
layout(location = 0) out vec4 fragColor;
uniform sampler2D uScene;   // nearest: every read falls on a texel centre
uniform vec2 uScale;        // scene texels per window pixel
uniform vec2 uTexel;        // one scene texel in texture coordinates
uniform float uSharpness;   // 0 (none) to 1 (most)
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// Steeper in the middle of 0..1 than a straight line, flat at the ends.
float Steepen(float x) {
  x = x * x * (3.0 - 2.0 * x);
  return x * x * (3.0 - 2.0 * x);
}
void main() {
  vec2 p = gl_FragCoord.xy * uScale - 0.5;
  vec2 cell = floor(p);
  vec2 t = p - cell;
  vec2 uv = (cell + 0.5) * uTexel;
  // a b the lower pair, c d the upper.
  vec3 a = texture(uScene, uv).rgb;
  vec3 b = texture(uScene, uv + vec2(uTexel.x, 0.0)).rgb;
  vec3 c = texture(uScene, uv + vec2(0.0, uTexel.y)).rgb;
  vec3 d = texture(uScene, uv + uTexel).rgb;
  float la = Luma(a), lb = Luma(b), lc = Luma(c), ld = Luma(d);
  vec2 slope = vec2((lb + ld) - (la + lc), (lc + ld) - (la + lb));
  float ridge = (la + ld) - (lb + lc);
  float slopeSize = length(slope);
  vec2 across = abs(ridge) > slopeSize ? vec2(0.70710678, ridge > 0.0 ? -0.70710678 : 0.70710678)
                                      : slope / max(slopeSize, 1e-6);
  float strength = clamp(max(slopeSize, abs(ridge)) * 4.0, 0.0, 1.0);
  // Across the edge the cell reaches half a texel each way, or half a diagonal.
  float reach = 0.5 * (abs(across.x) + abs(across.y));
  vec2 u = t - 0.5;
  float k = dot(u, across);
  float x = clamp(0.5 + 0.5 * k / reach, 0.0, 1.0);
  float pulled = mix(k, (Steepen(x) - 0.5) * 2.0 * reach, strength);
  t = clamp(u + (pulled - k) * across + 0.5, 0.0, 1.0);
  vec3 rgb = mix(mix(a, b, t.x), mix(c, d, t.x), t.y);
  // Sharpened in brightness alone, which is where the eye sees detail, at a third of the cost.
  float lo = min(min(la, lb), min(lc, ld)), hi = max(max(la, lb), max(lc, ld));
  float amount = sqrt(clamp(min(lo, 1.0 - hi) / max(hi, 1e-4), 0.0, 1.0)) * uSharpness;
  float l = Luma(rgb);
  rgb += clamp(l + amount * (l - 0.25 * (la + lb + lc + ld)), lo, hi) - l;
  fragColor = vec4(rgb, 1.0);
}
)";

// ---------------------------------------------------------------------------------------------
// GPU resources.

struct GpuVertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};
static_assert(sizeof(GpuVertex) == 36, "vertex layout the attribute pointers describe");

struct GpuMesh {
  std::weak_ptr<const Mesh> owner;  // tells a live mesh from a new one at a reused address
  uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  float longestEdge = 0.0f;  // of any triangle, in the mesh's own units: bounds the fog's error
};

struct GpuTexture {
  std::weak_ptr<const Texture2D> owner;
  uint64_t version = 0;
  GLuint id = 0;
};

// Bits of a surface variant's key.
namespace variant {
constexpr int kLit = 1, kTextured = 2, kHardShadows = 4, kSoftShadows = 8, kLights = 16, kDecal = 32, kVertexLit = 64,
              kVertexFog = 128;
}

// A linked program and the uniform locations the draw loops set every item.
struct Program {
  GLuint id = 0;
  uint64_t frameStamp = 0;  // the camera whose frame uniforms it holds
  std::unordered_map<std::string, GLint> locations;
  GLint Loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    const GLint l = glGetUniformLocation(id, name);
    locations.emplace(name, l);
    return l;
  }
};

void SetAttribs() {
  const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
}

void Uniform(GLint loc, const Matrix4x4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m.m[0][0]); }
void Uniform(GLint loc, Vector3 v) { glUniform3f(loc, v.x, v.y, v.z); }
void Uniform3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }
void Uniform4(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

// The inverse transpose of the upper 3x3, so that normals stay square to stretched surfaces.
void UniformNormalMatrix(GLint loc, const Matrix4x4& model) {
  const Matrix4x4 n = model.inverse().transpose();
  const float m3[9] = {n.m[0][0], n.m[0][1], n.m[0][2], n.m[1][0], n.m[1][1], n.m[1][2], n.m[2][0], n.m[2][1], n.m[2][2]};
  glUniformMatrix3fv(loc, 1, GL_FALSE, m3);
}

// A hash of a cell, wrapped to the picture's period, in 0..1.
float CellHash(int x, int y, int period) {
  uint32_t h = static_cast<uint32_t>((x % period + period) % period) * 73856093u ^
               static_cast<uint32_t>((y % period + period) % period) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000);
}

// Smoothed value noise at p (in cells) with the hash wrapped every period cells.
float ValueNoise(float px, float py, int period) {
  const float fx = std::floor(px), fy = std::floor(py);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = px - fx, ty = py - fy;
  tx = tx * tx * (3.0f - 2.0f * tx);
  ty = ty * ty * (3.0f - 2.0f * ty);
  const float a = CellHash(ix, iy, period), b = CellHash(ix + 1, iy, period);
  const float c = CellHash(ix, iy + 1, period), d = CellHash(ix + 1, iy + 1, period);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// The clouds' two octaves (the second three times finer), in the red channel.
std::vector<Color32> CloudNoise() {
  std::vector<Color32> px(static_cast<size_t>(kCloudTexels) * kCloudTexels);
  const float cellsPerTexel = static_cast<float>(kCloudCells) / kCloudTexels;
  for (int y = 0; y < kCloudTexels; ++y)
    for (int x = 0; x < kCloudTexels; ++x) {
      const float u = (x + 0.5f) * cellsPerTexel, v = (y + 0.5f) * cellsPerTexel;
      const float n = 0.65f * ValueNoise(u, v, kCloudCells) + 0.35f * ValueNoise(u * 3.0f + 11.0f, v * 3.0f + 11.0f, kCloudCells * 3);
      const auto b = static_cast<uint8_t>(std::clamp(n, 0.0f, 1.0f) * 255.0f + 0.5f);
      px[static_cast<size_t>(y) * kCloudTexels + x] = Color32(b, b, b, 255);
    }
  return px;
}

// ---------------------------------------------------------------------------------------------
class GlRenderer : public RenderBackend {
 public:
  explicit GlRenderer(RenderSurface& surface) : surface_(surface) {}
  ~GlRenderer() override;

  bool Init(std::string* error);
  void DrawFrame(const RenderFrame& frame) override;
  void BeginOverlay() override;
  bool ReadFrame(FrameImage& out) override;
  void Submit() override;
  void Present() override;
  std::string deviceName() const override { return device_; }
  double TakeDisplayWaitMs() override { return std::exchange(displayWaitMs_, 0.0); }

 private:
  bool Build(Program& p, const char* vs, const char* fs, const char* defines, std::string* error);
  // Builds a shader variant on first use; a failure is logged and leaves the program empty.
  bool BuildVariant(Program& p, const char* vs, const char* fs, const std::string& defines);
  void EnsureTargets(int w, int h, int samples);
  void EnsureShadowMap(int size, bool soft);
  void Resolve();
  const GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  GLuint TextureOf(const std::shared_ptr<Texture2D>& tex);
  void BindMesh(const GpuMesh* g);
  void DrawRange(const DrawItem& it);
  void DrawShadowMap(const ShadowPass& s);
  void DrawCamera(const CameraFrame& c, const ShadowPass& s);
  Program* SurfaceVariant(int key);
  void SetSurfaceFrame(Program& p, const CameraFrame& c, const ShadowPass& s);
  void SetMaterial(Program& p, const Material& m);
  // Draws surface items, choosing each one's shader variant; a decal draws them with its picture.
  void DrawItems(const std::vector<DrawItem>& items, const CameraFrame& c, const ShadowPass& s,
                 const DecalDraw* decal = nullptr);
  bool vertexLighting_ = false;  // this frame lights per vertex where it can
  void DrawParticles(const CameraFrame& c);
  void CollectGarbage();

  RenderSurface& surface_;
  std::string device_;
  std::string buildError_;
  bool gles_ = false;
  void EnsureSmoothTarget(int w, int h);
  void SmoothInto(GLuint destination, int w, int h);
  void EnsureScaledTarget(int w, int h);
  // Brings the scene picture (one of scaledColor_) up to the frame's size in destination.
  void UpscaleInto(GLuint destination, GLuint scene);
  // A pass over a whole target with one triangle, nothing but the shader's own reads.
  void BeginPass(GLuint destination, int w, int h);
  void FullScreenPass();
  Program depthProg_, outlineProg_, particleProg_, particleTexProg_, smoothProg_, upscaleProg_;
  // The sky by the details it draws (bits: stars 1, clouds 2, disc 4), built on first use.
  Program* SkyVariant(int key);
  void DrawSky(const CameraFrame& c);
  Program skies_[8];
  GLuint cloudNoise_ = 0;
  bool software_ = false;  // a software rasteriser: edge smoothing stands in for multisampling
  bool smooth_ = false;    // this frame is drawn into smoothFbo_ and smoothed into target_
  GLuint smoothFbo_ = 0, smoothColor_ = 0, smoothDepth_ = 0, linearSampler_ = 0;
  int smoothW_ = 0, smoothH_ = 0;
  // The scene at a reduced scale, which the upscale brings to the frame's size: two of them, so
  // that one frame's scene is drawn while the last one's, long finished, is brought up. A software
  // rasteriser waits for a picture to be finished before anything reading it can be queued; the
  // upscale of the scene just drawn would hold up the interface and the next frame's update behind
  // the scene's rasterising. The picture then shows the 3D scene a frame behind the interface,
  // except in frames that are read back, which bring up their own scene.
  GLuint scaledFbo_[2] = {}, scaledColor_[2] = {}, scaledDepth_ = 0;
  int scaledW_ = 0, scaledH_ = 0;
  int scaledDrawn_ = 0;         // the target this frame's scene is drawn into
  bool scaledWaiting_ = false;  // the other target holds the last frame's finished scene
  int sceneW_ = 0, sceneH_ = 0;  // what the cameras draw at this frame: the frame's size or the scaled one
  float viewScale_ = 1.0f;       // cameras' rectangles to the scene's pixels
  GLsync finished_ = nullptr;    // the submitted frame is done
  double displayWaitMs_ = 0.0;   // presents waiting for the display since the last TakeDisplayWaitMs
  std::unordered_map<int, Program> surfaces_;  // by variant key
  uint64_t cameraStamp_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture2D*, GpuTexture> textures_;
  GLuint white_ = 0, emptyVao_ = 0;
  GLuint particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
  size_t particleCapacity_ = 0;  // quads the index buffer holds
  std::vector<GpuVertex> particleVerts_;
  // Off-screen frame: scene (maybe multisampled) and its single-sample resolve.
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
  int targetW_ = 0, targetH_ = 0, targetSamples_ = -1, maxSamples_ = 0;
  bool resolved_ = false;
  bool windowHasDepth_ = false;  // the window's own buffer can take frames drawn straight in
  bool direct_ = false;          // this frame is drawn in the window, not the off-screen target
  bool drawn_ = false;           // a frame has been drawn since the last present
  bool submitted_ = false;       // the frame is queued for the window, waiting for its swap
  GLuint target_ = 0;            // the framebuffer this frame draws into
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  bool shadowSoft_ = false;
  bool shadowBound_ = false;  // texture unit 1 holds the shadow map (else the white texture)
  const GpuMesh* boundMesh_ = nullptr;
  uint64_t frames_ = 0;
  int frameW_ = 0, frameH_ = 0;
};

GlRenderer::~GlRenderer() {
  for (auto& [_, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (auto& [_, t] : textures_) glDeleteTextures(1, &t.id);
  for (Program* p : {&depthProg_, &outlineProg_, &particleProg_, &particleTexProg_, &smoothProg_, &upscaleProg_})
    if (p->id) glDeleteProgram(p->id);
  for (Program& p : skies_)
    if (p.id) glDeleteProgram(p.id);
  for (auto& [_, p] : surfaces_)
    if (p.id) glDeleteProgram(p.id);
  const GLuint textures[] = {white_, shadowTex_, smoothColor_, cloudNoise_, scaledColor_[0], scaledColor_[1]};
  glDeleteTextures(static_cast<GLsizei>(std::size(textures)), textures);
  const GLuint passFbos[] = {smoothFbo_, scaledFbo_[0], scaledFbo_[1]};
  glDeleteFramebuffers(3, passFbos);
  glDeleteSamplers(1, &linearSampler_);
  const GLuint passDepths[] = {smoothDepth_, scaledDepth_};
  glDeleteRenderbuffers(2, passDepths);
  if (finished_) glDeleteSync(finished_);
  const GLuint vaos[] = {emptyVao_, particleVao_};
  glDeleteVertexArrays(2, vaos);
  const GLuint buffers[] = {particleVbo_, particleIbo_};
  glDeleteBuffers(2, buffers);
  const GLuint fbos[] = {sceneFbo_, resolveFbo_, shadowFbo_};
  glDeleteFramebuffers(3, fbos);
  const GLuint rbs[] = {sceneColor_, sceneDepth_, resolveColor_};
  glDeleteRenderbuffers(3, rbs);
}

bool GlRenderer::Build(Program& p, const char* vs, const char* fs, const char* defines, std::string* error) {
  const std::string head = std::string(gles_ ? "#version 300 es\n" : "#version 330 core\n") + defines +
                           "precision highp float;\nprecision highp int;\n";
  auto compile = [&](GLenum kind, const char* body) -> GLuint {
    const std::string text = head + body;
    const char* src = text.c_str();
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      if (error) *error = std::string("shader does not compile: ") + log;
      glDeleteShader(s);
      return 0;
    }
    return s;
  };
  const GLuint v = compile(GL_VERTEX_SHADER, vs);
  if (!v) return false;
  const GLuint f = compile(GL_FRAGMENT_SHADER, fs);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    if (error) *error = std::string("shaders do not link: ") + log;
    return false;
  }
  return true;
}

bool GlRenderer::Init(std::string* error) {
  gles_ = !epoxy_is_desktop_gl();
  const int version = epoxy_gl_version();
  if ((!gles_ && version < 33) || (gles_ && version < 30)) {
    if (error) *error = "OpenGL 3.3 (or OpenGL ES 3.0) is needed; this context offers " + std::to_string(version / 10) + "." + std::to_string(version % 10);
    return false;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  device_ = renderer ? renderer : "unknown";
  software_ = IsSoftwareRasteriser(device_);
  // The commonest variants are built now so that a broken shader fails here, not mid-game.
  using namespace variant;
  for (int key : {kLit, kLit | kTextured, kLit | kHardShadows, kLit | kSoftShadows, 0, kLit | kDecal, kLit | kVertexLit,
                  kLit | kVertexLit | kTextured, kLit | kVertexLit | kHardShadows, kLit | kVertexLit | kSoftShadows})
    if (!SurfaceVariant(key)) {
      if (error) *error = buildError_;
      return false;
    }
  // The plainest and the fullest sky, so that a broken sky shader fails here too.
  if (!SkyVariant(0) || !SkyVariant(7)) {
    if (error) *error = buildError_;
    return false;
  }
  if (!Build(depthProg_, kDepthVs, kDepthFs, "", error) ||
      !Build(outlineProg_, kOutlineVs, kOutlineFs, "", error) ||
      !Build(particleProg_, kParticleVs, kParticleFs, "#define TEXTURED 0\n", error) ||
      !Build(particleTexProg_, kParticleVs, kParticleFs, "#define TEXTURED 1\n", error) ||
      !Build(smoothProg_, kSmoothVs, kSmoothFs, "", error) || !Build(upscaleProg_, kSmoothVs, kUpscaleFs, "", error))
    return false;
  glUseProgram(upscaleProg_.id);
  glUniform1i(upscaleProg_.Loc("uScene"), 0);
  glUniform1f(upscaleProg_.Loc("uSharpness"), kUpscaleSharpness);
  glUseProgram(smoothProg_.id);
  glUniform1i(smoothProg_.Loc("uFrame"), 0);
  glUniform1i(smoothProg_.Loc("uFrameLinear"), 2);
  glGenSamplers(1, &linearSampler_);
  glSamplerParameteri(linearSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(linearSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(linearSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(linearSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glUseProgram(particleTexProg_.id);
  glUniform1i(particleTexProg_.Loc("uTexture"), 0);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  GLint depthBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  windowHasDepth_ = glGetError() == GL_NO_ERROR && depthBits >= 16;

  auto makeTexture = [](int w, int h, const std::vector<Color32>& px) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
  };
  white_ = makeTexture(1, 1, {Color32(255, 255, 255, 255)});
  cloudNoise_ = makeTexture(kCloudTexels, kCloudTexels, CloudNoise());
  glBindTexture(GL_TEXTURE_2D, cloudNoise_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &particleIbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
  SetAttribs();
  glBindVertexArray(0);
  return true;
}

void GlRenderer::EnsureTargets(int w, int h, int samples) {
  samples = std::min(samples, maxSamples_);
  if (samples < 2) samples = 0;
  if (w == targetW_ && h == targetH_ && samples == targetSamples_) return;
  targetW_ = w;
  targetH_ = h;
  targetSamples_ = samples;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenFramebuffers(1, &resolveFbo_);
    glGenRenderbuffers(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
    glGenRenderbuffers(1, &resolveColor_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("GlRenderer: the off-screen frame is incomplete");
}

void GlRenderer::EnsureSmoothTarget(int w, int h) {
  if (smoothFbo_ && w == smoothW_ && h == smoothH_) return;
  smoothW_ = w;
  smoothH_ = h;
  if (!smoothFbo_) {
    glGenFramebuffers(1, &smoothFbo_);
    glGenTextures(1, &smoothColor_);
    glGenRenderbuffers(1, &smoothDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, smoothColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, smoothDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, smoothFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, smoothDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("GlRenderer: the frame for edge smoothing is incomplete");
}

void GlRenderer::EnsureScaledTarget(int w, int h) {
  if (scaledDepth_ && w == scaledW_ && h == scaledH_) return;
  scaledW_ = w;
  scaledH_ = h;
  scaledWaiting_ = false;
  if (!scaledDepth_) {
    glGenFramebuffers(2, scaledFbo_);
    glGenTextures(2, scaledColor_);
    glGenRenderbuffers(1, &scaledDepth_);
  }
  // The two scenes are drawn one after the other, so they share a depth buffer.
  glBindRenderbuffer(GL_RENDERBUFFER, scaledDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  for (int i = 0; i < 2; ++i) {
    glBindTexture(GL_TEXTURE_2D, scaledColor_[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaledColor_[i], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaledDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("GlRenderer: the frame for the reduced scale is incomplete");
  }
}

void GlRenderer::BeginPass(GLuint destination, int w, int h) {
  glBindFramebuffer(GL_FRAMEBUFFER, destination);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
}

void GlRenderer::FullScreenPass() {
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlRenderer::SmoothInto(GLuint destination, int w, int h) {
  BeginPass(destination, w, h);
  glUseProgram(smoothProg_.id);
  glUniform2f(smoothProg_.Loc("uTexel"), 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, smoothColor_);
  glBindSampler(2, linearSampler_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, smoothColor_);
  FullScreenPass();
  glBindSampler(2, 0);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::UpscaleInto(GLuint destination, GLuint scene) {
  BeginPass(destination, frameW_, frameH_);
  glUseProgram(upscaleProg_.id);
  glUniform2f(upscaleProg_.Loc("uScale"), static_cast<float>(scaledW_) / static_cast<float>(frameW_),
              static_cast<float>(scaledH_) / static_cast<float>(frameH_));
  glUniform2f(upscaleProg_.Loc("uTexel"), 1.0f / static_cast<float>(scaledW_), 1.0f / static_cast<float>(scaledH_));
  glBindTexture(GL_TEXTURE_2D, scene);
  FullScreenPass();
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::EnsureShadowMap(int size, bool soft) {
  if (shadowTex_ && soft != shadowSoft_) {
    // Soft shadows filter the four compared texels around a point; hard ones take the nearest.
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, soft ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, soft ? GL_LINEAR : GL_NEAREST);
    shadowSoft_ = soft;
  }
  if (size == shadowSize_) return;
  shadowSize_ = size;
  shadowSoft_ = soft;
  if (!shadowFbo_) {
    glGenFramebuffers(1, &shadowFbo_);
    glGenTextures(1, &shadowTex_);
  }
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, soft ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, soft ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
}

const GpuMesh* GlRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
  GpuMesh& g = meshes_[mesh.get()];
  const bool same = !g.owner.expired() && g.owner.lock() == mesh;
  if (same && g.version == mesh->version && g.vao) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.owner = mesh;
  g.version = mesh->version;
  const Mesh& m = *mesh;
  std::vector<GpuVertex> verts(m.vertices.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    GpuVertex& v = verts[i];
    const Vector3 p = m.vertices[i];
    const Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::up();
    const Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2{};
    const Color32 c = i < m.colors.size() ? m.colors[i] : Color32(255, 255, 255, 255);
    v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
  }
  // Indices past the vertex list would read outside the buffer: drop those triangles.
  std::vector<uint32_t> idx = m.triangles;
  for (size_t t = 0; t + 2 < idx.size(); t += 3)
    if (idx[t] >= verts.size() || idx[t + 1] >= verts.size() || idx[t + 2] >= verts.size()) idx[t] = idx[t + 1] = idx[t + 2] = 0;
  float longest = 0.0f;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const Vector3 a = m.vertices[idx[t]], b = m.vertices[idx[t + 1]], c = m.vertices[idx[t + 2]];
    longest = std::max({longest, (b - a).sqrMagnitude(), (c - b).sqrMagnitude(), (a - c).sqrMagnitude()});
  }
  g.longestEdge = std::sqrt(longest);
  glBindVertexArray(g.vao);
  boundMesh_ = &g;
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
  SetAttribs();
  return &g;
}

GLuint GlRenderer::TextureOf(const std::shared_ptr<Texture2D>& tex) {
  if (!tex) return white_;
  GpuTexture& g = textures_[tex.get()];
  const bool same = !g.owner.expired() && g.owner.lock() == tex;
  if (same && g.version == tex->version() && g.id) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  g.owner = tex;
  g.version = tex->version();
  glBindTexture(GL_TEXTURE_2D, g.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels().data());
  const bool point = tex->filterMode == FilterMode::Point;
  if (!point) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  const GLint wrap = tex->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return g.id;
}

void GlRenderer::BindMesh(const GpuMesh* g) {
  if (g == boundMesh_) return;
  glBindVertexArray(g->vao);
  boundMesh_ = g;
}

void GlRenderer::DrawRange(const DrawItem& it) {
  // A run reaching past the index list is cut short rather than read out of bounds.
  const size_t total = it.mesh->triangles.size();
  const size_t start = std::min<size_t>(it.range.indexStart, total);
  const size_t count = std::min<size_t>(it.range.indexCount, total - start) / 3 * 3;
  if (count == 0) return;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(it.range.indexStart) * sizeof(uint32_t)));
}

void GlRenderer::DrawShadowMap(const ShadowPass& s) {
  EnsureShadowMap(s.mapSize, s.soft);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, s.mapSize, s.mapSize);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glClear(GL_DEPTH_BUFFER_BIT);
  glFrontFace(GL_CW);
  // Back faces only: the lit faces never compare against themselves, which keeps acne away.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glUseProgram(depthProg_.id);
  Uniform(depthProg_.Loc("uViewProj"), s.lightViewProj);
  const GLint model = depthProg_.Loc("uModel");
  for (const DrawItem& it : s.casters) {
    BindMesh(Upload(it.mesh));
    Uniform(model, it.model);
    DrawRange(it);
  }
  glCullFace(GL_BACK);
}

bool GlRenderer::BuildVariant(Program& p, const char* vs, const char* fs, const std::string& defines) {
  if (Build(p, vs, fs, defines.c_str(), &buildError_)) return true;
  Log::Error("GlRenderer: " + buildError_);
  if (p.id) glDeleteProgram(p.id);
  p.id = 0;
  return false;
}

Program* GlRenderer::SurfaceVariant(int key) {
  auto it = surfaces_.find(key);
  if (it != surfaces_.end()) return it->second.id ? &it->second : nullptr;
  using namespace variant;
  const int shadows = (key & kSoftShadows) ? 2 : (key & kHardShadows) ? 1 : 0;
  const std::string defines = "#define LIT " + std::to_string(key & kLit ? 1 : 0) + "\n#define TEXTURED " +
                              std::to_string(key & kTextured ? 1 : 0) + "\n#define SHADOWS " + std::to_string(shadows) +
                              "\n#define LIGHTS " + std::to_string(key & kLights ? 1 : 0) + "\n#define DECAL " +
                              std::to_string(key & kDecal ? 1 : 0) + "\n#define FOG_PER_VERTEX " +
                              std::to_string(key & kVertexFog ? 1 : 0) + "\n";
  Program& p = surfaces_[key];
  const bool perVertex = (key & kVertexLit) != 0;
  if (!BuildVariant(p, perVertex ? kVertexLitVs : kSurfaceVs, perVertex ? kVertexLitFs : kSurfaceFs, defines)) return nullptr;
  glUseProgram(p.id);
  glUniform1i(p.Loc("uTexture"), 0);
  glUniform1i(p.Loc("uShadowMap"), 1);
  return &p;
}

void GlRenderer::SetSurfaceFrame(Program& p, const CameraFrame& c, const ShadowPass& s) {
  Uniform(p.Loc("uViewProj"), c.viewProj);
  Uniform3(p.Loc("uAmbient"), c.ambient);
  Uniform(p.Loc("uCameraPos"), c.position);
  glUniform4f(p.Loc("uFog"), c.fogColor.r, c.fogColor.g, c.fogColor.b, c.fog ? 1.0f : 0.0f);
  glUniform2f(p.Loc("uFogRange"), c.fogStart, c.fogEnd);
  if (c.hasSun) {
    Uniform(p.Loc("uSunDir"), c.sun.direction.normalized());
    Uniform3(p.Loc("uSunColor"), c.sun.color * c.sun.intensity);
  } else {
    Uniform3(p.Loc("uSunColor"), Color::black());
  }
  const int n = static_cast<int>(std::min<size_t>(c.localLights.size(), kMaxLocalLights));
  glUniform1i(p.Loc("uLightCount"), n);
  float pos[16] = {}, col[16] = {}, spot[16] = {};
  for (int i = 0; i < n; ++i) {
    const LightData& l = c.localLights[static_cast<size_t>(i)];
    const Vector3 d = l.direction.normalized();
    pos[i * 4 + 0] = l.position.x, pos[i * 4 + 1] = l.position.y, pos[i * 4 + 2] = l.position.z;
    pos[i * 4 + 3] = std::max(l.range, 1e-3f);
    col[i * 4 + 0] = l.color.r * l.intensity, col[i * 4 + 1] = l.color.g * l.intensity, col[i * 4 + 2] = l.color.b * l.intensity;
    col[i * 4 + 3] = l.type == LightType::Spot ? 2.0f : 1.0f;
    spot[i * 4 + 0] = d.x, spot[i * 4 + 1] = d.y, spot[i * 4 + 2] = d.z;
    spot[i * 4 + 3] = std::cos(l.spotAngle * 0.5f * Mathf::Deg2Rad);
  }
  glUniform4fv(p.Loc("uLightPos"), 4, pos);
  glUniform4fv(p.Loc("uLightColor"), 4, col);
  glUniform4fv(p.Loc("uLightSpot"), 4, spot);
  // Clip space to texture space: the shadow map is looked up with 0..1 coordinates and depth.
  Matrix4x4 bias = Matrix4x4::TRS({0.5f, 0.5f, 0.5f}, Quaternion::identity(), {0.5f, 0.5f, 0.5f});
  Uniform(p.Loc("uShadowMatrix"), bias * s.lightViewProj);
  if (s.enabled) {
    // A one-texel depth bias: the texel's size in world units, seen as shadow-map depth.
    const float texelWorld = 2.0f / (std::max(s.lightViewProj.m[0][0], 1e-6f) * static_cast<float>(s.mapSize));
    glUniform2f(p.Loc("uShadowParams"), 1.0f / static_cast<float>(s.mapSize), texelWorld * s.lightViewProj.m[2][2] * 0.5f);
  }
}

void GlRenderer::SetMaterial(Program& p, const Material& m) {
  Uniform4(p.Loc("uColor"), m.color);
  Uniform3(p.Loc("uEmission"), m.emissionColor);
  glBindTexture(GL_TEXTURE_2D, TextureOf(m.mainTexture));
}

// The sphere round an item's mesh bounds, in world units; the shader choices below all ask it.
struct ItemSphere {
  Vector3 centre;
  float radius;
};
ItemSphere SphereOf(const DrawItem& it) {
  const Matrix4x4& m = it.model;
  const float scale = std::sqrt(std::max({m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1] + m.m[0][2] * m.m[0][2],
                                          m.m[1][0] * m.m[1][0] + m.m[1][1] * m.m[1][1] + m.m[1][2] * m.m[1][2],
                                          m.m[2][0] * m.m[2][0] + m.m[2][1] * m.m[2][1] + m.m[2][2] * m.m[2][2]}));
  return {m.MultiplyPoint(it.mesh->bounds.center), it.mesh->bounds.extents.magnitude() * scale};
}

// Whether the fog can be taken per vertex across the item exactly enough: when the fog is off,
// when the item's bounding sphere lies wholly nearer than the fog's start (every corner then has
// none, and so has every pixel between them), or when the sphere lies four of its radii or more
// away, where the distance is so nearly linear across it that the fog strays by at most an eighth
// of the radius in distance. A big surface whose triangles are small against their distance (the
// ground's tiles) qualifies too: across a triangle of longest edge L, all of it at least d away,
// the interpolated distance exceeds the true one by at most L*L / (2d), and while that is under
// kFogSteps of the fog's range the blend strays by less than half a step of an 8-bit colour.
// A big surface that passes near the camera but reaches into the fog keeps the per-pixel
// distance, or it would be fogged where it is close.
constexpr float kFogSteps = 0.5f / 255.0f;
bool FogInterpolates(const DrawItem& it, const ItemSphere& sphere, const GpuMesh* g, const CameraFrame& c) {
  if (!c.fog) return true;
  const float radius = sphere.radius;
  const float distance = Vector3::Distance(sphere.centre, c.position);
  if (distance + radius < c.fogStart || distance - radius >= 4.0f * radius) return true;
  const float nearest = distance - radius;
  if (!g || nearest <= 0.0f || it.mesh->bounds.extents.magnitude() <= 0.0f) return false;
  const float edge = g->longestEdge * radius / it.mesh->bounds.extents.magnitude();  // in world units
  return edge * edge <= 2.0f * nearest * kFogSteps * (c.fogEnd - c.fogStart);
}

// Whether a surface lies far enough for the sun to be summed at its corners at the level that
// otherwise lights every pixel (its shadow is still looked up per pixel): beyond
// kVertexLitDistance its faces are a few pixels across and the interpolated light cannot be told
// from the per-pixel one, and a pixel costs a third of the per-pixel shader.
constexpr float kVertexLitDistance = 50.0f;
bool LightInterpolates(const ItemSphere& sphere, const CameraFrame& c) {
  return Vector3::Distance(sphere.centre, c.position) - sphere.radius >= kVertexLitDistance;
}

// Whether a point or spot light of the camera reaches the item: beyond its range a light adds
// nothing at all, so an item out of every light's reach takes the cheaper shaders, the same
// picture without the per-pixel light loop (a lamp in view would otherwise put every surface of
// the scene on it).
bool LitByLocalLights(const ItemSphere& sphere, const CameraFrame& c) {
  for (const LightData& l : c.localLights)
    if (Vector3::Distance(sphere.centre, l.position) < l.range + sphere.radius) return true;
  return false;
}

void GlRenderer::DrawItems(const std::vector<DrawItem>& items, const CameraFrame& c, const ShadowPass& s,
                           const DecalDraw* decal) {
  using namespace variant;
  const int shadowBits = (c.shadows && s.enabled) ? (s.soft ? kSoftShadows : kHardShadows) : 0;
  // Local lights need the per-pixel shader; decals draw with it too.
  const bool perVertexLevel = vertexLighting_ && !decal;
  Program* current = nullptr;
  const Material* material = nullptr;
  for (const DrawItem& it : items) {
    const Material* m = decal ? decal->material : it.material;
    const bool lit = m->shader != ShaderKind::Unlit;
    int key = decal ? kDecal : (m->mainTexture ? kTextured : 0);
    const bool shadowed = it.receiveShadows && shadowBits;
    const ItemSphere sphere = SphereOf(it);
    const int lightBits = lit && LitByLocalLights(sphere, c) ? kLights : 0;
    const int vertexBits = !lightBits && (perVertexLevel || (!decal && LightInterpolates(sphere, c))) ? kVertexLit : 0;
    if (lit) key |= kLit | lightBits | vertexBits | (shadowed ? shadowBits : 0);
    const GpuMesh* gpu = Upload(it.mesh);
    if ((key & kVertexLit) && FogInterpolates(it, sphere, gpu, c)) key |= kVertexFog;
    Program* p = SurfaceVariant(key);
    if (!p) continue;
    if (p != current) {
      // The shadow map is bound only while a variant that reads it draws: a software rasteriser
      // waits for the map to be finished before anything that has it bound is queued, and the
      // surfaces drawn first, which read no map, can then be queued while it is drawn.
      const bool readsMap = (key & (kHardShadows | kSoftShadows)) != 0 && shadowTex_;
      if (readsMap != shadowBound_) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, readsMap ? shadowTex_ : white_);
        glActiveTexture(GL_TEXTURE0);
        shadowBound_ = readsMap;
      }
      glUseProgram(p->id);
      if (p->frameStamp != cameraStamp_) {
        SetSurfaceFrame(*p, c, s);
        p->frameStamp = cameraStamp_;
      }
      if (decal) {
        Uniform(p->Loc("uWorldToDecal"), decal->worldToDecal);
        Uniform(p->Loc("uDecalDir"), decal->projectionDir.normalized());
      }
      current = p;
      material = nullptr;
    }
    if (m != material) {
      SetMaterial(*p, *m);
      material = m;
    }
    BindMesh(gpu);
    Uniform(p->Loc("uModel"), it.model);
    UniformNormalMatrix(p->Loc("uNormalMatrix"), it.model);
    DrawRange(it);
  }
}

void GlRenderer::DrawParticles(const CameraFrame& c) {
  if (c.particles.empty()) return;
  for (Program* p : {&particleProg_, &particleTexProg_}) {
    glUseProgram(p->id);
    Uniform(p->Loc("uViewProj"), c.viewProj);
    Uniform(p->Loc("uCameraPos"), c.position);
    glUniform4f(p->Loc("uFog"), c.fogColor.r, c.fogColor.g, c.fogColor.b, c.fog ? 1.0f : 0.0f);
    glUniform2f(p->Loc("uFogRange"), c.fogStart, c.fogEnd);
  }
  const Program* current = &particleTexProg_;
  glBindVertexArray(particleVao_);
  boundMesh_ = nullptr;
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  for (const ParticleEmitter* e : c.particles) {
    const auto& ps = e->particles();
    if (ps.empty()) continue;
    // Far to near within the emitter, so that blended puffs overlap the right way.
    std::vector<std::pair<float, const Particle*>> order;
    order.reserve(ps.size());
    for (const Particle& p : ps) order.emplace_back(Vector3::Dot(p.position - c.position, c.forward), &p);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    particleVerts_.clear();
    for (const auto& [_, p] : order) {
      const float h = e->SizeOf(*p) * 0.5f;
      const Color32 col(e->ColorOf(*p));
      const Vector3 r = c.right * h, u = c.up * h;
      const Vector3 corners[4] = {p->position - r - u, p->position - r + u, p->position + r + u, p->position + r - u};
      const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      for (int k = 0; k < 4; ++k)
        particleVerts_.push_back({{corners[k].x, corners[k].y, corners[k].z}, {0, 0, 0}, {uvs[k][0], uvs[k][1]}, {col.r, col.g, col.b, col.a}});
    }
    const size_t quads = order.size();
    if (quads > particleCapacity_) {
      particleCapacity_ = std::max(quads, particleCapacity_ * 2);
      std::vector<uint32_t> idx;
      idx.reserve(particleCapacity_ * 6);
      for (uint32_t q = 0; q < particleCapacity_; ++q) {
        const uint32_t b = q * 4;
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    }
    // The array buffer binding is not part of the vertex array: bind ours before refilling it.
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVerts_.size() * sizeof(GpuVertex)), particleVerts_.data(), GL_STREAM_DRAW);
    if (e->additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Program* wanted = e->texture ? &particleTexProg_ : &particleProg_;
    if (wanted != current) glUseProgram(wanted->id);
    current = wanted;
    if (e->texture) glBindTexture(GL_TEXTURE_2D, TextureOf(e->texture));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

Program* GlRenderer::SkyVariant(int key) {
  Program& p = skies_[key & 7];
  if (p.id) return &p;
  std::string defines = std::string("#define STARS ") + ((key & 1) ? "1" : "0") + "\n#define CLOUDS " + ((key & 2) ? "1" : "0") +
                        "\n#define DISC " + ((key & 4) ? "1" : "0") + "\n#define CLOUD_SCALE " +
                        std::to_string(1.0 / kCloudCells) + "\n";
  if (!BuildVariant(p, kSkyVs, kSkyFs, defines)) return nullptr;
  glUseProgram(p.id);
  glUniform1i(p.Loc("uCloudNoise"), 0);
  return &p;
}

void GlRenderer::DrawSky(const CameraFrame& c) {
  const SkyMaterial& sky = *c.sky;
  const bool solid = sky.kind == SkyMaterial::Kind::Solid;
  const Matrix4x4 inv = c.viewProj.inverse();
  // The disc is drawn only while its glow can reach the screen: its direction lies within the
  // view's widest angle (centre to corner) plus the glow's reach (where it adds under 1/512).
  bool disc = !solid && sky.discColor.a > 0.0f;
  if (disc) {
    auto ray = [&](float x, float y) {
      const Vector4 a = inv * Vector4{x, y, -1.0f, 1.0f}, b = inv * Vector4{x, y, 1.0f, 1.0f};
      return (Vector3{b.x / b.w, b.y / b.w, b.z / b.w} - Vector3{a.x / a.w, a.y / a.w, a.z / a.w}).normalized();
    };
    const Vector3 centre = ray(0, 0);
    float widest = 0.0f;
    for (const auto& corner : {ray(-1, -1), ray(1, -1), ray(-1, 1), ray(1, 1)})
      widest = std::max(widest, std::acos(std::clamp(Vector3::Dot(centre, corner), -1.0f, 1.0f)));
    const float size = std::max(sky.discSize, 0.001f);
    const float reach = std::max(size, 4.0f * size * std::log(std::max(0.35f * sky.discColor.a * 512.0f, 1.0f)));
    const float toDisc = std::acos(std::clamp(Vector3::Dot(centre, sky.discDirection.normalized()), -1.0f, 1.0f));
    disc = toDisc <= widest + reach;
  }
  const int key = (!solid && sky.stars > 0.0f ? 1 : 0) | (!solid && sky.clouds > 0.0f ? 2 : 0) | (disc ? 4 : 0);
  // Stars and clouds lie above the horizon only (both fade to nothing at it), so the grid's
  // cells wholly below it are drawn without them: the same picture, and cheaper for every pixel
  // that runs the shader before its depth test is counted. Cells the ground surely covers are
  // not drawn at all: a software rasteriser pays for every covered pixel's depth test.
  enum class Cell : uint8_t { Sky, Below, Hidden };
  std::vector<Cell> cells(static_cast<size_t>(kSkyGrid) * kSkyGrid, Cell::Sky);
  if ((key & 3) || c.groundKnown) {
    constexpr int kCorners = kSkyGrid + 1;
    std::vector<float> up(static_cast<size_t>(kCorners) * kCorners);
    std::vector<bool> covered(up.size(), false);
    for (int j = 0; j <= kSkyGrid; ++j)
      for (int i = 0; i <= kSkyGrid; ++i) {
        const float x = static_cast<float>(i) / kSkyGrid * 2.0f - 1.0f, y = static_cast<float>(j) / kSkyGrid * 2.0f - 1.0f;
        const Vector4 a4 = inv * Vector4{x, y, -1.0f, 1.0f}, b4 = inv * Vector4{x, y, 1.0f, 1.0f};
        const Vector3 a{a4.x / a4.w, a4.y / a4.w, a4.z / a4.w};
        const Vector3 dir = Vector3{b4.x / b4.w, b4.y / b4.w, b4.z / b4.w} - a;
        const size_t k = static_cast<size_t>(j) * kCorners + i;
        // A little margin for the shader's own rounding: just under the horizon both fade to
        // a ten-thousandth of their strength anyway.
        up[k] = dir.y / std::max(dir.magnitude(), 1e-20f) + 1e-4f;
        if (c.groundKnown && dir.y < 0.0f && a.y > c.groundHeight) {
          // Where the ray (near plane to far plane) falls to the ground's lowest height.
          const float t = (c.groundHeight - a.y) / dir.y;
          const Vector3 hit = a + dir * t;
          covered[k] = t <= 1.0f && hit.x > c.groundMinX && hit.x < c.groundMaxX && hit.z > c.groundMinZ &&
                       hit.z < c.groundMaxZ && Vector3::Distance(hit, c.position) <= c.groundReach;
        }
      }
    // Across a cell the rays are a blend of its corners' rays: the highest points up at a corner,
    // and the rays' hits on a level plane lie between the corners' hits, so a cell whose corners
    // all meet the ground inside its rectangle and its reach is covered all over.
    for (int j = 0; j < kSkyGrid; ++j)
      for (int i = 0; i < kSkyGrid; ++i) {
        const size_t k = static_cast<size_t>(j) * kCorners + i;
        const size_t corners[4] = {k, k + 1, k + kCorners, k + kCorners + 1};
        Cell& cell = cells[static_cast<size_t>(j) * kSkyGrid + i];
        if (covered[corners[0]] && covered[corners[1]] && covered[corners[2]] && covered[corners[3]])
          cell = Cell::Hidden;
        else if ((key & 3) && std::max({up[corners[0]], up[corners[1]], up[corners[2]], up[corners[3]]}) < 0.0f)
          cell = Cell::Below;
      }
  }
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindTexture(GL_TEXTURE_2D, cloudNoise_);
  glBindVertexArray(emptyVao_);
  boundMesh_ = nullptr;
  for (const Cell kind : {Cell::Below, Cell::Sky}) {
    Program* p = SkyVariant(kind == Cell::Below ? key & 4 : key);
    if (!p) continue;
    bool used = false;
    for (int cell = 0; cell < kSkyGrid * kSkyGrid;) {
      if (cells[static_cast<size_t>(cell)] != kind) {
        ++cell;
        continue;
      }
      int end = cell;
      while (end < kSkyGrid * kSkyGrid && cells[static_cast<size_t>(end)] == kind) ++end;
      if (!used) {
        glUseProgram(p->id);
        Uniform(p->Loc("uInvViewProj"), inv);
        Uniform3(p->Loc("uTop"), solid ? sky.horizonColor : sky.topColor);
        Uniform3(p->Loc("uHorizon"), sky.horizonColor);
        Uniform3(p->Loc("uBottom"), solid ? sky.horizonColor : sky.bottomColor);
        glUniform1f(p->Loc("uExponent"), std::max(sky.exponent, 0.01f));
        Uniform(p->Loc("uDiscDir"), sky.discDirection.normalized());
        glUniform4f(p->Loc("uDisc"), sky.discColor.r, sky.discColor.g, sky.discColor.b, solid ? 0.0f : sky.discColor.a);
        glUniform1f(p->Loc("uDiscSize"), std::max(sky.discSize, 0.001f));
        glUniform1f(p->Loc("uStars"), solid ? 0.0f : sky.stars);
        glUniform1f(p->Loc("uClouds"), solid ? 0.0f : sky.clouds);
        Uniform3(p->Loc("uCloudColor"), sky.cloudColor);
        used = true;
      }
      glDrawArrays(GL_TRIANGLES, cell * 6, (end - cell) * 6);
      cell = end;
    }
  }
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void GlRenderer::DrawCamera(const CameraFrame& c, const ShadowPass& s) {
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  // At a reduced scale the camera's rectangle shrinks with the scene, edges rounded alike so
  // that cameras side by side still meet.
  const int x0 = static_cast<int>(std::lround(c.x * viewScale_)), y0 = static_cast<int>(std::lround(c.y * viewScale_));
  const int x1 = static_cast<int>(std::lround((c.x + c.width) * viewScale_));
  const int y1 = static_cast<int>(std::lround((c.y + c.height) * viewScale_));
  glViewport(x0, y0, x1 - x0, y1 - y0);
  glScissor(x0, y0, x1 - x0, y1 - y0);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  switch (c.clearFlags) {
    case CameraClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(c.backgroundColor.r, c.backgroundColor.g, c.backgroundColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The game's meshes wind clockwise seen from the front, and the projection keeps the winding.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  ++cameraStamp_;  // every surface variant takes this camera's uniforms on first use
  DrawItems(c.opaque, c, s);

  if (c.clearFlags == CameraClearFlags::Skybox && c.sky) DrawSky(c);

  if (!c.decals.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    for (const DecalDraw& d : c.decals) DrawItems(d.receivers, c, s, &d);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
  }

  if (!c.outlines.empty()) {
    glUseProgram(outlineProg_.id);
    Uniform(outlineProg_.Loc("uViewProj"), c.viewProj);
    glCullFace(GL_FRONT);
    for (const OutlineDraw& o : c.outlines) {
      Uniform4(outlineProg_.Loc("uColor"), o.color);
      glUniform1f(outlineProg_.Loc("uWidth"), o.width);
      for (const DrawItem& it : o.items) {
        BindMesh(Upload(it.mesh));
        Uniform(outlineProg_.Loc("uModel"), it.model);
        Uniform(outlineProg_.Loc("uCenter"), it.mesh->bounds.center);
        Uniform(outlineProg_.Loc("uExtents"), it.mesh->bounds.extents);
        DrawRange(it);
      }
    }
    glCullFace(GL_BACK);
  }

  if (!c.transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(c.transparent, c, s);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  DrawParticles(c);
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::DrawFrame(const RenderFrame& frame) {
  frameW_ = std::max(frame.width, 1);
  frameH_ = std::max(frame.height, 1);
  vertexLighting_ = frame.vertexLighting;
  const float scale = std::clamp(frame.renderScale, kMinRenderScale, kMaxRenderScale);
  sceneW_ = std::max(static_cast<int>(std::lround(frameW_ * scale)), 1);
  sceneH_ = std::max(static_cast<int>(std::lround(frameH_ * scale)), 1);
  const bool scaled = sceneW_ < frameW_ || sceneH_ < frameH_;
  viewScale_ = scaled ? static_cast<float>(sceneW_) / static_cast<float>(frameW_) : 1.0f;
  // A reduced scene is smoothed before the upscale on every device: multisampling it would need
  // a resolve of its own, and the upscale follows the smoothed edges.
  smooth_ = (software_ || scaled) && frame.samples >= 2;
  const int samples = smooth_ || std::min(frame.samples, maxSamples_) < 2 ? 0 : frame.samples;
  // The window's buffer must match the frame's size too, or the frame would land cropped.
  direct_ = windowHasDepth_ && samples == 0 && !frame.readBack && frameW_ == surface_.drawableWidth() &&
            frameH_ == surface_.drawableHeight();
  if (!direct_) EnsureTargets(frameW_, frameH_, samples);
  target_ = direct_ ? 0 : sceneFbo_;
  // Smoothed frames draw their cameras into a texture first, reduced ones into one at their own
  // size; the passes then write the picture where an ordinary frame would have been drawn, and
  // the overlays go on top at the frame's full size.
  const GLuint finalTarget = target_;
  if (scaled) {
    EnsureScaledTarget(sceneW_, sceneH_);
    scaledDrawn_ = 1 - scaledDrawn_;
    target_ = scaledFbo_[scaledDrawn_];
  } else {
    scaledWaiting_ = false;
  }
  const GLuint smoothTarget = target_;
  if (smooth_) {
    EnsureSmoothTarget(sceneW_, sceneH_);
    target_ = smoothFbo_;
  }
  resolved_ = false;
  submitted_ = false;
  drawn_ = true;
  boundMesh_ = nullptr;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, white_);
  glActiveTexture(GL_TEXTURE0);
  shadowBound_ = false;
  if (frame.shadow.enabled) {
    DrawShadowMap(frame.shadow);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glViewport(0, 0, sceneW_, sceneH_);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const CameraFrame& c : frame.cameras) DrawCamera(c, frame.shadow);
  if (smooth_) SmoothInto(smoothTarget, sceneW_, sceneH_);
  if (scaled) {
    const bool behind = scaledWaiting_ && !frame.readBack;
    UpscaleInto(finalTarget, scaledColor_[behind ? 1 - scaledDrawn_ : scaledDrawn_]);
    scaledWaiting_ = true;
  }
  target_ = finalTarget;
  glBindVertexArray(0);
  boundMesh_ = nullptr;
  if (++frames_ % 120 == 0) CollectGarbage();
}

void GlRenderer::BeginOverlay() {
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glViewport(0, 0, frameW_, frameH_);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

void GlRenderer::Resolve() {
  if (resolved_) return;
  resolved_ = true;
  if (direct_ || targetSamples_ == 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  glBlitFramebuffer(0, 0, frameW_, frameH_, 0, 0, frameW_, frameH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

bool GlRenderer::ReadFrame(FrameImage& out) {
  if (!drawn_) return false;
  Resolve();
  // A frame drawn in the window is read from its back buffer, before the swap.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, direct_ ? 0 : targetSamples_ == 0 ? sceneFbo_ : resolveFbo_);
  if (direct_) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  std::vector<Color32> bottomUp(static_cast<size_t>(frameW_) * frameH_);
  glReadPixels(0, 0, frameW_, frameH_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  if (glGetError() != GL_NO_ERROR) return false;
  out.width = frameW_;
  out.height = frameH_;
  out.pixels.resize(bottomUp.size());
  // GL rows run bottom up; pictures run top down.
  for (int y = 0; y < frameH_; ++y)
    std::memcpy(&out.pixels[static_cast<size_t>(y) * frameW_], &bottomUp[static_cast<size_t>(frameH_ - 1 - y) * frameW_],
                static_cast<size_t>(frameW_) * sizeof(Color32));
  // The frame is opaque whatever blending left in alpha.
  for (Color32& c : out.pixels) c.a = 255;
  return true;
}

void GlRenderer::Submit() {
  if (!drawn_ || submitted_) return;
  submitted_ = true;
  if (!direct_) {
    Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targetSamples_ == 0 ? sceneFbo_ : resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const int w = std::max(surface_.drawableWidth(), 1), h = std::max(surface_.drawableHeight(), 1);
    glBlitFramebuffer(0, 0, frameW_, frameH_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (finished_) glDeleteSync(finished_);
  finished_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Queued work starts now; the swap waits for whatever is left of it.
  glFlush();
}

void GlRenderer::Present() {
  if (!drawn_) return;
  Submit();
  submitted_ = false;
  // The frame is waited for here, where the swap would wait for it anyway, so that what the
  // swap takes after it is known to be the display's own wait.
  if (finished_) {
    glClientWaitSync(finished_, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNs);
    glDeleteSync(finished_);
    finished_ = nullptr;
  }
  const auto before = std::chrono::steady_clock::now();
  surface_.Present();
  displayWaitMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
}

void GlRenderer::CollectGarbage() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
std::unique_ptr<RenderBackend> CreateGlRenderer(RenderSurface& surface, std::string* error) {
  auto r = std::make_unique<GlRenderer>(surface);
  if (!r->Init(error)) return nullptr;
  return r;
}

}  // namespace fp
