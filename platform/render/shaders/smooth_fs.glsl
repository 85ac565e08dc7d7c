// Edge smoothing after the frame, for software rasterisers, which emulate multisampling sample by
// sample at two to three times the cost of the whole frame: the finished picture is blended
// along the edges its brightness shows (a fast approximate anti-aliasing pass of five to nine
// lookups a pixel, most pixels stopping after five). The interface is painted afterwards, so its
// text stays sharp. The five taps round the pixel fall on texel centres and are read unfiltered,
// which gives the same values at a quarter of the texel reads (a software rasteriser runs the
// taps along the edge for every pixel too, whatever the branch says).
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
