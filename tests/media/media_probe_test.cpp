#include "MediaProbe.h"
#include "TestMedia.h"
#include "TestSupport.h"

#include <QFile>
#include <QFutureWatcher>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace {

class ProbeMovies : public testing::TestWithParam<TestMedia::Clip> {};

TEST_P(ProbeMovies, ReportsLengthAndNativeSize) {
    const TestMedia::Clip& c = GetParam();
    const MediaInfo info = MediaProbe::probe(TestMedia::path(c.name));
    EXPECT_EQ(info.verdict, MediaInfo::Verdict::Movie) << c.name.toStdString();
    EXPECT_TRUE(info.isPlayableMovie());
    EXPECT_TRUE(MediaProbe::isPlayableMovie(TestMedia::path(c.name)));
    EXPECT_NEAR(info.duration, c.duration, 0.05);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_NEAR(info.frameRate, 25.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Clips, ProbeMovies, testing::ValuesIn(TestMedia::movies()));

struct RefusalCase {
    QString name;
    MediaInfo::Verdict verdict;
};

class ProbeRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(ProbeRefusals, IsNoMovie) {
    const RefusalCase& c = GetParam();
    const MediaInfo info = MediaProbe::probe(TestMedia::path(c.name));
    EXPECT_EQ(info.verdict, c.verdict) << c.name.toStdString();
    EXPECT_FALSE(info.isPlayableMovie());
    EXPECT_FALSE(MediaProbe::isPlayableMovie(TestMedia::path(c.name)));
}

INSTANTIATE_TEST_SUITE_P(
    NotMovies, ProbeRefusals,
    testing::Values(RefusalCase{TestMedia::Missing, MediaInfo::Verdict::Missing},
                    RefusalCase{TestMedia::Folder, MediaInfo::Verdict::Folder},
                    RefusalCase{TestMedia::EmptyFile, MediaInfo::Verdict::Unreadable},
                    RefusalCase{TestMedia::TextFile, MediaInfo::Verdict::Unreadable},
                    RefusalCase{TestMedia::TextAsMovie, MediaInfo::Verdict::Unreadable},
                    RefusalCase{TestMedia::StillJpeg, MediaInfo::Verdict::Still},
                    RefusalCase{TestMedia::StillPng, MediaInfo::Verdict::Still},
                    RefusalCase{TestMedia::AudioOnly, MediaInfo::Verdict::NoVideo}));

TEST(MediaProbe, PictureUnderAMovieNameIsStillRefused) {
    TestSupport::TempFolder temp;
    const QString disguised = temp.file(QStringLiteral("picture.avi"));
    ASSERT_TRUE(QFile::copy(TestMedia::path(TestMedia::StillPng), disguised));
    EXPECT_EQ(MediaProbe::probe(disguised).verdict, MediaInfo::Verdict::Still);
}

TEST(MediaProbe, TruncatedMovieDoesNotCrash) {
    TestSupport::TempFolder temp;
    const QString cut = temp.file(QStringLiteral("cut.mp4"));
    const QByteArray whole = TestSupport::readBytes(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(TestSupport::writeBytes(cut, whole.left(whole.size() / 3)));
    // The index sits at the end of this file: without it there is no movie.
    EXPECT_FALSE(MediaProbe::probe(cut).isPlayableMovie());
}

TEST(MediaProbe, ReadsTagsOfMp4AndAvi) {
    const MediaInfo mp4 = MediaProbe::probe(TestMedia::path(TestMedia::Mp4_4x3));
    EXPECT_EQ(mp4.title, TestMedia::Mp4Title);
    EXPECT_EQ(mp4.author, TestMedia::Mp4Author);
    EXPECT_EQ(mp4.copyright, TestMedia::Mp4Copyright);
    EXPECT_EQ(mp4.description, TestMedia::Mp4Comment);
    const MediaInfo avi = MediaProbe::probe(TestMedia::path(TestMedia::AviMpeg4));
    EXPECT_EQ(avi.title, TestMedia::AviTitle);
    EXPECT_EQ(avi.author, TestMedia::AviAuthor);
    EXPECT_EQ(avi.copyright, TestMedia::AviCopyright);
    EXPECT_EQ(avi.description, TestMedia::AviComment);
}

QStringList mixedList() {
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        for (const QString& name : {TestMedia::Mp4_4x3, TestMedia::AviMjpeg, TestMedia::StillJpeg,
                                    TestMedia::Folder, TestMedia::Japanese})
            paths << TestMedia::path(name);
    }
    return paths;
}

TEST(MediaProbe, ProbeAllKeepsOrderAndReportsEveryStep) {
    const QStringList paths = mixedList();
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::set<int> seen;
    const QList<MediaInfo> results = MediaProbe::probeAll(paths, [&](int done, int total) {
        ++calls;
        EXPECT_EQ(total, paths.size());
        const std::lock_guard lock(mutex);
        seen.insert(done);
    });
    ASSERT_EQ(results.size(), paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(results[i].path, paths[i]);
        EXPECT_EQ(results[i], MediaProbe::probe(paths[i])) << paths[i].toStdString();
    }
    EXPECT_EQ(calls.load(), paths.size());
    EXPECT_EQ(seen.size(), size_t(paths.size()));
    EXPECT_EQ(*seen.rbegin(), paths.size());
}

TEST(MediaProbe, ProbeAsyncDeliversResultsToTheGuiThread) {
    const QStringList paths = mixedList();
    QFutureWatcher<MediaInfo> watcher;
    QSignalSpy ready(&watcher, &QFutureWatcherBase::resultReadyAt);
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    watcher.setFuture(MediaProbe::probeAsync(paths));
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(ready.size(), paths.size());
    const QList<MediaInfo> results = watcher.future().results();
    ASSERT_EQ(results.size(), paths.size());
    int movies = 0;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(results[i].path, paths[i]);
        movies += results[i].isPlayableMovie() ? 1 : 0;
    }
    EXPECT_EQ(movies, 15);
}

} // namespace
