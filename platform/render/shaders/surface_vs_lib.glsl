// What both surface vertex shaders share, put in front of each: where the texture is read (by
// the mesh's coordinates, or by world position at the material's real size) and where the
// ground's detail is.
// MAPPING: 0 the mesh's coordinates, 1 the ground (world X and Z), 2 every face by the axis plane
// it faces most. DETAIL: the ground's detail picture by world X and Z, with the mesh's weights.
layout(location = 4) in vec4 aDetail;
uniform float uTextureSize;   // world units one repeat of the texture covers
#if DETAIL
uniform float uDetailSize;    // and of the detail picture
out vec2 vDetailUv;
out vec4 vDetail;
#endif
vec2 MappedUv(vec3 world, vec3 n, vec2 meshUv) {
#if MAPPING == 1
  return world.xz / uTextureSize;
#elif MAPPING == 2
  vec3 a = abs(n);
  vec2 p = a.y >= max(a.x, a.z) ? world.xz : (a.x >= a.z ? world.zy : world.xy);
  return p / uTextureSize;
#else
  return meshUv;
#endif
}
void PassDetail(vec3 world) {
#if DETAIL
  vDetailUv = world.xz / uDetailSize;
  vDetail = aDetail;
#endif
}
