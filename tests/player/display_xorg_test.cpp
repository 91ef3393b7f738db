// Real mode switches through XRandR, on an X server of the test's own: Xorg with the dummy
// video driver lists dozens of modes and switches between them. Skipped where Xorg or its
// dummy driver is missing, or the server does not start here.
#include "Display.h"
#include "XRandrDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const char* const Config = R"(Section "ServerFlags"
    Option "DontVTSwitch" "true"
    Option "AllowMouseOpenFail" "true"
    Option "AutoAddDevices" "false"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 192000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1024x768"
        Virtual 1920 1440
    EndSubSection
EndSection
)";

// Xorg on a free display number, ended with the test.
class DummyXorg {
public:
    DummyXorg() {
        const QString xorg = QStandardPaths::findExecutable(QStringLiteral("Xorg"));
        if (xorg.isEmpty()) {
            m_why = "Xorg is not installed";
            return;
        }
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/xorg/modules/drivers/dummy_drv.so"))) {
            m_why = "the dummy video driver is not installed";
            return;
        }
        QFile config(m_dir.filePath(QStringLiteral("xorg.conf")));
        if (!config.open(QIODevice::WriteOnly) || config.write(Config) < 0) {
            m_why = "cannot write the server's configuration";
            return;
        }
        config.close();
        QDir().mkpath(m_dir.filePath(QStringLiteral("conf.d")));
        for (int n = 90; n < 130 && m_name.isEmpty(); ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            m_server.setProgram(xorg);
            m_server.setArguments(
                {QStringLiteral(":%1").arg(n), QStringLiteral("-noreset"),
                 QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-config"),
                 config.fileName(), QStringLiteral("-configdir"),
                 m_dir.filePath(QStringLiteral("conf.d")), QStringLiteral("-logfile"),
                 m_dir.filePath(QStringLiteral("Xorg.log")), QStringLiteral("-sharevts"),
                 QStringLiteral("-novtswitch")});
            m_server.setProcessChannelMode(QProcess::MergedChannels);
            m_server.start();
            if (!m_server.waitForStarted(5000))
                break;
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (QTest::qWaitFor([&] { return QFileInfo::exists(socket) || !running(); }, 15000) &&
                running())
                m_name = QStringLiteral(":%1").arg(n);
        }
        if (m_name.isEmpty())
            m_why = "Xorg does not start here: " + m_server.readAll().right(400).toStdString();
    }
    ~DummyXorg() {
        if (running()) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
    const QString& name() const { return m_name; }
    const std::string& why() const { return m_why; }

private:
    bool running() const { return m_server.state() == QProcess::Running; }

    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_name;
    std::string m_why;
};

} // namespace

TEST(XorgDisplay, SwitchesToAChosenModeAndBack) {
    DummyXorg server;
    if (server.name().isEmpty())
        GTEST_SKIP() << server.why();
    std::unique_ptr<XRandrDisplay> backend = XRandrDisplay::open(server.name());
    ASSERT_NE(backend, nullptr) << "no XRandR on the dummy server";
    XRandrDisplay* x = backend.get();
    const DisplayMode start = x->current();
    EXPECT_EQ(start.width, 1024);
    EXPECT_EQ(start.height, 768);
    EXPECT_EQ(start.bits, 32);

    {
        DisplayModes::Display display(std::move(backend));
        const int count = display.GetDisplayModeNumber();
        ASSERT_GT(count, 3);
        EXPECT_EQ(display.initialMode().id, start.id);
        // A larger mode needs a larger screen first; a smaller one a smaller screen after.
        qint16 larger = -1, smaller = -1;
        for (qint16 i = 0; i < count; ++i) {
            if (display.GetWidth(i) == 1280 && display.GetHeight(i) == 1024 && larger < 0)
                larger = i;
            if (display.GetWidth(i) == 800 && display.GetHeight(i) == 600 && smaller < 0)
                smaller = i;
        }
        ASSERT_GE(larger, 0);
        ASSERT_GE(smaller, 0);
        EXPECT_EQ(display.ChangeDisplayMode(larger), 0);
        EXPECT_EQ(display.GetWidth(-1), 1280);
        EXPECT_EQ(display.GetHeight(-1), 1024);
        EXPECT_EQ(display.ChangeDisplayMode(-1, 800, 600, 32), 0);
        EXPECT_EQ(display.GetWidth(-1), 800);
        EXPECT_EQ(display.GetHeight(-1), 600);
        // X changes sizes, not depths: a 16-bit mode is not offered.
        EXPECT_EQ(display.ChangeDisplayMode(-1, 800, 600, 16), 0);
        EXPECT_EQ(display.GetWidth(-1), 800);
        EXPECT_EQ(display.GetBit(-1), 32);
    }
    // Released: the mode the server started in.
    std::unique_ptr<XRandrDisplay> again = XRandrDisplay::open(server.name());
    ASSERT_NE(again, nullptr);
    const DisplayMode end = again->current();
    EXPECT_EQ(end.width, 1024);
    EXPECT_EQ(end.height, 768);
    EXPECT_EQ(end.id, start.id);
}
