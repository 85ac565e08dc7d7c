// The passes over a finished picture (edge smoothing, the upscale) draw this.
void main() {
  // One triangle over the whole screen.
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
