#pragma once

#include "ScreenSaver.h"

#include <memory>

// The desktop's screen saver through the session bus (org.freedesktop.ScreenSaver), or the X
// server's own where no such service runs.

// A service on the session bus counts as active; without one, the X server's screen saver
// counts when its timeout is set. Neither found: not active.
std::unique_ptr<ScreenSaverProbe> makeDesktopScreenSaverProbe();

// Inhibit and UnInhibit on the session bus; where no service runs, XScreenSaverSuspend for
// as long as the request is held. With neither, inhibit() reports false.
std::unique_ptr<ScreenSaverInhibitor> makeDesktopScreenSaverInhibitor();
