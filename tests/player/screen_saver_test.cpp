// The desktop's screen saver as the player reads it at start-up: a service on the session
// bus. Run on a bus of its own (dbus-run-session), where the test plays the desktop.
#include "ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

TEST(DesktopScreenSaver, ActiveWhileTheDesktopOffersTheService) {
    auto probe = makeDesktopScreenSaverProbe();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // No desktop at all (no bus, no X server under the offscreen platform).
        EXPECT_FALSE(probe->isActive());
        return;
    }
    const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
    if (bus.interface()->isServiceRegistered(service))
        GTEST_SKIP() << "a desktop screen saver runs on this bus";
    EXPECT_FALSE(probe->isActive());
    ASSERT_TRUE(bus.registerService(service));
    EXPECT_TRUE(probe->isActive());
    ASSERT_TRUE(bus.unregisterService(service));
    EXPECT_FALSE(probe->isActive());
}
