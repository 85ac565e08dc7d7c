// The engine core in one include: objects, components, the world and its clock.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/paths.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/math/math.h"
