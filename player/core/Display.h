#pragma once

#include "DisplayBackend.h"

#include <QtGlobal>

#include <memory>
#include <vector>

// X11's headers, which Qt's application header brings in, call their connection type
// "Display" at global scope; the class lives in a namespace of its own so both can be named in
// one file.
namespace DisplayModes {

// The display modes of the primary display: lists them when made, switches to one of them for
// full-screen playback, and on release switches back to the mode that was current when it was
// made. Without a backend it lists nothing and changes nothing.
class Display {
public:
    static constexpr int MaxModes = 1001;

    explicit Display(std::unique_ptr<DisplayBackend> backend);
    // Restores the initial mode.
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Lists the modes again; returns their number.
    qint16 GetDisplayMode();
    qint16 GetDisplayModeNumber() const { return m_count; }
    // Of mode i (0 .. count - 1); for -1, of the screen as it is now; 0 for any other i.
    qint16 GetWidth(qint16 i) const;
    qint16 GetHeight(qint16 i) const;
    qint16 GetBit(qint16 i) const;
    // Refresh rate in whole hertz of mode i (or of the screen for -1); 0 when not known.
    int GetRefresh(qint16 i) const;
    // Mode i when it passes the platform's test; else the first mode of the given size and
    // depth; with none of them, back to the initial mode. 0 = changed or nothing to do.
    int ChangeDisplayMode(qint16 i, qint16 width = 0, qint16 height = 0, qint16 bits = 0);
    // Back to the initial mode now (also done when the object goes).
    void release();

    const DisplayMode& initialMode() const { return m_initial; }

    // Gives back the initial mode of every Display that exists, for a program ending on a
    // path that runs no destructors (std::terminate).
    static void releaseAll();

private:
    qint16 field(qint16 i, int DisplayMode::*member) const;
    static bool sameSize(const DisplayMode& a, const DisplayMode& b); // and depth
    static bool sameMode(const DisplayMode& a, const DisplayMode& b);
    // Size, depth and a known refresh rate in whole hertz: what the user sees of a mode.
    static bool sameLook(const DisplayMode& a, const DisplayMode& b);
    bool matchesScreen(const DisplayMode& mode) const;
    int changeTo(const DisplayMode& mode);

    std::unique_ptr<DisplayBackend> m_backend;
    std::vector<DisplayMode> m_modes;
    qint16 m_count = 0;
    DisplayMode m_initial;
    bool m_changed = false; // switched away from the initial mode
};

} // namespace DisplayModes
