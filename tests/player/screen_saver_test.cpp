// The desktop's screen saver as the player sees it: the probe read at start-up and the
// request that keeps it off during full-screen playback. Run on a bus of its own
// (dbus-run-session), where the test plays the desktop's screen-saver service.
#include "DesktopScreenSaver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");

// The service as a desktop offers it. It lives on a thread of its own with a connection of
// its own, so that the player's blocking calls reach it.
class FakeScreenSaverService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    struct Counts {
        int held = 0;
        int inhibits = 0;
        QString application;
        QString reason;
    };
    Counts counts() {
        QMutexLocker lock(&m_mutex);
        return m_counts;
    }

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        QMutexLocker lock(&m_mutex);
        ++m_counts.held;
        ++m_counts.inhibits;
        m_counts.application = application;
        m_counts.reason = reason;
        return 4711;
    }
    void UnInhibit(uint cookie) {
        QMutexLocker lock(&m_mutex);
        if (cookie == 4711)
            --m_counts.held;
    }

private:
    QMutex m_mutex;
    Counts m_counts;
};

class Desktop {
public:
    Desktop() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "desktop")) {
        m_thread.start();
        m_service.moveToThread(&m_thread);
        m_ok = m_bus.isConnected() && m_bus.registerService(Service) &&
               m_bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_service,
                                    QDBusConnection::ExportAllSlots);
    }
    ~Desktop() {
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        m_bus.unregisterService(Service);
        QDBusConnection::disconnectFromBus("desktop");
        m_thread.quit();
        m_thread.wait();
    }
    bool ok() const { return m_ok; }
    FakeScreenSaverService::Counts counts() { return m_service.counts(); }

private:
    QDBusConnection m_bus;
    QThread m_thread;
    FakeScreenSaverService m_service;
    bool m_ok = false;
};

// True when the test has a bus of its own without a desktop on it.
bool ownBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && !bus.interface()->isServiceRegistered(Service);
}

} // namespace

TEST(DesktopScreenSaver, ActiveWhileTheDesktopOffersTheService) {
    auto probe = makeDesktopScreenSaverProbe();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // No desktop at all (no bus, no X server under the offscreen platform).
        EXPECT_FALSE(probe->isActive());
        return;
    }
    if (!ownBus())
        GTEST_SKIP() << "a desktop screen saver runs on this bus";
    EXPECT_FALSE(probe->isActive());
    {
        Desktop desktop;
        ASSERT_TRUE(desktop.ok());
        EXPECT_TRUE(probe->isActive());
    }
    EXPECT_FALSE(probe->isActive());
}

TEST(DesktopScreenSaver, InhibitedForAsLongAsTheRequestIsHeld) {
    auto inhibitor = makeDesktopScreenSaverInhibitor();
    if (!QDBusConnection::sessionBus().isConnected()) {
        // Neither a bus nor an X server: nothing to ask.
        EXPECT_FALSE(inhibitor->inhibit(QStringLiteral("test")));
        EXPECT_FALSE(inhibitor->inhibited());
        return;
    }
    if (!ownBus())
        GTEST_SKIP() << "a desktop screen saver runs on this bus";
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    EXPECT_TRUE(inhibitor->inhibit(QStringLiteral("full-screen playback")));
    EXPECT_TRUE(inhibitor->inhibited());
    // A second request while one is held asks nothing more.
    EXPECT_TRUE(inhibitor->inhibit(QStringLiteral("again")));
    FakeScreenSaverService::Counts c = desktop.counts();
    EXPECT_EQ(c.held, 1);
    EXPECT_EQ(c.inhibits, 1);
    EXPECT_EQ(c.application, QStringLiteral("Orvo"));
    EXPECT_EQ(c.reason, QStringLiteral("full-screen playback"));
    inhibitor->release();
    EXPECT_FALSE(inhibitor->inhibited());
    EXPECT_EQ(desktop.counts().held, 0);

    // Going away lets go too.
    EXPECT_TRUE(inhibitor->inhibit(QStringLiteral("once more")));
    EXPECT_EQ(desktop.counts().held, 1);
    inhibitor.reset();
    EXPECT_EQ(desktop.counts().held, 0);
}

// Where no service runs, the X server's own screen saver is suspended for as long as the
// request is held. Runs on an X display of its own, without a session bus.
TEST(DesktopScreenSaver, SuspendsTheServersScreenSaverWithoutAService) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        GTEST_SKIP() << "not on an X display";
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus runs here";
    ::Display* display = x11->display();
    auto state = [display] {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        XScreenSaverQueryInfo(display, DefaultRootWindow(display), info);
        const int s = info->state;
        XFree(info);
        return s;
    };
    // The test's own server blanks after a second of idleness, unless suspended.
    XSetScreenSaver(display, 1, 0, DefaultBlanking, DefaultExposures);
    XResetScreenSaver(display);
    XSync(display, False);
    auto inhibitor = makeDesktopScreenSaverInhibitor();
    EXPECT_TRUE(inhibitor->inhibit(QStringLiteral("full-screen playback")));
    EXPECT_TRUE(inhibitor->inhibited());
    QTest::qWait(2500);
    EXPECT_EQ(state(), ScreenSaverOff);
    inhibitor.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == ScreenSaverOn; }, 5000));
}

#include "screen_saver_test.moc"
