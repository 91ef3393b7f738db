// The preview's action buttons, the speed slider and continuous play: first on the menu's
// logic with a fake preview, then through the window with real clips.
#include "ControlBar.h"
#include "FakeDisplay.h"
#include "MediaPlayer.h"
#include "MediaPreviewEngine.h"
#include "MenuController.h"
#include "MenuFixture.h"
#include "MenuWindow.h"
#include "Orvo.h"
#include "PictureBox.h"
#include "PlaybackController.h"
#include "TestDisc.h"
#include "TestMedia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Menu = MenuFixture;

} // namespace

TEST(PreviewSpeed, SliderPositionsGiveTheirRates) {
    const struct {
        int position;
        double rate;
    } cases[] = {{-4, 0.2}, {-3, 0.4}, {-1, 0.8}, {0, 1.0}, {1, 1.5}, {2, 2.0}, {4, 3.0}};
    Menu m(3, {1, 2, 3});
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(MenuController::speedRate(c.position), c.rate) << c.position;
        m.menu->speedChanged(c.position);
        EXPECT_DOUBLE_EQ(m.preview.rate, c.rate) << c.position;
    }
}

TEST(FullScreen, PausesAndStartsAtTheWholeSecondHalvesToEven) {
    const struct {
        double position;
        int start;
    } cases[] = {{100.2, 100}, {61.5, 62}, {62.5, 62}, {0.4, 0}, {3599.7, 3600}};
    for (const auto& c : cases) {
        Menu m(3, {1, 2, 3});
        QSignalSpy requested(m.menu.get(), &MenuController::fullScreenRequested);
        m.menu->gridClicked(2);
        m.preview.position = c.position;
        m.preview.calls.clear();
        m.menu->actionMouse(MenuController::FullScreenAction, true);
        EXPECT_TRUE(m.menu->actionPressed(MenuController::FullScreenAction));
        m.menu->actionClicked(MenuController::FullScreenAction);
        EXPECT_EQ(m.preview.calls, QStringList({QStringLiteral("pause")})) << c.position;
        ASSERT_EQ(requested.size(), 1);
        EXPECT_EQ(requested[0][0].toInt(), 2);
        EXPECT_EQ(requested[0][1].toInt(), c.start) << c.position;
        EXPECT_EQ(m.state.startPosition, c.start);
        EXPECT_EQ(m.state.playbackWindow, PlayerState::JustOpened);
        EXPECT_FALSE(m.menu->actionPressed(MenuController::FullScreenAction));

        // Back from the playback window with the movie and position it left.
        m.menu->playbackClosed(3, 42);
        EXPECT_EQ(m.state.currentMovie, 3);
        EXPECT_EQ(m.state.startPosition, 42);
        EXPECT_EQ(m.state.playbackWindow, PlayerState::NoPlaybackWindow);
    }
}

TEST(ActionButtons, NothingActsWhileThePreviewIsOpeningAFile) {
    Menu m(3, {1, 2, 3}, QStringLiteral("[Setting]\r\nurl=http://example.com/\r\n"));
    QSignalSpy requested(m.menu.get(), &MenuController::fullScreenRequested);
    m.menu->gridClicked(1);
    m.preview.state = 3; // still opening
    for (int k = 0; k < MenuController::ActionCount; ++k)
        m.menu->actionClicked(k);
    EXPECT_EQ(requested.size(), 0);
    EXPECT_FALSE(m.preview.controls);
    EXPECT_TRUE(m.desktop.urls.isEmpty());

    m.preview.state = PreviewPort::Open;
    m.menu->actionClicked(MenuController::ControlsAction);
    EXPECT_TRUE(m.preview.controls);
    m.menu->actionClicked(MenuController::ControlsAction);
    EXPECT_FALSE(m.preview.controls);
}

TEST(ActionButtons, WebOpensAddressesAndOnlyFilesOnTheDisc) {
    TestSupport::TempFolder outside;
    TestSupport::writeBytes(outside.file(QStringLiteral("page.htm")), "<p>");
    const struct {
        QString url;
        QString opened; // empty: nothing opens; "disc:" + a file of the disc
    } cases[] = {
        {QStringLiteral("http://example.com/menu?a=1"),
         QStringLiteral("http://example.com/menu?a=1")},
        {QStringLiteral("https://example.com/"), QStringLiteral("https://example.com/")},
        {QStringLiteral("HTTPS://Example.com/x"), QStringLiteral("https://example.com/x")},
        {QStringLiteral("http://example.com/旅 の記録.htm"),
         QStringLiteral("http://example.com/%E6%97%85%20%E3%81%AE%E8%A8%98%E9%8C%B2.htm")},
        {QStringLiteral("web\\index.htm"), QStringLiteral("disc:web/Index.htm")},
        {QStringLiteral("WEB\\INDEX.HTM"), QStringLiteral("disc:web/Index.htm")},
        {QStringLiteral("missing.htm"), {}},
        {QStringLiteral("..\\page.htm"), {}},
        {QStringLiteral("web\\..\\..\\page.htm"), {}},
        {outside.file(QStringLiteral("page.htm")), {}},
        {QStringLiteral("file://") + outside.file(QStringLiteral("page.htm")), {}},
        {QStringLiteral("C:\\page.htm"), {}},
        {QStringLiteral("http://"), {}},
    };
    for (const auto& c : cases) {
        Menu m(3, {1}, QStringLiteral("[Setting]\r\nurl=%1\r\n").arg(c.url));
        m.disc.write(m.disc.file(QStringLiteral("web/Index.htm")), "<p>");
        m.menu->actionClicked(MenuController::WebAction);
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(m.desktop.urls.isEmpty()) << c.url.toStdString();
            continue;
        }
        ASSERT_EQ(m.desktop.urls.size(), 1) << c.url.toStdString();
        const QUrl expected = c.opened.startsWith(QStringLiteral("disc:"))
                                  ? QUrl::fromLocalFile(m.disc.file(c.opened.mid(5)))
                                  : QUrl(c.opened);
        EXPECT_EQ(m.desktop.urls[0], expected) << c.url.toStdString();
    }
}

TEST(ActionButtons, WebFileOnTheDiscRoot) {
    Menu m(3, {1}, QStringLiteral("[Setting]\r\nurl=index.htm\r\n"));
    m.disc.write(m.disc.file(QStringLiteral("Index.HTM")), "<p>");
    m.menu->actionClicked(MenuController::WebAction);
    EXPECT_EQ(m.desktop.urls,
              QList<QUrl>({QUrl::fromLocalFile(m.disc.file(QStringLiteral("Index.HTM")))}));
}

TEST(ActionButtons, OpenFolderOpensTheLoadedVideosFolderAndNothingWithoutOne) {
    Menu m(3, {1, 2, 3});
    m.menu->actionClicked(MenuController::FolderAction);
    EXPECT_TRUE(m.desktop.urls.isEmpty());
    m.menu->gridClicked(2);
    m.menu->actionClicked(MenuController::FolderAction);
    EXPECT_EQ(m.desktop.urls,
              QList<QUrl>({QUrl::fromLocalFile(QFileInfo(m.video(2)).absolutePath())}));
}

TEST(ContinuousPlay, GoesThroughTheTickedMoviesSkippingMissingVideos) {
    const struct {
        const char* what;
        int count;
        QList<int> videos;
        QList<int> unticked;
        QList<int> path; // the current movie after each end of a video, from movie 1
    } cases[] = {
        {"all there", 4, {1, 2, 3, 4}, {}, {2, 3, 4, 4, 4}},
        {"a missing video is skipped", 5, {1, 2, 4, 5}, {}, {2, 4, 5, 5}},
        {"an unticked movie is skipped", 5, {1, 2, 3, 4, 5}, {2, 4}, {3, 5, 5}},
        {"nothing after the first", 3, {1}, {}, {1, 1}},
        {"the rest unticked", 3, {1, 2, 3}, {2, 3}, {1}},
    };
    for (const auto& c : cases) {
        Menu m(c.count, c.videos);
        for (int u : c.unticked)
            m.state.playList[u] = 0;
        m.menu->gridClicked(1);
        for (int i = 0; i < c.path.size(); ++i) {
            const int before = m.state.currentMovie;
            m.preview.calls.clear();
            m.preview.reportEndOfStream();
            const int now = c.path[i];
            EXPECT_EQ(m.state.currentMovie, now) << c.what << " step " << i;
            EXPECT_EQ(m.state.playList[before], 0) << c.what << " step " << i;
            EXPECT_EQ(m.menu->counterText(), QStringLiteral("%1/%2").arg(now).arg(c.count));
            // A new movie is loaded and played; with none left the loaded one plays again.
            const QStringList expected =
                now != before ? QStringList({QStringLiteral("load"), QStringLiteral("play")})
                              : QStringList({QStringLiteral("play")});
            EXPECT_EQ(m.preview.calls, expected) << c.what << " step " << i;
            EXPECT_EQ(m.preview.file, m.video(now)) << c.what << " step " << i;
            EXPECT_EQ(m.menu->gridRow(), now);
        }
    }
}

TEST(ContinuousPlay, ClearsTheBoxAndPartLabelsAndTurnsTheListsPage) {
    Menu m(20, {13, 14, 15});
    m.disc.writeParts(13, {{QStringLiteral("序"), 5.0f, QStringLiteral("Trip1.jpg")}});
    m.menu->gridClicked(13);
    m.menu->pointerOverPart(0);
    EXPECT_EQ(m.menu->partTitleText(), QStringLiteral("序"));
    EXPECT_TRUE(m.menu->playListBox(13).checked);
    m.preview.reportEndOfStream();
    EXPECT_EQ(m.state.currentMovie, 14);
    EXPECT_EQ(m.menu->topRow(), 14); // 14 − 1 = 13: the list turns a page
    EXPECT_EQ(m.menu->shownPage(), 1);
    EXPECT_EQ(m.menu->partTitleText(), QString());
    EXPECT_EQ(m.menu->partTimeText(), QString());
    EXPECT_EQ(m.state.playList[13], 0);
    m.menu->gridScrolled(1);
    EXPECT_FALSE(m.menu->playListBox(13).checked);
    EXPECT_TRUE(m.menu->playListBox(12).checked);
}

namespace {

struct Window {
    Window() {
        QList<MovieRecord> movies = TestDisc::movies(3);
        movies[1].discPath = QStringLiteral("movie\\one.mp4");
        movies[2].discPath = QStringLiteral("movie\\missing.mp4");
        movies[3].discPath = QStringLiteral("movie\\three.avi");
        disc.writeSettings(3, QStringLiteral("Trip"),
                           QStringLiteral("[Setting]\r\nurl=https://example.com/\r\n"));
        disc.writeMovieTable(movies);
        disc.writeThumbnails(QStringLiteral("Trip"), 1, 3);
        disc.writeVideo(QStringLiteral("movie/one.mp4"), TestMedia::path(TestMedia::Japanese));
        disc.writeVideo(QStringLiteral("movie/three.avi"), TestMedia::path(TestMedia::AviMjpeg));
        MenuWindow::Options options;
        options.media.nullAudio = true;
        options.factory = &MediaPreviewEngine::create;
        options.desktop = &desktop;
        options.playback.useDesktop = false; // the screen saver stays as it is
        display.modes = {FakeDisplay::mode(1280, 1024, 32, 1), FakeDisplay::mode(800, 600, 32, 2)};
        display.screen = display.modes[0];
        options.playback.display = fakeDisplayFactory(display);
        orvo = std::make_unique<Orvo>(disc.root(), QString(), nullptr, options);
        orvo->start();
        orvo->menu()->startPreview();
    }
    MenuWindow& w() { return *orvo->menu(); }
    MediaPlayer& player() { return *orvo->menu()->player(); }

    TestDisc disc;
    RecordingDesktop desktop;
    FakeDisplayState display;
    std::unique_ptr<Orvo> orvo;
};

} // namespace

TEST(PreviewWindow, ButtonsLookPressedWhileHeldAndAct) {
    Window d;
    MenuWindow& w = d.w();
    PictureBox* web = w.actionButton(MenuWindow::WebButton);
    ASSERT_TRUE(web->isVisibleTo(&w));
    QTest::mousePress(web, Qt::LeftButton);
    EXPECT_TRUE(w.actionPressedLook(MenuWindow::WebButton));
    QTest::mouseRelease(web, Qt::LeftButton);
    EXPECT_FALSE(w.actionPressedLook(MenuWindow::WebButton));
    EXPECT_EQ(d.desktop.urls, QList<QUrl>({QUrl(QStringLiteral("https://example.com/"))}));
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(w.actionButton(k)->accessibleName().isEmpty()) << k;
    EXPECT_EQ(w.actionButton(MenuWindow::FolderButton)->toolTip(),
              QStringLiteral("フォルダを開く"));

    w.speedSlider()->setValue(-1);
    EXPECT_DOUBLE_EQ(d.player().rate(), 0.8);
    w.speedSlider()->setValue(4);
    EXPECT_DOUBLE_EQ(d.player().rate(), 3.0);
    EXPECT_EQ(d.player().mpvProperty("speed").toDouble(), 3.0);
    w.speedSlider()->setValue(0);

    ASSERT_NE(w.controlBar(), nullptr);
    EXPECT_FALSE(w.controlBar()->isVisible());
    QTest::mouseClick(w.actionButton(MenuWindow::ControlsButton), Qt::LeftButton);
    EXPECT_TRUE(w.controlBar()->isVisible());
    // From the keyboard too.
    EXPECT_EQ(w.actionButton(MenuWindow::ControlsButton)->focusPolicy(), Qt::TabFocus);
    QTest::keyClick(w.actionButton(MenuWindow::ControlsButton), Qt::Key_Space);
    EXPECT_FALSE(w.controlBar()->isVisible());
}

// The preview's own controls play, pause and seek the preview, and show where it is.
TEST(PreviewWindow, TheControlBarPlaysAndSeeksThePreview) {
    Window d;
    MenuWindow& w = d.w();
    QTest::mouseClick(w.thumbnailBox(1), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return d.player().openState() == MediaPlayer::Open; }, 10000));
    QTest::mouseClick(w.actionButton(MenuWindow::ControlsButton), Qt::LeftButton);
    ControlBar* bar = w.controlBar();
    ASSERT_TRUE(bar->isVisible());
    // Over the picture, at its bottom.
    EXPECT_EQ(bar->geometry().bottom(), w.video()->geometry().bottom());
    EXPECT_EQ(bar->playButton()->accessibleName(), QStringLiteral("再生"));

    QTest::mouseClick(bar->playButton(), Qt::LeftButton);
    EXPECT_EQ(d.player().playState(), MediaPlayer::Playing);
    EXPECT_EQ(bar->playButton()->accessibleName(), QStringLiteral("一時停止"));
    QTest::mouseClick(bar->playButton(), Qt::LeftButton);
    EXPECT_EQ(d.player().playState(), MediaPlayer::Paused);

    // A click on the middle of the position bar goes to the middle of the 2-second movie.
    QSlider* position = bar->positionBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return position->maximum() > 1900; }, 2000));
    QTest::mouseClick(position, Qt::LeftButton, {}, position->rect().center());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return qAbs(d.player().mpvProperty("time-pos").toDouble() - 1.0) < 0.2; }, 5000))
        << d.player().mpvProperty("time-pos").toStdString();
    EXPECT_NEAR(d.player().currentPosition(), 1.0, 0.2);
    bar->refresh();
    EXPECT_NEAR(position->value(), 1000, 200);
    EXPECT_TRUE(bar->timeLabel()->text().endsWith(QStringLiteral(" / 00:02")))
        << bar->timeLabel()->text().toStdString();

    // The volume bar sets the player's volume: half way is 25 dB down.
    bar->volumeBar()->setValue(50);
    EXPECT_EQ(d.player().volume(), -2500);
}

TEST(PreviewWindow, FullScreenPausesTheRealPlayerAtItsWholeSecond) {
    Window d;
    MenuWindow& w = d.w();
    QSignalSpy requested(&w.menu(), &MenuController::fullScreenRequested);
    // The playback options of the settings tab: 800 × 600, the screen saver off.
    w.tabs()->setCurrentIndex(MenuWindow::SettingsTab);
    QTest::mouseClick(w.screenSaverOption(), Qt::LeftButton);
    QTest::mouseClick(w.resolutionOption(), Qt::LeftButton);
    w.displayModeList()->setCurrentIndex(1);
    w.tabs()->setCurrentIndex(MenuWindow::MainTab);
    QTest::mouseDClick(w.thumbnailBox(1), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return d.player().playState() == MediaPlayer::Playing; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.player().currentPosition() > 1.0; }, 10000));
    QTest::mouseClick(w.actionButton(MenuWindow::FullScreenButton), Qt::LeftButton);
    EXPECT_NE(d.player().playState(), MediaPlayer::Playing);
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested[0][1].toInt(), roundToWholeSeconds(d.player().currentPosition()));
    EXPECT_FALSE(w.actionPressedLook(MenuWindow::FullScreenButton));

    // The playback window plays the movie with a player of its own; back, the menu returns.
    PlaybackWindow* playback = w.playbackWindow();
    ASSERT_NE(playback, nullptr);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(playback->isVisible());
    ASSERT_NE(playback->video(), nullptr);
    EXPECT_EQ(playback->video()->fileName(), d.disc.file(QStringLiteral("movie/one.mp4")));
    EXPECT_TRUE(playback->controller().options().screenSaverOff);
    EXPECT_EQ(playback->controller().options().displayMode, 1);
    EXPECT_EQ(d.display.screen.id, 2u); // switched to 800 × 600
    QTest::keyClick(playback, Qt::Key_Escape);
    EXPECT_EQ(d.display.screen.id, 1u); // and back
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(playback->isVisible());
    EXPECT_EQ(d.orvo->state().playbackWindow, PlayerState::NoPlaybackWindow);
}

TEST(PreviewWindow, ContinuousPlayMovesToTheNextVideoThatIsThere) {
    Window d;
    MenuWindow& w = d.w();
    QTest::mouseDClick(w.thumbnailBox(1), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return d.player().playState() == MediaPlayer::Playing; }, 10000));
    // Two seconds of the first clip, then the third movie (the second has no video).
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.orvo->state().currentMovie == 3; }, 15000));
    EXPECT_EQ(d.player().fileName(), d.disc.file(QStringLiteral("movie/three.avi")));
    EXPECT_EQ(w.counter()->text(), QStringLiteral("3/3"));
    EXPECT_FALSE(w.playListBox(1)->isChecked());
    EXPECT_TRUE(w.playListBox(2)->isChecked());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return d.player().playState() == MediaPlayer::Playing; }, 10000));
}
