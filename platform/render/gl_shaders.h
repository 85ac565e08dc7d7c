// The OpenGL backend's shaders: the files in shaders/, embedded in the program at build time
// (cmake/EmbedShaders.cmake), one string each named after its file (surface_vs.glsl is
// kSurfaceVs). Written once for GLSL 330 core and GLSL ES 300: only the version line differs,
// and the backend puts it, and each variant's defines, in front of the text.
#pragma once

namespace fp::gl {

// In front of both surface shaders of each stage.
extern const char* const kSurfaceVsLib;
extern const char* const kSurfaceFsLib;
extern const char* const kSurfaceVs;
extern const char* const kSurfaceFs;
extern const char* const kVertexLitVs;
extern const char* const kVertexLitFs;
extern const char* const kDepthVs;
extern const char* const kDepthFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kOutlineVs;
extern const char* const kOutlineFs;
extern const char* const kParticleVs;
extern const char* const kParticleFs;
extern const char* const kFullScreenVs;
extern const char* const kSmoothFs;
extern const char* const kUpscaleFs;

}  // namespace fp::gl
