#include "ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace {

bool serviceOnSessionBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> reply =
        bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.ScreenSaver"));
    return reply.isValid() && reply.value();
}

bool x11ScreenSaverSet() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    int timeout = 0, interval = 0, preferBlanking = 0, allowExposures = 0;
    XGetScreenSaver(display, &timeout, &interval, &preferBlanking, &allowExposures);
    return timeout > 0;
}

class DesktopScreenSaverProbe final : public ScreenSaverProbe {
public:
    bool isActive() override { return serviceOnSessionBus() || x11ScreenSaverSet(); }
};

} // namespace

std::unique_ptr<ScreenSaverProbe> makeDesktopScreenSaverProbe() {
    return std::make_unique<DesktopScreenSaverProbe>();
}
