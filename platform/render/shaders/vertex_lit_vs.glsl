// Every level but the best lights per vertex: the sun and the ambient light are summed where the
// mesh's corners are, and a pixel then only blends two colours. For the sun alone this is exact on
// flat faces and close on curved ones (the shader has no highlights); what does not interpolate
// is kept per pixel: the shadow lookup, hard or soft (the sampler's filter decides), and the fog,
// whose distance grows unevenly across the large triangles of a ground plane.
// Point and spot lights fall off too fast for that, so lit items near one use the per-pixel shader.
// Items small against their distance from the camera take the fog per vertex too (FOG_PER_VERTEX):
// across them the distance is so nearly linear that no difference shows, and a pixel saves the
// distance and two of its inputs.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uColor;
uniform vec3 uAmbient;        // from the sky, lighting what faces up
uniform vec3 uAmbientGround;  // from the ground, lighting what faces down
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
  vec3 ambient = mix(uAmbientGround, uAmbient, 0.5 + 0.5 * n.y);
#if SHADOWS
  vBase = vec4(albedo.rgb * ambient, albedo.a);
  vSun = albedo.rgb * uSunColor * ndl;
  // The light's projection is orthographic (w is 1), so the position interpolates exactly.
  vec4 p = uShadowMatrix * world;
  vShadow = vec3(p.xy, p.z - uShadowParams.y * (1.0 + 3.0 * (1.0 - ndl)));
#else
  vBase = vec4(albedo.rgb * (ambient + uSunColor * ndl), albedo.a);
#endif
#if TEXTURED
  vUv = MappedUv(world.xyz, n, aUv);
#endif
  PassDetail(world.xyz);
#if FOG_PER_VERTEX
  vFog = (length(world.xyz - uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x);
#else
  vEye = world.xyz - uCameraPos;
#endif
  gl_Position = uViewProj * world;
}
