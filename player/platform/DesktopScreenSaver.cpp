#include "DesktopScreenSaver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");
constexpr int BusTimeoutMs = 2000; // a desktop that does not answer does not hold the player

bool serviceOnSessionBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(Service);
    return reply.isValid() && reply.value();
}

Display* x11Display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool x11ScreenSaverSet() {
    Display* display = x11Display();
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

// One request at a time; the desktop drops it also when the player's bus connection or X
// connection goes, so a player that is killed leaves nothing behind.
class DesktopScreenSaverInhibitor final : public ScreenSaverInhibitor {
public:
    ~DesktopScreenSaverInhibitor() override { release(); }

    bool inhibit(const QString& reason) override {
        if (inhibited())
            return true;
        if (serviceOnSessionBus()) {
            QDBusMessage call =
                QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Inhibit"));
            call << QStringLiteral("Orvo") << reason;
            const QDBusReply<uint> reply =
                QDBusConnection::sessionBus().call(call, QDBus::Block, BusTimeoutMs);
            if (reply.isValid()) {
                m_cookie = reply.value();
                m_onBus = true;
                return true;
            }
        }
        if (Display* display = x11Display()) {
            int event = 0, error = 0;
            if (XScreenSaverQueryExtension(display, &event, &error)) {
                XScreenSaverSuspend(display, True);
                XFlush(display);
                m_suspended = display;
                return true;
            }
        }
        return false;
    }

    void release() override {
        if (m_onBus) {
            m_onBus = false;
            QDBusMessage call =
                QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("UnInhibit"));
            call << m_cookie;
            QDBusConnection::sessionBus().call(call, QDBus::Block, BusTimeoutMs);
        }
        if (m_suspended) {
            // The X connection is Qt's; it lives as long as the application.
            if (x11Display() == m_suspended) {
                XScreenSaverSuspend(m_suspended, False);
                XFlush(m_suspended);
            }
            m_suspended = nullptr;
        }
    }

    bool inhibited() const override { return m_onBus || m_suspended; }

private:
    bool m_onBus = false;
    uint m_cookie = 0;
    Display* m_suspended = nullptr;
};

} // namespace

std::unique_ptr<ScreenSaverProbe> makeDesktopScreenSaverProbe() {
    return std::make_unique<DesktopScreenSaverProbe>();
}

std::unique_ptr<ScreenSaverInhibitor> makeDesktopScreenSaverInhibitor() {
    return std::make_unique<DesktopScreenSaverInhibitor>();
}
