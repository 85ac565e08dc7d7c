// The animation module in one include: clips, clip animations and state-machine animators.
#pragma once

#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
