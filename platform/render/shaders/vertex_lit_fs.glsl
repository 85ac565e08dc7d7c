// The vertex-lit surface's pixels: the shadow lookup and the fog (see vertex_lit_vs.glsl).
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
  rgb = rgb * GroundDetail() + uEmission;
#if FOG_PER_VERTEX
  float f = clamp(vFog, 0.0, 1.0);
#else
  float f = clamp((length(vEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
#endif
  fragColor = vec4(mix(rgb, uFog.rgb, f * uFog.w), alpha);
}
