// Variants are compiled per use (LIT, TEXTURED, SHADOWS 0/1/2, LIGHTS, DECAL) rather than
// branching on uniforms: software rasterisers run both sides of a branch, so a skipped shadow
// lookup or light loop would still be paid for by every pixel.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;        // from the sky, lighting what faces up
uniform vec3 uAmbientGround;  // from the ground, lighting what faces down
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uLightCount;
uniform vec4 uLightPos[4];    // position, range
uniform vec4 uLightColor[4];  // colour times intensity, 2 for a spot
uniform vec4 uLightSpot[4];   // direction, cosine of the half angle
uniform vec3 uCameraPos;
uniform vec4 uFog;            // colour, 1 when on
uniform vec2 uFogRange;
#if WATER
uniform float uTime;
uniform float uTextureSize;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
#endif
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
  vec3 rgb = albedo.rgb * GroundDetail();
#if LIT
  vec3 n = normalize(vNormal);
#if WATER
  // Ripples: two reads of the picture drifting across each other tilt the surface.
  vec2 w = vWorld.xz / uTextureSize;
  float tiltX = texture(uTexture, w * 2.3 + vec2(0.061, 0.037) * uTime).r - 0.5;
  float tiltZ = texture(uTexture, w * 3.7 + vec2(-0.049, 0.071) * uTime).g - 0.5;
  n = normalize(n + vec3(tiltX, 0.0, tiltZ) * 1.2);
#endif
  float ndl = max(dot(n, -uSunDir), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbient, 0.5 + 0.5 * n.y);
#if SHADOWS
  vec3 light = ambient + uSunColor * ndl * ShadowTerm(ndl);
#else
  vec3 light = ambient + uSunColor * ndl;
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
#if WATER
  // The sky mirrored, more of it the flatter the view (Schlick's approximation), and the sun's glint.
  vec3 view = normalize(vWorld - uCameraPos);
  vec3 r = reflect(view, n);
  vec3 sky = mix(uSkyHorizon, uSkyTop, clamp(r.y * 4.0, 0.0, 1.0));
  float fresnel = 0.1 + 0.5 * pow(1.0 - max(dot(-view, n), 0.0), 5.0);
  rgb = mix(rgb, sky, fresnel) + uSunColor * pow(max(dot(r, -uSunDir), 0.0), 80.0);
#endif
#endif
  rgb += uEmission;
  float f = clamp((length(vWorld - uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  rgb = mix(rgb, uFog.rgb, f * uFog.w);
  fragColor = vec4(rgb, albedo.a);
}
