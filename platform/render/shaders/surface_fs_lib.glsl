// What both surface fragment shaders share, put in front of each: the texture, and the ground's
// detail picture. Each of the detail's four channels is one kind of ground (grass, soil, rock,
// sand) around one half; the mesh's detail weights say how much of each lies under the point. A
// second read, coarser, shifted and blurred to the first's sharpness (its mip level raised by as
// much as it is magnified), lays broad patches across the first so that no repeat of it shows.
uniform sampler2D uTexture;
#if DETAIL
uniform sampler2D uDetailTexture;
in vec2 vDetailUv;
in vec4 vDetail;
float GroundDetail() {
  vec4 fine = texture(uDetailTexture, vDetailUv);
  vec4 coarse = texture(uDetailTexture, vDetailUv * 0.2131 + vec2(0.37, 0.61), 2.23);
  return max(1.0 + dot(fine + coarse - 1.0, vDetail), 0.0);
}
#else
float GroundDetail() { return 1.0; }
#endif
