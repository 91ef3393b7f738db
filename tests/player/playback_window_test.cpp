// The playback window with real clips: full screen in the chosen mode, the strip and the part
// panel under the pointer, the wheel, moving on to the next movie and back to the menu.
#include "ControlBar.h"
#include "FakeDisplay.h"
#include "FakePlayback.h"
#include "MediaPlaybackVideo.h"
#include "MediaPlayer.h"
#include "MediaPreviewEngine.h"
#include "PictureBox.h"
#include "PlaybackWindow.h"
#include "PreviewPort.h"
#include "TestDisc.h"
#include "TestMedia.h"
#include "VideoWidget.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using PC = PlaybackController;

struct WindowDisc {
    WindowDisc() {
        QList<MovieRecord> movies = TestDisc::movies(3);
        movies[1].discPath = QStringLiteral("movie\\a.mp4");
        movies[2].discPath = QStringLiteral("movie\\missing.mp4");
        movies[3].discPath = QStringLiteral("movie\\b.mp4");
        disc.writeSettings(3);
        disc.writeMovieTable(movies);
        disc.writeVideo(QStringLiteral("movie/a.mp4"), TestMedia::path(TestMedia::Mp4_4x3));
        disc.writeVideo(QStringLiteral("movie/b.mp4"), TestMedia::path(TestMedia::Mp4_16x9));
        disc.writePicture(disc.dataFile(QStringLiteral("p.jpg")), Qt::magenta);
        disc.writeParts(1, {{QStringLiteral("前半"), 0.0f, QStringLiteral("p.jpg")},
                            {QStringLiteral("後半"), 2.0f, QStringLiteral("p.jpg")}});
        display.modes = {FakeDisplay::mode(640, 480, 32, 1), FakeDisplay::mode(800, 600, 32, 2)};
        display.screen = FakeDisplay::mode(1024, 768, 32, 3);
        state.load(DiscFolder(disc.root(), QString()));
        PlaybackWindow::Options options;
        options.video = [](QWidget* parent) { return MediaPlaybackVideo::create(parent, true); };
        options.display = fakeDisplayFactory(display);
        options.screenSaver = [this] {
            return std::unique_ptr<ScreenSaverInhibitor>(new FakeScreenSaver(screenSaver));
        };
        window = std::make_unique<PlaybackWindow>(state, options);
    }
    MediaPlayer& player() { return static_cast<MediaPlaybackVideo*>(window->video())->player(); }
    VideoWidget* video() { return static_cast<VideoWidget*>(window->video()->widget()); }
    bool waitFrames() {
        const int before = video()->framesDrawn();
        return QTest::qWaitFor([&] { return video()->framesDrawn() > before + 2; }, 10000);
    }
    void wheel(int amount, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF at(300, 300);
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, amount), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window->video()->widget(), &event);
    }

    TestDisc disc;
    PlayerState state;
    FakeDisplayState display;
    FakeScreenSaverState screenSaver;
    std::unique_ptr<PlaybackWindow> window;
};

} // namespace

TEST(PlaybackWindow, PlaysFullScreenAndGoesBackToTheMenu) {
    WindowDisc d;
    ASSERT_NE(d.window->video(), nullptr);
    d.window->open(1, 1, PlaybackOptions{true, 1});
    EXPECT_TRUE(d.window->isVisible());
    EXPECT_EQ(d.window->size(), QSize(800, 600));
    EXPECT_EQ(d.display.screen.id, 2u);
    EXPECT_EQ(d.screenSaver.held, 1);
    EXPECT_EQ(d.video()->size(), QSize(800, 600));
    ASSERT_TRUE(d.waitFrames());
    EXPECT_EQ(d.player().playState(), MediaPlayer::Playing);
    EXPECT_GE(d.player().currentPosition(), 0.9);
    EXPECT_FALSE(d.window->stripBox()->isVisible());
    EXPECT_FALSE(d.window->panel()->isVisible());

    // The bottom band shows the strip, the right band the parts.
    EXPECT_FALSE(d.window->controlBar()->isVisible());
    QTest::mouseMove(d.video(), QPoint(400, 590));
    EXPECT_TRUE(d.window->stripBox()->isVisible());
    EXPECT_EQ(d.window->stripBox()->geometry(), QRect(0, 554, 190, 46));
    // Beside the strip, the player's own bar: where it is, and pause.
    ControlBar* bar = d.window->controlBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_GT(bar->geometry().left(), 190);
    EXPECT_EQ(bar->geometry().bottom(), 600 - (46 - bar->height()) / 2 - 1);
    EXPECT_TRUE(bar->timeLabel()->text().endsWith(QStringLiteral(" / 00:03")))
        << bar->timeLabel()->text().toStdString();
    EXPECT_GE(bar->positionBar()->value(), 900);
    EXPECT_EQ(bar->positionBar()->maximum(), qRound(d.player().duration() * 1000));
    QTest::mouseClick(bar->playButton(), Qt::LeftButton);
    EXPECT_EQ(d.player().playState(), MediaPlayer::Paused);
    QTest::mouseClick(bar->playButton(), Qt::LeftButton);
    EXPECT_EQ(d.player().playState(), MediaPlayer::Playing);
    QTest::mouseMove(d.video(), QPoint(790, 300));
    EXPECT_TRUE(d.window->panel()->isVisible());
    EXPECT_EQ(d.video()->width(), 800 - PC::PanelWidth);
    EXPECT_EQ(d.window->partLabel(1)->accessibleName(), QStringLiteral("後半\n00:02"));
    EXPECT_EQ(d.window->partBox(1)->accessibleName(), QStringLiteral("パート 2 後半"));
    QTest::mouseClick(d.window->partBox(1), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.player().currentPosition() >= 1.9; }, 5000))
        << d.player().currentPosition();

    // In the picture, the idle timer hides the panel and the pointer.
    QTest::mouseMove(d.video(), QPoint(300, 300));
    d.window->controller().idleTimerFired();
    EXPECT_FALSE(d.window->panel()->isVisible());
    EXPECT_FALSE(d.window->stripBox()->isVisible());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(d.window->cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(d.video()->width(), 800);

    // Wheel: back 4 s (clamped to 0); Shift: 4 dB quieter.
    d.wheel(120);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.player().currentPosition() < 1.0; }, 5000));
    d.wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(d.player().volume(), -400);

    // Next movie skips the missing one.
    QTest::mouseMove(d.video(), QPoint(300, 590));
    QTest::mouseMove(d.window->stripBox(), QPoint(2 + 31 * 2 + 10, 20));
    EXPECT_EQ(d.window->controller().hoveredCell(), PC::NextMovieCell);
    EXPECT_EQ(d.window->stripBox()->toolTip(), QStringLiteral("次の動画"));
    QTest::mouseClick(d.window->stripBox(), Qt::LeftButton, {}, QPoint(2 + 31 * 2 + 10, 20));
    EXPECT_EQ(d.state.currentMovie, 3);
    EXPECT_EQ(d.player().fileName(), d.disc.file(QStringLiteral("movie/b.mp4")));
    EXPECT_FALSE(d.window->partBox(0)->isEnabled());
    ASSERT_TRUE(d.waitFrames());

    // Space pauses; Esc goes back with the position in whole seconds.
    QTest::keyClick(d.window.get(), Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.player().playState() == MediaPlayer::Paused; }));
    d.player().setCurrentPosition(1.6);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qAbs(d.player().currentPosition() - 1.6) < 0.05; }));
    QSignalSpy closed(d.window.get(), &PlaybackWindow::closed);
    QTest::keyClick(d.window.get(), Qt::Key_Escape);
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed[0][0].toInt(), 3);
    EXPECT_EQ(closed[0][1].toInt(), 2);
    EXPECT_FALSE(d.window->isVisible());
    EXPECT_EQ(d.display.screen.id, 3u);
    EXPECT_EQ(d.screenSaver.held, 0);
    EXPECT_TRUE(d.player().fileName().isEmpty());
}

// Presses a cell of the strip as a screen reader does, through its accessible press action.
bool pressThroughAccessibility(QAbstractButton* cell) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(cell);
    if (!a || !a->actionInterface() ||
        !a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    QSignalSpy clicked(cell, &QAbstractButton::clicked);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return clicked.wait(2000);
}

TEST(PlaybackWindow, AScreenReaderPressesTheCellsOfTheStrip) {
    WindowDisc d;
    d.window->open(1, 0);
    ASSERT_TRUE(d.waitFrames());
    const QStringList names{"メニューに戻る", "前の動画",  "次の動画", "",
                            "前のパート",     "次のパート"};
    for (int cell = 0; cell < PC::Cells; ++cell) {
        QAbstractButton* button = d.window->stripCell(cell);
        if (cell == PC::BlankCell) {
            EXPECT_EQ(button, nullptr);
            continue;
        }
        ASSERT_NE(button, nullptr) << cell;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Button) << cell;
        EXPECT_EQ(a->text(QAccessible::Name), names[cell]);
        // The pointer and the keys stay the strip's and the window's.
        EXPECT_EQ(button->geometry(), QRect(2 + 31 * cell, 0, 31, 46));
        EXPECT_EQ(d.window->stripBox()->childAt(button->geometry().center()), nullptr) << cell;
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << cell;
    }

    ASSERT_TRUE(pressThroughAccessibility(d.window->stripCell(PC::NextPartCell)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.player().currentPosition() >= 1.9; }, 5000))
        << d.player().currentPosition();
    ASSERT_TRUE(pressThroughAccessibility(d.window->stripCell(PC::PreviousPartCell)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.player().currentPosition() < 1.5; }, 5000))
        << d.player().currentPosition();
    ASSERT_TRUE(pressThroughAccessibility(d.window->stripCell(PC::NextMovieCell)));
    EXPECT_EQ(d.state.currentMovie, 3); // past the missing one
    EXPECT_EQ(d.player().fileName(), d.disc.file(QStringLiteral("movie/b.mp4")));
    ASSERT_TRUE(pressThroughAccessibility(d.window->stripCell(PC::PreviousMovieCell)));
    EXPECT_EQ(d.state.currentMovie, 1);
    QSignalSpy closed(d.window.get(), &PlaybackWindow::closed);
    ASSERT_TRUE(pressThroughAccessibility(d.window->stripCell(PC::BackCell)));
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(d.window->isVisible());
}

TEST(PlaybackWindow, TheLastMovieEndsAndPlaysAgain) {
    WindowDisc d;
    d.window->open(3, 2);
    EXPECT_EQ(d.window->size(), QSize(1024, 768));
    // A file the player knows already opens at once: the picture is there all the same.
    ASSERT_TRUE(d.waitFrames());
    EXPECT_EQ(d.screenSaver.requests, 0);
    QSignalSpy ended(&d.player(), &MediaPlayer::endOfStream);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return d.player().playState() == MediaPlayer::Playing &&
                   d.player().currentPosition() > 0.2 && d.player().currentPosition() < 2.0;
        },
        10000))
        << d.player().currentPosition();
    EXPECT_EQ(d.state.currentMovie, 3);
    EXPECT_EQ(d.state.startPosition, 0);
}

TEST(PlaybackWindow, ShowsThePictureOfTheMovieTheMenuHasOpen) {
    // As in the player: the menu's preview has the movie open, paused, when full screen is
    // asked for, and the playback window's player is made by the same engine.
    WindowDisc d;
    QWidget menu;
    menu.resize(320, 240);
    std::unique_ptr<PreviewEngine> engine =
        MediaPreviewEngine::create(&menu, QImage(), PreviewOptions{true});
    ASSERT_NE(engine, nullptr);
    engine->videoWidget()->setGeometry(0, 0, 320, 240);
    menu.show();
    engine->port()->load(d.disc.file(QStringLiteral("movie/a.mp4")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine->mediaPlayer()->openState() == MediaPlayer::Open; }, 10000));
    engine->port()->pause();
    menu.hide();

    PlaybackWindow::Options options;
    options.video = [&](QWidget* parent) { return engine->createPlaybackVideo(parent); };
    options.useDesktop = false;
    PlaybackWindow window(d.state, options);
    window.open(1, 1);
    auto* video = static_cast<VideoWidget*>(window.video()->widget());
    EXPECT_TRUE(QTest::qWaitFor([&] { return video->framesDrawn() > 2; }, 10000));
}
