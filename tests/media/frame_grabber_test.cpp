#include "FrameGrabber.h"
#include "ShownPlayer.h"
#include "TestMedia.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentMap>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Mean difference of the red, green and blue values of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull())
        return 255.0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) +
                   std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * x.width() * x.height());
}

struct MeanColour {
    double red = 0, green = 0, blue = 0;
};

MeanColour meanColour(const QImage& image) {
    MeanColour sum;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            sum.red += qRed(p);
            sum.green += qGreen(p);
            sum.blue += qBlue(p);
        }
    const double n = double(image.width()) * image.height();
    return {sum.red / n, sum.green / n, sum.blue / n};
}

class GrabClip : public testing::TestWithParam<QString> {};

TEST_P(GrabClip, GrabsAtAnyTimeAndTheLastFrameAtTheEnd) {
    FrameGrabber grabber;
    ASSERT_TRUE(grabber.open(TestMedia::path(GetParam())));
    const QSize native(grabber.width(), grabber.height());
    ASSERT_FALSE(native.isEmpty());

    const QImage start = grabber.grab(0.0);
    const QImage middle = grabber.grab(1.52);
    EXPECT_EQ(start.size(), native);
    EXPECT_GT(meanDifference(start, middle), 1.0); // testsrc2 moves
    // The same time gives the same picture, whatever was grabbed before.
    grabber.grab(grabber.duration() - 0.1);
    EXPECT_LT(meanDifference(grabber.grab(1.52), middle), 0.5);

    const QImage last = grabber.grab(grabber.duration() - 0.04);
    for (double past : {grabber.duration(), grabber.duration() + 5.0, 1e9}) {
        const QImage end = grabber.grab(past);
        ASSERT_FALSE(end.isNull()) << past;
        EXPECT_LT(meanDifference(end, last), 0.5) << past;
    }
    EXPECT_EQ(grabber.grab(1.0, QSize(121, 91)).size(), QSize(121, 91));
    EXPECT_FALSE(grabber.grab(-3.0).isNull());
}

INSTANTIATE_TEST_SUITE_P(Clips, GrabClip,
                         testing::Values(TestMedia::Mp4_4x3, TestMedia::AviMpeg4,
                                         TestMedia::AviMjpeg, TestMedia::HdBt709,
                                         TestMedia::Japanese));

TEST(FrameGrabber, RefusesWhatIsNoMovie) {
    FrameGrabber grabber;
    for (const QString& name : {TestMedia::Missing, TestMedia::Folder, TestMedia::EmptyFile,
                                TestMedia::TextFile, TestMedia::StillJpeg, TestMedia::AudioOnly}) {
        EXPECT_FALSE(grabber.open(TestMedia::path(name))) << name.toStdString();
        EXPECT_FALSE(grabber.isOpen());
        EXPECT_TRUE(grabber.grab(0.5).isNull());
    }
}

TEST(FrameGrabber, FullRangeMjpegLooksLikeTheSameFrameInH264) {
    // Both clips hold the same test pattern at 320x180; read with the wrong range, the MJPEG
    // one would come out with lighter blacks and darker whites.
    FrameGrabber mjpeg, h264;
    ASSERT_TRUE(mjpeg.open(TestMedia::path(TestMedia::AviMjpeg)));
    ASSERT_TRUE(h264.open(TestMedia::path(TestMedia::Mp4_16x9)));
    for (double t : {0.0, 1.0, 1.6})
        EXPECT_LT(meanDifference(mjpeg.grab(t), h264.grab(t)), 4.0) << t;
}

TEST(FrameGrabber, OneGrabberPerWorkerInParallel) {
    QList<double> times;
    for (int i = 0; i < 24; ++i)
        times << 0.1 * i;
    FrameGrabber reference;
    ASSERT_TRUE(reference.open(TestMedia::path(TestMedia::Mp4_4x3)));
    const QList<QImage> pictures = QtConcurrent::blockingMapped<QList<QImage>>(times, [](double t) {
        FrameGrabber grabber;
        return grabber.open(TestMedia::path(TestMedia::Mp4_4x3)) ? grabber.grab(t, {80, 60})
                                                                 : QImage();
    });
    ASSERT_EQ(pictures.size(), times.size());
    for (qsizetype i = 0; i < times.size(); ++i)
        EXPECT_LT(meanDifference(pictures[i], reference.grab(times[i], {80, 60})), 0.5) << i;
}

TEST(FrameGrabber, SoftwareRendererShowsTheColoursOfTheFile) {
    // mpv's software renderer and the grabber agree on a frame of an SD clip: the same colours
    // on average (a wrong range or matrix moves them), nearly the same pixels (scalers differ
    // at edges), and nothing drawn over it by the player itself.
    ShownPlayer shown;
    auto& player = shown.player;
    auto& widget = shown.widget;
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->openState() == MediaPlayer::Open; }, 10000));
    player->setCurrentPosition(1.0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(player->mpvProperty("time-pos").toDouble() - 1.0) < 1e-3; }, 5000));
    QTest::qWait(300);
    FrameGrabber grabber;
    ASSERT_TRUE(grabber.open(TestMedia::path(TestMedia::Mp4_4x3)));
    const QImage rendered = widget.grabFrame();
    const QImage grabbed = grabber.grab(1.0);
    const MeanColour a = meanColour(rendered);
    const MeanColour b = meanColour(grabbed);
    EXPECT_NEAR(a.red, b.red, 4.0);
    EXPECT_NEAR(a.green, b.green, 4.0);
    EXPECT_NEAR(a.blue, b.blue, 4.0);
    EXPECT_LT(meanDifference(rendered, grabbed), 10.0);
    // Where a player message would appear, the file's own picture shows.
    const QRect corner(100, 0, 120, 40);
    EXPECT_LT(meanDifference(rendered.copy(corner), grabbed.copy(corner)), 10.0);
}

} // namespace
