// The render model in one include, as game code uses it (no window or GL types in here).
#pragma once

#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/particles.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
