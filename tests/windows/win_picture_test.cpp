// The pictures each media API hands the Windows player, as its video widget draws them: the
// first one while paused, the one at a seek's time, the picture in its shape inside the widget.
#include "TestMedia.h"
#include "WinMediaPlayer.h"

#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Kind = MediaBackend::Kind;

struct Shown {
    Shown(Kind kind, const QSize& size) {
        window.resize(size);
        window.show();
        player = std::make_unique<WinMediaPlayer>(WinMediaPlayer::Options{false, {kind}}, &window);
        player->videoWidget()->setGeometry(QRect(QPoint(), size));
        player->videoWidget()->show();
    }
    bool open(const QString& clip) {
        player->setFileName(TestMedia::path(clip));
        return QTest::qWaitFor([this] { return player->openState() == WinMediaPlayer::Open; },
                               10000);
    }
    // Waits for a picture other than `before`; none within the time: a null picture.
    QImage nextPicture(const QImage& before = QImage()) {
        const bool came = QTest::qWaitFor(
            [&] {
                const QImage& now = player->videoWidget()->picture();
                return !now.isNull() && now != before;
            },
            10000);
        return came ? player->videoWidget()->picture() : QImage();
    }
    QWidget window;
    std::unique_ptr<WinMediaPlayer> player;
};

// The clips are colour bars: the first bar red, the fifth blue.
bool showsBars(const QImage& picture, const QRect& place) {
    const auto at = [&](double fx) {
        return picture.pixelColor(place.left() + int(fx * place.width()),
                                  place.top() + place.height() * 3 / 4);
    };
    const QColor red = at(0.05), blue = at(0.6);
    return red.red() > 160 && red.green() < 90 && blue.blue() > 160 && blue.red() < 90;
}

class WinPictures : public testing::TestWithParam<Kind> {};

std::string engineName(const testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::DirectShow ? "DirectShow" : "MediaFoundation";
}

// The 4:3 clip's clock sits on a dark box at the top left: a picture upside down has a bar
// there.
bool upright(const QImage& picture) {
    return qGray(picture.pixel(picture.width() / 100, picture.height() / 100)) < 60;
}

TEST_P(WinPictures, FirstPictureWhilePausedThenTheSeeksPicture) {
    Shown s(GetParam(), QSize(320, 240));
    ASSERT_TRUE(s.open(TestMedia::Mp4_4x3));
    const QImage first = s.nextPicture();
    ASSERT_FALSE(first.isNull()) << "no picture while paused";
    EXPECT_EQ(first.size(), QSize(320, 240));
    EXPECT_EQ(s.player->playState(), WinMediaPlayer::Stopped);
    EXPECT_TRUE(showsBars(first, first.rect()));
    EXPECT_TRUE(upright(first));
    // A seek while paused shows the picture of its time (the clip's clock moves on it).
    s.player->setCurrentPosition(2.0);
    const QImage later = s.nextPicture(first);
    ASSERT_NE(later, first);
    EXPECT_TRUE(showsBars(later, later.rect()));
    EXPECT_TRUE(upright(later));
    // The widget draws what it was handed.
    const QImage drawn = s.player->videoWidget()->grab().toImage();
    EXPECT_TRUE(showsBars(drawn, s.player->videoWidget()->pictureRect()));
    // Closed, the picture goes.
    s.player->setFileName(QString());
    EXPECT_TRUE(s.player->videoWidget()->picture().isNull());
}

TEST_P(WinPictures, AWidePictureKeepsItsShape) {
    Shown s(GetParam(), QSize(320, 240));
    ASSERT_TRUE(s.open(TestMedia::Mp4_16x9));
    ASSERT_FALSE(s.nextPicture().isNull());
    // 320 × 180 in 320 × 240: black above and below.
    EXPECT_EQ(s.player->videoWidget()->pictureRect(), QRect(0, 30, 320, 180));
    const QImage drawn = s.player->videoWidget()->grab().toImage();
    EXPECT_LT(qGray(drawn.pixel(160, 10)), 30);
    EXPECT_LT(qGray(drawn.pixel(160, 230)), 30);
    EXPECT_TRUE(showsBars(drawn, QRect(0, 30, 320, 180)));
}

INSTANTIATE_TEST_SUITE_P(Engines, WinPictures,
                         testing::Values(Kind::DirectShow, Kind::MediaFoundation), engineName);

} // namespace
