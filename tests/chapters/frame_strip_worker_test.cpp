#include "FrameGrabber.h"
#include "FrameStrip.h"
#include "Picture.h"
#include "SceneDetect.h"
#include "TestMedia.h"
#include "TestSupport.h"
#include "ThumbnailWorker.h"
#include "frame_strip_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using FrameStripSupport::meanDifference;
using FrameStripSupport::Scenes;

struct Received {
    quint64 generation;
    int index;
    QImage picture;
    bool exact;
};

// Collects what a worker delivers, as the panel receives it: on the GUI thread.
struct Collector {
    ThumbnailWorker& worker;
    QList<Received> thumbnails;
    QList<std::pair<quint64, bool>> finished;
    explicit Collector(ThumbnailWorker& w) : worker(w) {
        QObject::connect(&worker, &ThumbnailWorker::thumbnailReady, &worker,
                         [this](quint64 g, int i, const QImage& p, bool e) {
                             thumbnails.push_back({g, i, p, e});
                         });
        QObject::connect(&worker, &ThumbnailWorker::pageFinished, &worker,
                         [this](quint64 g, bool c) {
                             finished.push_back({g, c});
                         });
    }
    bool waitFor(quint64 generation, int ms = 20000) {
        return QTest::qWaitFor(
            [&] {
                return std::any_of(finished.begin(), finished.end(),
                                   [&](const auto& f) { return f.first == generation; });
            },
            ms);
    }
    bool complete(quint64 generation) const {
        for (const auto& f : finished)
            if (f.first == generation)
                return f.second;
        return false;
    }
    QImage exact(quint64 generation, int index) const {
        for (const Received& r : thumbnails)
            if (r.generation == generation && r.index == index && r.exact)
                return r.picture;
        return {};
    }
};

TEST(ThumbnailWorker, AMinutesPageGetsStandInsThenExactFramesAndItsFiles) {
    QTemporaryDir dir;
    ThumbnailWorker worker(4);
    Collector got(worker);
    worker.setMovie(TestMedia::path(Scenes));
    ThumbnailWorker::Page page;
    page.times = {0, 60, 120, 180};
    for (int t = 0; t < 4; ++t)
        page.files << dir.filePath(QStringLiteral("%1tempH.bmp").arg(t));
    const quint64 generation = worker.requestPage(page);
    ASSERT_TRUE(got.waitFor(generation));
    EXPECT_TRUE(got.complete(generation));

    FrameGrabber reference;
    ASSERT_TRUE(reference.open(TestMedia::path(Scenes)));
    const QSize size = ThumbnailWorker::thumbnailSize({160, 120});
    EXPECT_EQ(size, QSize(121, 91));
    for (int i = 0; i < 4; ++i) {
        const QImage exact = got.exact(generation, i);
        ASSERT_EQ(exact.size(), size) << i;
        EXPECT_LT(meanDifference(exact, reference.grab(page.times[i], size)), 1.0) << i;
        const QImage kept = Picture::load(page.files[i]);
        EXPECT_EQ(kept.size(), size) << "a BMP in the work folder";
        EXPECT_LT(meanDifference(kept, exact), 1.0) << i;
    }
    // Stand-ins came, each the keyframe before its time: minute 1 lies 4 s after a keyframe, so
    // its stand-in is another frame. (Which comes first is up to the workers; the strip never
    // lets a stand-in replace an exact frame.)
    const auto standIn = std::find_if(got.thumbnails.begin(), got.thumbnails.end(),
                                      [](const Received& r) { return !r.exact; });
    ASSERT_NE(standIn, got.thumbnails.end());
    const auto minute1 = std::find_if(got.thumbnails.begin(), got.thumbnails.end(),
                                      [](const Received& r) { return r.index == 1 && !r.exact; });
    if (minute1 != got.thumbnails.end()) {
        EXPECT_GT(meanDifference(minute1->picture, got.exact(generation, 1)), 1.0);
    }
}

TEST(ThumbnailWorker, AtOrPastTheEndTheLastFrame) {
    for (bool forward : {false, true}) {
        ThumbnailWorker worker(2);
        Collector got(worker);
        worker.setMovie(TestMedia::path(Scenes));
        ThumbnailWorker::Page page;
        page.times = {199.95, 200, 201, 1e7};
        page.forward = forward;
        const quint64 generation = worker.requestPage(page);
        ASSERT_TRUE(got.waitFor(generation));
        EXPECT_TRUE(got.complete(generation));
        FrameGrabber reference;
        ASSERT_TRUE(reference.open(TestMedia::path(Scenes)));
        const QImage last = reference.grab(199.9, {121, 91});
        for (int i = 0; i < page.times.size(); ++i) {
            const QImage picture = got.exact(generation, i);
            ASSERT_FALSE(picture.isNull()) << forward << " " << i;
            EXPECT_LT(meanDifference(picture, last), 1.0) << forward << " " << i;
        }
    }
}

TEST(ThumbnailWorker, ASecondsPageIsOneForwardDecodeOfExactFrames) {
    ThumbnailWorker worker;
    Collector got(worker);
    worker.setMovie(TestMedia::path(Scenes));
    ThumbnailWorker::Page page;
    for (int s = 0; s < 16; ++s)
        page.times << 60.0 + s;
    page.forward = true;
    const quint64 generation = worker.requestPage(page);
    ASSERT_TRUE(got.waitFor(generation));
    EXPECT_TRUE(got.complete(generation));
    FrameGrabber reference;
    ASSERT_TRUE(reference.open(TestMedia::path(Scenes)));
    for (int i = 0; i < 16; ++i)
        EXPECT_LT(
            meanDifference(got.exact(generation, i), reference.grab(page.times[i], {121, 91})), 1.0)
            << i;
}

TEST(ThumbnailWorker, ANewPageCancelsTheOldOne) {
    ThumbnailWorker worker(2);
    Collector got(worker);
    worker.setMovie(TestMedia::path(Scenes));
    ThumbnailWorker::Page old;
    for (int s = 0; s < 16; ++s)
        old.times << 3.0 * s;
    const quint64 first = worker.requestPage(old);
    ThumbnailWorker::Page page;
    page.times = {100.0};
    const quint64 second = worker.requestPage(page);
    EXPECT_GT(second, first);
    EXPECT_EQ(worker.generation(), second);
    ASSERT_TRUE(got.waitFor(second));
    EXPECT_FALSE(got.complete(first)) << "the old page never counts as made";
    worker.cancel();
    EXPECT_NE(worker.generation(), second);
}

TEST(ThumbnailWorker, WhatCannotBeDecodedGivesNothing) {
    for (const QString& name : {TestMedia::Missing, TestMedia::TextFile, TestMedia::EmptyFile}) {
        ThumbnailWorker worker(2);
        Collector got(worker);
        QSignalSpy opened(&worker, &ThumbnailWorker::movieOpened);
        worker.setMovie(TestMedia::path(name));
        ThumbnailWorker::Page page;
        page.times = {0, 60};
        const quint64 generation = worker.requestPage(page);
        ASSERT_TRUE(got.waitFor(generation)) << name.toStdString();
        EXPECT_FALSE(got.complete(generation));
        EXPECT_TRUE(got.thumbnails.isEmpty());
        ASSERT_TRUE(!opened.isEmpty() || opened.wait(5000));
        EXPECT_TRUE(opened.first().at(1).toSize().isEmpty());
    }
}

TEST(SceneDetector, FindsTheSceneChangesOfAMovie) {
    QList<SceneDetector::Score> scores;
    ASSERT_TRUE(SceneDetector::scan(TestMedia::path(Scenes), scores));
    const QList<double> found = SceneDetector::strongest(scores);
    ASSERT_EQ(found.size(), 2) << "two changes a minute and more apart";
    EXPECT_NEAR(found[0], 70.0, 0.3);
    EXPECT_NEAR(found[1], 140.0, 0.3);

    SceneDetector detector;
    QSignalSpy done(&detector, &SceneDetector::finished);
    QSignalSpy progress(&detector, &SceneDetector::progress);
    detector.start(TestMedia::path(Scenes), 200);
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(done.first().at(0).value<QList<double>>(), found);
    EXPECT_TRUE(done.first().at(1).toBool());
    EXPECT_FALSE(progress.isEmpty());
    EXPECT_FALSE(detector.running());

    QList<SceneDetector::Score> none;
    EXPECT_FALSE(SceneDetector::scan(TestMedia::path(TestMedia::TextFile), none));
}

TEST(SceneDetector, ChangesAreSpacedByTheMoviesLength) {
    EXPECT_EQ(SceneDetector::spacing(40), 5.0);
    EXPECT_EQ(SceneDetector::spacing(200), 10.0);
    EXPECT_EQ(SceneDetector::spacing(1200), 60.0);
    EXPECT_EQ(SceneDetector::spacing(0), 5.0);
    SceneDetector detector;
    QSignalSpy done(&detector, &SceneDetector::finished);
    detector.start(TestMedia::path(QStringLiteral("cuts40.mp4")), 40);
    ASSERT_TRUE(done.wait(20000));
    const auto found = done.first().at(0).value<QList<double>>();
    ASSERT_EQ(found.size(), 3) << "cuts at 10, 20 and 30 s of a 40-second clip";
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(found[i], 10.0 * (i + 1), 0.3);
}

TEST(SceneDetector, StrongestChangesAreAMinuteApart) {
    const QList<SceneDetector::Score> scores = {
        {30, 0.9}, {70, 0.5}, {100, 0.8}, {125, 0.6}, {170, 0.7}, {200, 0.05}, {300, 0.2},
    };
    EXPECT_EQ(SceneDetector::strongest(scores), (QList<double>{100, 170, 300}))
        << "30 lies within a minute of the start, 70 and 125 within a minute of 100, 200 is weak";
    EXPECT_EQ(SceneDetector::strongest(scores, 1), (QList<double>{100}));
    EXPECT_EQ(SceneDetector::strongest(scores, 16, 10, 0.1),
              (QList<double>{30, 70, 100, 125, 170, 300}));
}

} // namespace
