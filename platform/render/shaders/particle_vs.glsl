// Particles: camera-facing quads built on the CPU, fogged at their corners.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
  vUv = aUv;
  vColor = aColor;
  vFog = (length(aPosition - uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4);
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
