#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// One display mode as the platform lists it: the size and depth the player uses, and what the
// platform needs to switch to it again.
struct DisplayMode {
    int width = 0;  // pixels
    int height = 0; // pixels
    int bits = 0;   // bits per pixel
    double refresh = 0.0;
    quint64 id = 0; // the platform's own name for the mode
    bool empty() const { return width == 0 && height == 0 && bits == 0 && id == 0; }
};

// The platform's side of display modes: list them, test one, switch to one for this session
// only (never stored in the user's settings).
class DisplayBackend {
public:
    // Status of a test or change: 0 = done (or nothing to do); anything else failed.
    static constexpr int Successful = 0;
    static constexpr int Failed = -1;
    static constexpr int BadMode = -2;

    virtual ~DisplayBackend() = default;
    // Mode number i of the primary display into `mode`; false when there is no such mode.
    virtual bool mode(int i, DisplayMode& mode) = 0;
    // The screen as it is now: its size in pixels and bits per pixel; where the platform can
    // switch back to it, also its mode id.
    virtual DisplayMode current() = 0;
    virtual int test(const DisplayMode& mode) = 0;
    virtual int change(const DisplayMode& mode) = 0;
};

using DisplayBackendFactory = std::function<std::unique_ptr<DisplayBackend>()>;
