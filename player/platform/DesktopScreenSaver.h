#pragma once

#include "ScreenSaver.h"

#include <memory>

// The desktop's screen saver. On Linux through the session bus (org.freedesktop.ScreenSaver),
// or the X server's own where no such service runs; on Windows through the system's settings
// and the thread's execution state.

// Linux: a service on the session bus counts as active; without one, the X server's screen
// saver counts when its timeout is set. Neither found: not active. Windows: the screen saver
// setting of the user.
std::unique_ptr<ScreenSaverProbe> makeDesktopScreenSaverProbe();

// Linux: Inhibit and UnInhibit on the session bus; where no service runs, XScreenSaverSuspend
// for as long as the request is held. With neither, inhibit() reports false. Windows: the
// display stays on (SetThreadExecutionState) for as long as the request is held.
std::unique_ptr<ScreenSaverInhibitor> makeDesktopScreenSaverInhibitor();
