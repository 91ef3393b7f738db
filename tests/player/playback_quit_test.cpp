// Asked to stop by a signal, the player ends its event loop as after closing its window, and
// the display mode changed for playback is given back on the way out.
#include "DiscFolder.h"
#include "FakeDisplay.h"
#include "PlaybackController.h"
#include "QuitOnSignal.h"
#include "TestDisc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

#include <signal.h>

TEST(PlaybackQuit, ASignalEndsTheLoopAndTheDisplayIsRestored) {
    TestDisc disc;
    disc.writeSettings(1);
    disc.writeMovieTable(TestDisc::movies(1));
    FakeDisplayState display;
    display.modes = {FakeDisplay::mode(800, 600, 32, 1), FakeDisplay::mode(1024, 768, 32, 2)};
    display.screen = display.modes[1];
    PlayerState state;
    state.load(DiscFolder(disc.root(), QString()));
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QuitOnSignal quit;
        {
            PlaybackController playback(state, {fakeDisplayFactory(display), {}});
            playback.setOptions(PlaybackOptions{false, 0});
            playback.open(1, 0);
            ASSERT_EQ(display.screen.id, 1u);
            QTimer::singleShot(0, [signal] { std::raise(signal); });
            // A loop that does not end fails the test instead of hanging it.
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
            guard.start(10000);
            EXPECT_EQ(QCoreApplication::exec(), 0) << signal;
            EXPECT_EQ(quit.received(), signal);
        }
        EXPECT_EQ(display.screen.id, 2u) << signal;
    }
}

// Started where no disc folder is beside it, the player asks for one; asked to stop while it
// asks, it ends.
TEST(PlaybackQuit, ASignalEndsTheFolderChooser) {
    const QString built =
        QDir(qEnvironmentVariable("BEXEL_APPDIR")).filePath(QStringLiteral("Menu/orvo"));
    ASSERT_TRUE(QFileInfo(built).isExecutable()) << built.toStdString();
    QTemporaryDir folder;
    const QString player = folder.filePath(QStringLiteral("orvo"));
    ASSERT_TRUE(QFile::copy(built, player));
    QProcess orvo;
    orvo.setProcessChannelMode(QProcess::ForwardedChannels);
    orvo.start(player, {});
    ASSERT_TRUE(orvo.waitForStarted());
    // The chooser is up once the player has settled.
    EXPECT_FALSE(orvo.waitForFinished(1500));
    ::kill(static_cast<pid_t>(orvo.processId()), SIGTERM);
    EXPECT_TRUE(orvo.waitForFinished(5000));
    EXPECT_EQ(orvo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(orvo.exitCode(), 0);
    if (orvo.state() != QProcess::NotRunning) {
        orvo.kill();
        orvo.waitForFinished();
    }
}
