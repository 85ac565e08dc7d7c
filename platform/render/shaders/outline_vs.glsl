layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec3 uCenter;   // the mesh's bounds
uniform vec3 uExtents;
uniform float uWidth;
void main() {
  // The shell is the mesh grown by uWidth on every side of its box, which keeps the rim whole
  // around hard edges where pushing along face normals would split it at the corners.
  vec3 grow = vec3(1.0) + vec3(uWidth) / max(uExtents, vec3(0.01));
  vec3 p = uCenter + (aPosition - uCenter) * grow;
  gl_Position = uViewProj * (uModel * vec4(p, 1.0));
}
