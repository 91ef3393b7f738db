// Asked to stop by a signal, the player ends its event loop as after closing its window, and
// the display mode changed for playback is given back on the way out.
#include "DiscFolder.h"
#include "FakeDisplay.h"
#include "PlaybackController.h"
#include "QuitOnSignal.h"
#include "TestDisc.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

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
