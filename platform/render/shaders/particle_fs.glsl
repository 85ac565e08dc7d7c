// A puff is small against its distance, so its fog is taken at the corners. The plain round puff
// is worked out from the position on the quad rather than read from a picture: a software
// rasteriser spends more on one filtered lookup than on the few sums.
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
