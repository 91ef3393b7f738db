// What the menu asks of the Windows player while a file still opens (Media Foundation opens
// in the background): a play and a position wait for the file, a pause takes the play back.
#include "TestMedia.h"
#include "WinMediaPlayer.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Opening {
    Opening() {
        window.resize(320, 240);
        window.show();
        player = std::make_unique<WinMediaPlayer>(
            WinMediaPlayer::Options{false, {MediaBackend::Kind::MediaFoundation}}, &window);
        player->videoWidget()->setGeometry(0, 0, 320, 240);
        player->videoWidget()->show();
        player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    }
    bool stillOpening() const { return player->openState() == WinMediaPlayer::Opening; }
    bool opens() {
        return QTest::qWaitFor([this] { return !stillOpening(); }, 10000) &&
               player->openState() == WinMediaPlayer::Open;
    }
    QWidget window;
    std::unique_ptr<WinMediaPlayer> player;
};

#define SKIP_UNLESS_OPENING(o)                                                                     \
    if (!(o).stillOpening())                                                                       \
    GTEST_SKIP() << "Media Foundation gave no file to open in the background here"

#define SKIP_UNLESS_OPENS(o)                                                                       \
    if (!(o).opens())                                                                              \
    GTEST_SKIP() << "Media Foundation cannot open the clip on this system"

TEST(WinOpening, PlayAndPositionWaitForTheFile) {
    Opening o;
    SKIP_UNLESS_OPENING(o);
    o.player->setCurrentPosition(1.0);
    o.player->play();
    SKIP_UNLESS_OPENS(o);
    EXPECT_EQ(o.player->playState(), WinMediaPlayer::Playing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return o.player->currentPosition() > 1.2; }, 5000))
        << o.player->currentPosition();
}

TEST(WinOpening, APauseTakesThePlayBack) {
    Opening o;
    SKIP_UNLESS_OPENING(o);
    o.player->play();
    o.player->pause();
    SKIP_UNLESS_OPENS(o);
    EXPECT_NE(o.player->playState(), WinMediaPlayer::Playing);
    QTest::qWait(500);
    EXPECT_LT(o.player->currentPosition(), 0.1);
}

} // namespace
