// The menu's preview player with real clips: what loads it, what plays it and what seeks.
#include "MediaPlayer.h"
#include "MediaPreviewEngine.h"
#include "MenuWindow.h"
#include "MovieGrid.h"
#include "Orvo.h"
#include "PictureBox.h"
#include "ScreenSaver.h"
#include "TestDisc.h"
#include "TestMedia.h"
#include "VideoWidget.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct PreviewDisc {
    PreviewDisc() {
        QList<MovieRecord> movies = TestDisc::movies(3);
        movies[1].discPath = QStringLiteral("movie\\clip.mp4");
        movies[2].discPath = QStringLiteral("movie\\日本語.mp4");
        movies[3].discPath = QStringLiteral("movie\\missing.mp4");
        disc.writeSettings(3);
        disc.writeMovieTable(movies);
        disc.writeThumbnails(QStringLiteral("Trip"), 1, 3);
        disc.writeVideo(QStringLiteral("MOVIE/CLIP.MP4"), TestMedia::path(TestMedia::Mp4_4x3));
        disc.writeVideo(QStringLiteral("MOVIE/日本語.mp4"), TestMedia::path(TestMedia::Japanese));
        disc.writePicture(disc.dataFile(QStringLiteral("part1-2.jpg")), Qt::cyan);
        disc.writeParts(1, {{QStringLiteral("OP"), 0.0f, {}},
                            {QStringLiteral("本編"), 1.5f, QStringLiteral("part1-2.jpg")}});
        MenuWindow::Options options;
        options.media.nullAudio = true;
        options.factory = &MediaPreviewEngine::create;
        orvo = std::make_unique<Orvo>(disc.root(), QString(), nullptr, options);
        orvo->start();
        orvo->menu()->startPreview();
    }
    MenuWindow& window() { return *orvo->menu(); }
    MediaPlayer& player() { return *orvo->menu()->player(); }
    void clickRow(int row) {
        MovieGrid* grid = window().grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row - 1, 1)).center());
    }
    bool waitOpen() {
        return QTest::qWaitFor([&] { return player().openState() == MediaPlayer::Open; }, 10000);
    }

    TestDisc disc;
    std::unique_ptr<Orvo> orvo;
};

} // namespace

TEST(MenuPreview, GridClickLoadsWithoutPlayingAndPartsSeek) {
    PreviewDisc d;
    ASSERT_NE(d.window().player(), nullptr);
    EXPECT_EQ(d.player().openState(), MediaPlayer::Closed);
    d.clickRow(1);
    EXPECT_EQ(d.player().fileName(), d.disc.file(QStringLiteral("MOVIE/CLIP.MP4")));
    ASSERT_TRUE(d.waitOpen());
    EXPECT_NEAR(d.player().duration(), 3.0, 0.2);
    QTest::qWait(300);
    EXPECT_NE(d.player().playState(), MediaPlayer::Playing);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return static_cast<VideoWidget*>(d.window().video())->framesDrawn() > 0; }, 5000));

    QTest::mouseClick(d.window().partBox(1), Qt::LeftButton);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return qAbs(d.player().currentPosition() - 1.5) < 0.1; }, 5000))
        << d.player().currentPosition();

    // A movie whose video is missing empties the preview.
    d.clickRow(3);
    EXPECT_EQ(d.player().fileName(), QString());
    EXPECT_EQ(d.player().openState(), MediaPlayer::Closed);
    EXPECT_EQ(d.orvo->state().currentMovie, 3);
}

TEST(MenuPreview, StartPositionAndThumbnailDoubleClickPlays) {
    PreviewDisc d;
    d.orvo->state().startPosition = 2;
    d.orvo->state().startMovie = 1;
    d.clickRow(1);
    ASSERT_TRUE(d.waitOpen());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return qAbs(d.player().currentPosition() - 2.0) < 0.1; }, 5000))
        << d.player().currentPosition();

    QTest::mouseDClick(d.window().thumbnailBox(2), Qt::LeftButton);
    EXPECT_EQ(d.player().fileName(), d.disc.file(QStringLiteral("MOVIE/日本語.mp4")));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return d.player().playState() == MediaPlayer::Playing; }, 10000));
    EXPECT_EQ(d.orvo->state().currentMovie, 2);
}

// Under a window manager (the X run starts one): back from full screen, the menu is where it
// was, however often the viewer goes to full screen and back.
TEST(WindowManager, TheMenuKeepsItsPlaceAcrossFullScreen) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        qEnvironmentVariableIsEmpty("ORVO_TEST_WINDOW_MANAGER"))
        GTEST_SKIP() << "needs an X display with a window manager";
    PreviewDisc d;
    MenuWindow& w = d.window();
    d.clickRow(1);
    ASSERT_TRUE(d.waitOpen());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Where the manager put it.
    QTest::qWait(500);
    const QPoint place = w.pos();
    const QRect frame = w.frameGeometry();
    for (int round = 0; round < 3; ++round) {
        w.menu().actionClicked(MenuController::FullScreenAction);
        ASSERT_NE(w.playbackWindow(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.playbackWindow()->isVisible(); }, 3000));
        QTest::qWait(300);
        w.playbackWindow()->controller().back();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(500);
        EXPECT_EQ(w.pos(), place) << round;
        EXPECT_EQ(w.frameGeometry(), frame) << round;
    }
}
