#pragma once

#include "DesktopDisplay.h"

#include <QString>

#include <memory>
#include <vector>

// Xlib's own name for its connection, so that this header need not include Xlib.
struct _XDisplay; // NOLINT(bugprone-reserved-identifier)

// Display modes of an X server's primary output through XRandR. Modes are those of the
// output, in the server's order, all at the screen's bits per pixel (X switches sizes, not
// depths). A switch grows the screen to hold the new size first and then fits the screen to
// the outputs, so it never fails for a screen that is too small. Changes last as long as the
// server runs or until switched back; they are never stored.
class XRandrDisplay final : public DisplayBackend {
public:
    // Connects to the X display `name` (empty: $DISPLAY); null when there is none, or it
    // has no XRandR 1.2 or no output with a monitor.
    static std::unique_ptr<XRandrDisplay> open(const QString& name = {});
    ~XRandrDisplay() override;
    XRandrDisplay(const XRandrDisplay&) = delete;
    XRandrDisplay& operator=(const XRandrDisplay&) = delete;

    bool mode(int i, DisplayMode& mode) override;
    DisplayMode current() override;
    int test(const DisplayMode& mode) override;
    int change(const DisplayMode& mode) override;

private:
    explicit XRandrDisplay(_XDisplay* display) : m_display(display) {}
    bool refresh(); // reads the primary output and its modes again
    int bitsPerPixel() const;

    _XDisplay* m_display = nullptr;
    unsigned long m_output = 0;
    std::vector<DisplayMode> m_modes;
};
