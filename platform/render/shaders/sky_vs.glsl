// The sky is a 16 x 16 grid over the screen (kGrid here, kSkyGrid where it is drawn), coloured
// at its corners: the gradient changes slowly enough to interpolate, and the pixels then cost
// nothing but a write.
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
