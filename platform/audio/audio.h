// The sound module in one include: clips, sources, the listener and the frame's sound pass.
#pragma once

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
