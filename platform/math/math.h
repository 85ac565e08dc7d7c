// The whole math module in one include.
#pragma once

#include "platform/math/color.h"
#include "platform/math/noise.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/math/ray.h"
#include "platform/math/vector.h"
