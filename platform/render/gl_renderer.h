// Backend header: the OpenGL 3.3 core (or OpenGL ES 3.0) drawing backend. Only the program's
// window driver and tests create it; game code sees RenderSystem and the render components.
#pragma once

#include <memory>
#include <string>

#include "platform/render/render_backend.h"

namespace fp {

// Creates the backend on the GL context current on this thread (the window makes it), drawing
// for surface. On failure (no context, too old a GL, a shader that does not compile) returns
// nullptr and puts a one-line reason in *error.
std::unique_ptr<RenderBackend> CreateGlRenderer(RenderSurface& surface, std::string* error);

}  // namespace fp
