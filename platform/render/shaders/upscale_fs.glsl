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
