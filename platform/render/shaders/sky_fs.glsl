// The details over the gradient (a disc, stars, clouds) need the direction per pixel. Each is
// compiled in only when the sky has it (and the disc only while its glow can reach the screen):
// a software rasteriser runs every side of a branch, so a detail skipped at run time would
// still be paid for by every sky pixel. The clouds are read from a small tiling noise picture
// baked once, one lookup where two octaves of hashed noise were eight hashes.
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
