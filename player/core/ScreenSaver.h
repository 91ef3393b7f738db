#pragma once

#include <memory>

// Whether the desktop runs a screen saver that would blank the screen. Only read: the user's
// own settings are never rewritten.
class ScreenSaverProbe {
public:
    virtual ~ScreenSaverProbe() = default;
    virtual bool isActive() = 0;
};

// Asks the desktop: a screen-saver service on the session bus (org.freedesktop.ScreenSaver)
// counts as active; without one, the X server's own screen saver counts when its timeout is
// set. Neither found: not active.
std::unique_ptr<ScreenSaverProbe> makeDesktopScreenSaverProbe();
