#pragma once

#include <QString>

#include <functional>
#include <memory>

// Whether the desktop runs a screen saver that would blank the screen. Only read: the user's
// own settings are never rewritten.
class ScreenSaverProbe {
public:
    virtual ~ScreenSaverProbe() = default;
    virtual bool isActive() = 0;
};

// Keeps the screen saver from starting while full-screen playback runs. The desktop forgets
// the request when the player lets go of it or ends; the user's settings stay as they are.
class ScreenSaverInhibitor {
public:
    // Releases what it holds.
    virtual ~ScreenSaverInhibitor() = default;
    // True when the desktop took the request.
    virtual bool inhibit(const QString& reason) = 0;
    virtual void release() = 0;
    virtual bool inhibited() const = 0;
};

using ScreenSaverInhibitorFactory = std::function<std::unique_ptr<ScreenSaverInhibitor>()>;
