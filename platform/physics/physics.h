// The physics module in one include: world, bodies, colliders, ray casts, character mover,
// pointer picking.
#pragma once

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pointer_picker.h"
#include "platform/math/ray.h"
#include "platform/physics/rigidbody.h"
