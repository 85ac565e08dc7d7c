// The interface toolkit in one include: canvases, elements, controls, the GUI pass, the system.
#pragma once

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_system.h"
