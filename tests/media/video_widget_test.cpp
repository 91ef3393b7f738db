#include "ShownPlayer.h"
#include "TestMedia.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Distinct colours in a grid of samples: a black or blank frame has one.
int colourCount(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y) & 0xffffff);
    return int(colours.size());
}

// Generous: under a loaded machine (the whole suite side by side) a first frame can take seconds.
bool waitForPicture(const VideoWidget& widget) {
    return QTest::qWaitFor(
        [&] { return widget.framesDrawn() > 0 && colourCount(widget.grabFrame()) > 8; }, 30000);
}

TEST(VideoWidget, OffscreenUsesTheSoftwareRenderer) {
    if (QApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "not the offscreen platform";
    VideoWidget widget;
    EXPECT_FALSE(VideoWidget::openGLAvailable());
    EXPECT_EQ(widget.renderer(), VideoWidget::Renderer::Software);
    EXPECT_FALSE(widget.accessibleName().isEmpty());
}

class DrawsClip : public testing::TestWithParam<QString> {};

TEST_P(DrawsClip, DrawsARealFrame) {
    ShownPlayer shown;
    auto& player = shown.player;
    auto& widget = shown.widget;
    player->setFileName(TestMedia::path(GetParam()));
    ASSERT_TRUE(waitForPicture(widget)) << GetParam().toStdString();
    const QImage frame = widget.grabFrame();
    EXPECT_EQ(frame.size(), QSize(320, 240));
    // testsrc2 has saturated colour bars: some pixel is strongly red, green or blue.
    bool saturated = false;
    for (int y = 0; y < frame.height() && !saturated; y += 4)
        for (int x = 0; x < frame.width() && !saturated; x += 4) {
            const QColor c = frame.pixelColor(x, y);
            saturated = c.saturation() > 200 && c.value() > 150;
        }
    EXPECT_TRUE(saturated);
}

INSTANTIATE_TEST_SUITE_P(Clips, DrawsClip,
                         testing::Values(TestMedia::Mp4_4x3, TestMedia::AviMjpeg,
                                         TestMedia::HdBt709, TestMedia::Japanese));

TEST(VideoWidget, FollowsSeeksAndResizes) {
    ShownPlayer shown;
    auto& player = shown.player;
    auto& widget = shown.widget;
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(waitForPicture(widget));
    const QImage first = widget.grabFrame();

    // testsrc2 moves: the frame at 2 s differs from the first one.
    const int drawn = widget.framesDrawn();
    player->setCurrentPosition(2.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget.framesDrawn() > drawn; }, 5000));
    QTest::qWait(200);
    EXPECT_NE(widget.grabFrame(), first);

    widget.resize(400, 200);
    QTest::qWait(50);
    EXPECT_EQ(widget.grabFrame().size(), QSize(400, 200));
    // A 4:3 picture in a wider box gets black bars left and right.
    const QImage wide = widget.grabFrame();
    EXPECT_EQ(wide.pixel(5, 100) & 0xffffff, 0u);
    EXPECT_EQ(wide.pixel(394, 100) & 0xffffff, 0u);
    EXPECT_GT(colourCount(wide.copy(100, 0, 200, 200)), 8);
}

TEST(VideoWidget, ProgramsDrawOverTheVideo) {
    ShownPlayer shown;
    auto& player = shown.player;
    auto& widget = shown.widget;
    widget.setOverlayPainter(
        [](QPainter& painter, const QRect&) { painter.fillRect(0, 0, 20, 20, Qt::magenta); });
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(waitForPicture(widget));
    const QImage screen = widget.grab().toImage();
    EXPECT_EQ(screen.pixelColor(10, 10), QColor(Qt::magenta));
    EXPECT_GT(colourCount(screen.copy(40, 40, 240, 160)), 8);
}

TEST(VideoWidget, OwnControlsAppearOverThePicture) {
    ShownPlayer shown;
    auto& player = shown.player;
    auto& widget = shown.widget;
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(waitForPicture(widget));
    QTest::qWait(200);
    const QRect bar(0, 220, 320, 20);
    const QImage plain = widget.grabFrame().copy(bar);
    for (bool byShowControls : {true, false}) {
        if (byShowControls)
            player->setShowControls(true);
        else
            player->setDisplaySwitch(MediaPlayer::PlaybackControls, true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return widget.grabFrame().copy(bar) != plain; }, 15000));
        if (byShowControls)
            player->setShowControls(false);
        else
            player->setDisplaySwitch(MediaPlayer::PlaybackControls, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return widget.grabFrame().copy(bar) == plain; }, 15000));
    }
}

TEST(VideoWidget, PointerAndClicksFeedThePlayer) {
    ShownPlayer shown;
    auto& player = shown.player;
    auto& widget = shown.widget;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QSignalSpy moves(player.get(), &MediaPlayer::pointerMoved);
    QSignalSpy clicks(player.get(), &MediaPlayer::clicked);
    // Sent straight to the widget: a real pointer on an X server moves in its own time.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), widget.mapToGlobal(QPointF(30, 40)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    QTest::mouseClick(&widget, Qt::RightButton, Qt::ControlModifier, QPoint(50, 60));
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.first().at(0).toPoint(), QPoint(30, 40));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(clicks.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::ControlModifier);
    EXPECT_EQ(clicks.at(0).at(2).toPoint(), QPoint(50, 60));
}

TEST(VideoWidget, EitherMayGoFirst) {
    {
        auto player = std::make_unique<MediaPlayer>(ShownPlayer::soundless());
        auto widget = std::make_unique<VideoWidget>(nullptr, VideoWidget::Renderer::Software);
        widget->setPlayer(player.get());
        widget->show();
        player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
        ASSERT_TRUE(waitForPicture(*widget));
        player.reset(); // frees the widget's render context first
        EXPECT_EQ(widget->player(), nullptr);
        widget->update();
        QTest::qWait(50);
    }
    {
        auto player = std::make_unique<MediaPlayer>(ShownPlayer::soundless());
        auto widget = std::make_unique<VideoWidget>(nullptr, VideoWidget::Renderer::Software);
        widget->setPlayer(player.get());
        widget->show();
        player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
        ASSERT_TRUE(waitForPicture(*widget));
        widget.reset();
        // The player goes on without a picture and can be shown again.
        VideoWidget again(nullptr, VideoWidget::Renderer::Software);
        again.setPlayer(player.get());
        again.show();
        player->setCurrentPosition(1.0);
        EXPECT_TRUE(waitForPicture(again));
    }
}

TEST(VideoWidget, NullVideoPlayerShowsBlack) {
    MediaPlayer::Options options;
    options.nullVideo = true;
    options.nullAudio = true;
    MediaPlayer player(options);
    VideoWidget widget(nullptr, VideoWidget::Renderer::Software);
    widget.resize(64, 48);
    widget.setPlayer(&player);
    widget.show();
    player.setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.openState() == MediaPlayer::Open; }, 10000));
    EXPECT_EQ(widget.framesDrawn(), 0);
    EXPECT_EQ(widget.grab().toImage().pixelColor(10, 10), QColor(Qt::black));
}

} // namespace

namespace {

// Runs where a GL context can be made (the X server run of this suite); skipped offscreen.
TEST(VideoWidgetOpenGL, DrawsARealFrameInAWindow) {
    if (!VideoWidget::openGLAvailable())
        GTEST_SKIP() << "no OpenGL on this platform";
    auto player = std::make_unique<MediaPlayer>(ShownPlayer::soundless());
    VideoWidget widget(nullptr, VideoWidget::Renderer::Auto);
    EXPECT_EQ(widget.renderer(), VideoWidget::Renderer::OpenGL);
    widget.resize(320, 240);
    widget.setPlayer(player.get());
    widget.setOverlayPainter(
        [](QPainter& painter, const QRect&) { painter.fillRect(0, 0, 20, 20, Qt::magenta); });
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(waitForPicture(widget));
    const QImage frame = widget.grabFrame();
    EXPECT_EQ(frame.pixelColor(10, 10), QColor(Qt::magenta));
    EXPECT_GT(colourCount(frame.copy(40, 40, 240, 160)), 8);

    // Clicks reach the player through the GL view.
    QSignalSpy clicks(player.get(), &MediaPlayer::clicked);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(clicks.size(), 1);
}

} // namespace
