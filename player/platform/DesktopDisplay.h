#pragma once

#include "DisplayBackend.h"

#include <memory>

// The display backend of this desktop: on Linux XRandR on an X server, else the screen as Qt
// sees it (one mode, the current one; nothing to switch to); on Windows the display settings
// of the primary display device.
std::unique_ptr<DisplayBackend> makeDesktopDisplayBackend();
