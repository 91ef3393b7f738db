#include "XRandrDisplay.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

template <typename T, auto Free> struct Deleter {
    void operator()(T* p) const {
        if (p)
            Free(p);
    }
};
using Resources =
    std::unique_ptr<XRRScreenResources, Deleter<XRRScreenResources, XRRFreeScreenResources>>;
using OutputInfo = std::unique_ptr<XRROutputInfo, Deleter<XRROutputInfo, XRRFreeOutputInfo>>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, Deleter<XRRCrtcInfo, XRRFreeCrtcInfo>>;

// X reports failed requests asynchronously; while a switch runs, an error is recorded
// instead of ending the program.
int g_xError = 0;
int recordError(::Display*, XErrorEvent* event) {
    g_xError = event->error_code;
    return 0;
}

class ErrorTrap {
public:
    explicit ErrorTrap(::Display* display) : m_display(display) {
        XSync(m_display, False);
        g_xError = 0;
        m_previous = XSetErrorHandler(recordError);
    }
    ~ErrorTrap() {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    bool failed() {
        XSync(m_display, False);
        return g_xError != 0;
    }

private:
    ::Display* m_display;
    XErrorHandler m_previous = nullptr;
};

bool rotated(Rotation rotation) {
    return (rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0;
}

// One mode as Qt's screen shows it, for desktops without XRandR.
class ScreenOnlyDisplay final : public DisplayBackend {
public:
    bool mode(int i, DisplayMode& mode) override {
        if (i != 0)
            return false;
        mode = current();
        return mode.width > 0;
    }
    DisplayMode current() override {
        DisplayMode m;
        if (QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr) {
            const QSize size = screen->size() * screen->devicePixelRatio();
            m.width = size.width();
            m.height = size.height();
            m.bits = screen->depth() == 24 ? 32 : screen->depth();
            m.refresh = screen->refreshRate();
        }
        return m;
    }
    int test(const DisplayMode& mode) override {
        const DisplayMode now = current();
        return mode.width == now.width && mode.height == now.height && mode.bits == now.bits
                   ? Successful
                   : BadMode;
    }
    int change(const DisplayMode& mode) override { return test(mode); }
};

} // namespace

std::unique_ptr<XRandrDisplay> XRandrDisplay::open(const QString& name) {
    const QByteArray n = name.toLocal8Bit();
    ::Display* display = XOpenDisplay(name.isEmpty() ? nullptr : n.constData());
    if (!display)
        return nullptr;
    std::unique_ptr<XRandrDisplay> backend(new XRandrDisplay(display));
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        major < 1 || (major == 1 && minor < 2) || !backend->refresh())
        return nullptr;
    return backend;
}

XRandrDisplay::~XRandrDisplay() {
    if (m_display)
        XCloseDisplay(m_display);
}

int XRandrDisplay::bitsPerPixel() const {
    const int depth = DefaultDepth(m_display, DefaultScreen(m_display));
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(m_display, &count);
    int bits = depth;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth)
            bits = formats[i].bits_per_pixel;
    if (formats)
        XFree(formats);
    return bits;
}

bool XRandrDisplay::refresh() {
    const Window root = DefaultRootWindow(m_display);
    Resources res(XRRGetScreenResourcesCurrent(m_display, root));
    if (!res)
        return false;
    // The primary output, or else the first one with a monitor and a CRTC.
    RROutput output = XRRGetOutputPrimary(m_display, root);
    if (!output) {
        for (int i = 0; i < res->noutput && !output; ++i) {
            OutputInfo info(XRRGetOutputInfo(m_display, res.get(), res->outputs[i]));
            if (info && info->connection == RR_Connected && info->crtc)
                output = res->outputs[i];
        }
    }
    if (!output)
        return false;
    OutputInfo info(XRRGetOutputInfo(m_display, res.get(), output));
    if (!info || !info->crtc)
        return false;
    m_output = output;
    m_modes.clear();
    const int bits = bitsPerPixel();
    for (int i = 0; i < info->nmode; ++i) {
        for (int j = 0; j < res->nmode; ++j) {
            const XRRModeInfo& m = res->modes[j];
            if (m.id != info->modes[i])
                continue;
            DisplayMode mode;
            mode.width = static_cast<int>(m.width);
            mode.height = static_cast<int>(m.height);
            mode.bits = bits;
            mode.id = m.id;
            if (m.hTotal && m.vTotal)
                mode.refresh = double(m.dotClock) / (double(m.hTotal) * double(m.vTotal));
            m_modes.push_back(mode);
        }
    }
    return true;
}

bool XRandrDisplay::mode(int i, DisplayMode& mode) {
    if (i == 0)
        refresh(); // a new enumeration sees the server as it is now
    if (i < 0 || i >= static_cast<int>(m_modes.size()))
        return false;
    mode = m_modes[i];
    return true;
}

DisplayMode XRandrDisplay::current() {
    DisplayMode now;
    now.bits = bitsPerPixel();
    const Window root = DefaultRootWindow(m_display);
    Resources res(XRRGetScreenResourcesCurrent(m_display, root));
    OutputInfo info(res ? XRRGetOutputInfo(m_display, res.get(), m_output) : nullptr);
    CrtcInfo crtc(info && info->crtc ? XRRGetCrtcInfo(m_display, res.get(), info->crtc) : nullptr);
    if (crtc && crtc->mode) {
        now.width = static_cast<int>(crtc->width);
        now.height = static_cast<int>(crtc->height);
        now.id = crtc->mode;
        return now;
    }
    // No monitor lit: the screen's own size.
    Window r = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    XGetGeometry(m_display, root, &r, &x, &y, &w, &h, &border, &depth);
    now.width = static_cast<int>(w);
    now.height = static_cast<int>(h);
    return now;
}

int XRandrDisplay::test(const DisplayMode& mode) {
    if (mode.bits != bitsPerPixel())
        return BadMode;
    const bool listed = std::any_of(m_modes.begin(), m_modes.end(), [&](const DisplayMode& m) {
        return m.id == mode.id && m.width == mode.width && m.height == mode.height;
    });
    if (!listed)
        return BadMode;
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    XRRGetScreenSizeRange(m_display, DefaultRootWindow(m_display), &minW, &minH, &maxW, &maxH);
    return mode.width <= maxW && mode.height <= maxH ? Successful : BadMode;
}

int XRandrDisplay::change(const DisplayMode& mode) {
    if (test(mode) != Successful)
        return BadMode;
    const Window root = DefaultRootWindow(m_display);
    const int screen = DefaultScreen(m_display);
    XGrabServer(m_display);
    int status = Failed;
    {
        ErrorTrap trap(m_display);
        Resources res(XRRGetScreenResourcesCurrent(m_display, root));
        OutputInfo info(res ? XRRGetOutputInfo(m_display, res.get(), m_output) : nullptr);
        CrtcInfo crtc(info && info->crtc ? XRRGetCrtcInfo(m_display, res.get(), info->crtc)
                                         : nullptr);
        if (crtc) {
            const bool turned = rotated(crtc->rotation);
            const int w = turned ? mode.height : mode.width;
            const int h = turned ? mode.width : mode.height;
            // The screen after the switch holds every lit CRTC.
            int needW = crtc->x + w, needH = crtc->y + h;
            for (int i = 0; i < res->ncrtc; ++i) {
                if (res->crtcs[i] == info->crtc)
                    continue;
                CrtcInfo other(XRRGetCrtcInfo(m_display, res.get(), res->crtcs[i]));
                if (other && other->mode) {
                    needW = std::max(needW, other->x + static_cast<int>(other->width));
                    needH = std::max(needH, other->y + static_cast<int>(other->height));
                }
            }
            Window r = 0;
            int x = 0, y = 0;
            unsigned curW = 0, curH = 0, border = 0, depth = 0;
            XGetGeometry(m_display, root, &r, &x, &y, &curW, &curH, &border, &depth);
            // Millimetres at the screen's present dots per inch.
            const double mmPerPixelX = double(DisplayWidthMM(m_display, screen)) /
                                       std::max(1, DisplayWidth(m_display, screen));
            const double mmPerPixelY = double(DisplayHeightMM(m_display, screen)) /
                                       std::max(1, DisplayHeight(m_display, screen));
            auto setSize = [&](int sw, int sh) {
                XRRSetScreenSize(m_display, root, sw, sh,
                                 std::max(1, static_cast<int>(std::lround(sw * mmPerPixelX))),
                                 std::max(1, static_cast<int>(std::lround(sh * mmPerPixelY))));
            };
            const int grownW = std::max(needW, static_cast<int>(curW));
            const int grownH = std::max(needH, static_cast<int>(curH));
            if (grownW != static_cast<int>(curW) || grownH != static_cast<int>(curH))
                setSize(grownW, grownH);
            const Status set = XRRSetCrtcConfig(m_display, res.get(), info->crtc, CurrentTime,
                                                crtc->x, crtc->y, static_cast<RRMode>(mode.id),
                                                crtc->rotation, crtc->outputs, crtc->noutput);
            if (set == RRSetConfigSuccess && !trap.failed()) {
                if (needW != grownW || needH != grownH)
                    setSize(needW, needH);
                status = trap.failed() ? Failed : Successful;
            }
        }
    }
    XUngrabServer(m_display);
    XSync(m_display, False);
    return status;
}

std::unique_ptr<DisplayBackend> makeDesktopDisplayBackend() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto x = XRandrDisplay::open())
            return x;
    }
    return std::make_unique<ScreenOnlyDisplay>();
}
