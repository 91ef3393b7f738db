// The chapter state: choosing movies, saving pictures, the automatic setting and the pictures.
#include "ChapterFixture.h"
#include "FrameGrabber.h"
#include "PartFile.h"
#include "PartPicture.h"
#include "Picture.h"
#include "TestMedia.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString pending(const ChapterProject& p, int target) {
    return p.temp() + QStringLiteral("tempPart%1.jpg").arg(target);
}

TEST(ChapterEditor, PendingPicturesAreNamedAndCleanedUpWhenMoviesChange) {
    ChapterProject p;
    ChapterEditor editor;
    p.attach(editor);
    editor.setMovies({{}, {}, {}, {}});
    TestSupport::ScriptedMessages messages;
    const QString picture = TestMedia::path(TestMedia::StillJpeg);

    editor.chooseMovie(3);
    editor.setTime(2, QStringLiteral("30"));
    editor.setPicture(2, {});
    ASSERT_TRUE(TestSupport::writeBytes(pending(p, 2), TestSupport::readBytes(picture)));
    // No time and no name: named after the part all the same.
    editor.setTime(4, {});
    editor.setPicture(4, {});
    ASSERT_TRUE(TestSupport::writeBytes(pending(p, 4), TestSupport::readBytes(picture)));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(editor.picture(2), QStringLiteral("part3-2.jpg"));
    EXPECT_EQ(editor.picture(4), QStringLiteral("part3-4.jpg"));
    EXPECT_TRUE(QFile::exists(p.data() + QStringLiteral("part3-2.jpg")));
    EXPECT_TRUE(QFile::exists(p.data() + QStringLiteral("part3-4.jpg")));
    EXPECT_FALSE(QFile::exists(pending(p, 2)));
    EXPECT_EQ(PartFile::readFile(p.data() + QStringLiteral("data3.dat"))[1].picture,
              QStringLiteral("part3-2.jpg"));

    // Movie 4 has no part file: the fields stay, but names given for movie 3 are cleared and
    // the pending pictures are discarded.
    editor.setPicture(1, QStringLiteral("part4-1.jpg"));
    editor.setPicture(3, QStringLiteral("mine.jpg"));
    ASSERT_TRUE(TestSupport::writeBytes(pending(p, 0), "x"));
    ASSERT_TRUE(TestSupport::writeBytes(pending(p, 5), "x"));
    editor.chooseMovie(4);
    EXPECT_EQ(editor.picture(1), QStringLiteral("part4-1.jpg"));
    EXPECT_EQ(editor.picture(2), QString());
    EXPECT_EQ(editor.picture(3), QStringLiteral("mine.jpg"));
    EXPECT_EQ(editor.picture(4), QString());
    EXPECT_EQ(editor.time(2), QStringLiteral("30"));
    EXPECT_FALSE(QFile::exists(pending(p, 0)));
    EXPECT_FALSE(QFile::exists(pending(p, 5)));

    // Back to movie 3: its file brings its names back.
    editor.chooseMovie(3);
    EXPECT_EQ(editor.picture(2), QStringLiteral("part3-2.jpg"));
    EXPECT_EQ(editor.picturePath(2), p.data() + QStringLiteral("part3-2.jpg"));
}

// A movie without a part file keeps the fields of the one before: they are marked until
// edited, and a time past the movie's end is refused at save, naming the part.
TEST(ChapterEditor, PartsOfAnotherMovieAreMarkedAndLateTimesRefused) {
    ChapterProject p;
    const QString longMovie = p.tmp.file(QStringLiteral("long.mp4"));
    ASSERT_TRUE(makeMovie(longMovie, 100));
    ChapterEditor editor;
    p.attach(editor);
    editor.setMovies({{QStringLiteral("Long"), {}, {}, longMovie},
                      {QStringLiteral("Short"), {}, {}, TestMedia::path(TestMedia::Mp4_4x3)}});
    QSignalSpy probed(&editor, &ChapterEditor::movieProbed);
    auto choose = [&](int movie) {
        probed.clear();
        editor.chooseMovie(movie);
        ASSERT_TRUE(!probed.isEmpty() || probed.wait(10000));
    };
    TestSupport::ScriptedMessages messages;
    choose(1);
    editor.setTitle(1, QStringLiteral("OP"));
    editor.setTime(1, QStringLiteral("10"));
    editor.setTime(2, QStringLiteral("90"));
    ASSERT_TRUE(editor.save());
    for (int k = 1; k <= 5; ++k)
        EXPECT_FALSE(editor.carriedOver(k)) << k;

    choose(2);
    EXPECT_TRUE(editor.carriedOver(1));
    EXPECT_TRUE(editor.carriedOver(2));
    EXPECT_FALSE(editor.carriedOver(3)) << "an empty part carries nothing";
    EXPECT_FALSE(editor.save());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("パート1（10 秒）")));
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("パート2（90 秒）")));
    EXPECT_FALSE(QFile::exists(p.data() + QStringLiteral("data2.dat")));

    // An edit makes a part this movie's own; times within the movie are saved.
    editor.setTime(1, QStringLiteral("1"));
    EXPECT_FALSE(editor.carriedOver(1));
    EXPECT_TRUE(editor.carriedOver(2));
    editor.setTime(2, QStringLiteral("3"));
    EXPECT_TRUE(editor.save()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(PartFile::readFile(p.data() + QStringLiteral("data2.dat"))[1].time, 3.0f);
    // A movie with its own part file carries nothing.
    choose(1);
    EXPECT_FALSE(editor.carriedOver(1));
    EXPECT_EQ(editor.time(2), QStringLiteral("90"));
}

// A picture chosen by hand, from a file or from a frame of the strip, is not overwritten by the
// automatic setting: its row's enable box goes off.
TEST(ChapterEditor, PicturesPickedByHandAreLeftToTheUser) {
    ChapterProject p;
    ChapterEditor editor;
    p.attach(editor);
    editor.setMovies({{QStringLiteral("A"), {}, {}, TestMedia::path(TestMedia::Mp4_4x3)}});
    editor.chooseMovie(1);
    for (int k = 1; k <= 5; ++k)
        editor.setTime(k, QStringLiteral("1"));
    QSignalSpy switched(&editor, &ChapterEditor::autoEnabledChanged);
    ASSERT_TRUE(editor.chooseFile(2, TestMedia::path(TestMedia::StillJpeg)));
    QSignalSpy finished(&editor, &ChapterEditor::captureFinished);
    ASSERT_TRUE(editor.pickFrame(ChapterEditor::MainTarget, 1.0));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(editor.autoEnabled(2));
    EXPECT_FALSE(editor.autoEnabled(ChapterEditor::MainTarget));
    EXPECT_EQ(switched.size(), 2);
    QList<int> planned;
    for (const CaptureRequest& r : editor.autoSetPlan())
        planned << r.target;
    EXPECT_EQ(planned, (QList<int>{1, 3, 4, 5}));
}

TEST(ChapterEditor, PictureNamesThatLeaveTheDataFolderAreRefused) {
    ChapterProject p;
    ChapterEditor editor;
    p.attach(editor);
    editor.setMovies({{}});
    editor.chooseMovie(1);
    for (const QString& name :
         {QStringLiteral("..\\x.jpg"), QStringLiteral("sub/x.jpg"), QStringLiteral("C:x.jpg")}) {
        TestSupport::ScriptedMessages messages;
        editor.setPicture(2, name);
        EXPECT_FALSE(editor.save()) << name.toStdString();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.texts()[0].contains(name));
        EXPECT_FALSE(QFile::exists(p.data() + QStringLiteral("data1.dat")));
    }
}

TEST(ChapterEditor, SaveFailureIsToldInJapanese) {
    ChapterProject p;
    ChapterEditor editor;
    p.attach(editor);
    editor.setMovies({{}});
    editor.chooseMovie(1);
    ASSERT_TRUE(QDir(p.data()).removeRecursively());
    TestSupport::ScriptedMessages messages;
    EXPECT_FALSE(editor.save());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("保存"));
    EXPECT_TRUE(
        messages.texts()[0].startsWith(QStringLiteral("保存できなかったファイルがあります。")));
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("data1.dat")));
}

TEST(ChapterEditor, TimeFieldsReadAsLeadingNumbers) {
    const QList<QPair<QString, double>> cases = {
        {QStringLiteral("12.5"), 12.5}, {QStringLiteral("90s"), 90.0}, {QStringLiteral("abc"), 0},
        {QStringLiteral(""), 0},        {QStringLiteral("-3"), -3},    {QStringLiteral(" 7"), 7},
        {QStringLiteral("1.2.3"), 1.2}, {QStringLiteral("."), 0}};
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(ChapterEditor::parseTime(text), value) << text.toStdString();
}

// Mode 1 draws a whole second between a part's start and the next part's start (or the end).
TEST(ChapterEditor, AutomaticSettingRanges) {
    ChapterProject p;
    const QString movie = p.tmp.file(QStringLiteral("long.mp4"));
    ASSERT_TRUE(makeMovie(movie, 100));
    ChapterEditor editor;
    p.attach(editor);
    editor.setMovies({{QStringLiteral("Long"), QStringLiteral("100"), {}, movie}});
    // The movie is read off the GUI thread; its length comes with movieProbed.
    QSignalSpy probed(&editor, &ChapterEditor::movieProbed);
    editor.chooseMovie(1);
    EXPECT_TRUE(editor.isProbing());
    ASSERT_TRUE(probed.wait(10000));
    ASSERT_EQ(editor.duration(), 100);
    const QString times[5] = {QStringLiteral("10"), QStringLiteral("70"), QString(),
                              QStringLiteral("60"), QStringLiteral("40")};
    for (int k = 1; k <= 5; ++k)
        editor.setTime(k, times[k - 1]);

    struct Case {
        int mode;
        double r;
        QList<CaptureRequest> plan;
    };
    const QList<Case> cases = {
        // Part 1 in [10, 70), part 2 in [70, 100) (part 3 empty), part 4 in [60, 100) (part 5
        // is earlier), part 5 in [40, 100); main in [0, 100].
        {1, 0.0, {{1, 10}, {2, 70}, {4, 60}, {5, 40}, {0, 0}}},
        {1, 0.9999, {{1, 69}, {2, 99}, {4, 99}, {5, 99}, {0, 100}}},
        {1, 0.5, {{1, 40}, {2, 85}, {4, 80}, {5, 70}, {0, 50}}},
        // Mode 0: the times as typed.
        {0, 0.25, {{1, 10}, {2, 70}, {4, 60}, {5, 40}, {0, 25}}},
    };
    for (const Case& c : cases) {
        editor.setCaptureMode(c.mode);
        editor.setRandomSource([r = c.r] { return r; });
        EXPECT_EQ(editor.autoSetPlan(), c.plan) << "mode " << c.mode << " r " << c.r;
    }
    editor.setTime(1, QStringLiteral("12.5"));
    editor.setCaptureMode(0);
    EXPECT_EQ(editor.autoSetPlan().first(), (CaptureRequest{1, 12.5}));

    // Boxes off: nothing to make.
    for (int t = 0; t <= 5; ++t)
        editor.setAutoEnabled(t, false);
    EXPECT_TRUE(editor.autoSetPlan().isEmpty());
    EXPECT_FALSE(editor.autoSet());
}

TEST(PartPicture, FrameHeightAndOffset) {
    struct Case {
        int w, h;
        PartPicture::Geometry g;
    };
    for (const Case& c :
         {Case{320, 240, {91, 0}}, Case{320, 180, {68, 12}}, Case{1280, 720, {68, 12}},
          Case{240, 320, {91, 0}}, Case{100, 100, {91, 0}}, Case{0, 0, {91, 0}}})
        EXPECT_EQ(PartPicture::geometry(c.w, c.h), c.g) << c.w << "x" << c.h;
}

// The rows of the band colour in a written picture.
QList<int> bandRows(const QImage& picture) {
    QList<int> rows;
    for (int y = 0; y < picture.height(); ++y) {
        bool band = true;
        for (int x = 0; x < picture.width() && band; ++x) {
            const QColor c = picture.pixelColor(x, y);
            band = c.red() < 24 && c.green() < 24 && c.blue() < 24;
        }
        if (band)
            rows << y;
    }
    return rows;
}

TEST(PartPicture, LetterboxedJpegOfTheAskedFrame) {
    struct Case {
        QString clip;
        int firstPictureRow, lastPictureRow;
    };
    for (const Case& c : {Case{TestMedia::Mp4_4x3, 0, 90}, Case{TestMedia::Mp4_16x9, 12, 79}}) {
        FrameGrabber grabber;
        ASSERT_TRUE(grabber.open(TestMedia::path(c.clip)));
        const QImage made = PartPicture::make(grabber, 1.0);
        ASSERT_EQ(made.size(), QSize(121, 91));
        QList<int> band;
        for (int y = 0; y < 91; ++y)
            if (y < c.firstPictureRow || y > c.lastPictureRow)
                band << y;
        EXPECT_EQ(bandRows(made), band) << c.clip.toStdString();
        for (int y : band)
            EXPECT_EQ(made.pixelColor(60, y), PartPicture::BandColour) << y;

        // In the JPEG the rows next to the picture take a little of its colour; the others
        // stay the band's.
        const QByteArray jpeg = PartPicture::toJpeg(made);
        QImage picture;
        ASSERT_TRUE(picture.loadFromData(jpeg, "JPEG"));
        EXPECT_EQ(picture.size(), QSize(121, 91));
        const QList<int> rows = bandRows(picture);
        for (int y = 0; y < 91; ++y) {
            const bool inPicture = y >= c.firstPictureRow && y <= c.lastPictureRow;
            const bool nextToPicture = y == c.firstPictureRow - 1 || y == c.lastPictureRow + 1;
            if (!nextToPicture) {
                EXPECT_EQ(rows.contains(y), !inPicture) << c.clip.toStdString() << " row " << y;
            }
        }
    }
}

TEST(ChapterEditor, AutomaticSettingWritesPendingPicturesOffTheGuiThread) {
    ChapterProject p;
    ChapterEditor editor;
    p.attach(editor);
    editor.setMovies(
        {{QStringLiteral("Wide"), QStringLiteral("3"), {}, TestMedia::path(TestMedia::Mp4_16x9)}});
    editor.chooseMovie(1);
    editor.setTime(1, QStringLiteral("1"));
    for (int k = 2; k <= 5; ++k)
        editor.setTime(k, {});
    QSignalSpy finished(&editor, &ChapterEditor::captureFinished);
    QSignalSpy pictures(&editor, &ChapterEditor::pictureChanged);
    ASSERT_TRUE(editor.autoSet());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(pictures.size(), 2);
    for (int target : {0, 1}) {
        const QImage picture = Picture::load(pending(p, target));
        EXPECT_EQ(picture.size(), QSize(121, 91)) << target;
        EXPECT_EQ(editor.picturePath(target), pending(p, target));
    }
    // Nothing was written into the data folder before saving.
    EXPECT_TRUE(QDir(p.data()).isEmpty());
    TestSupport::ScriptedMessages messages;
    ASSERT_TRUE(editor.save());
    EXPECT_TRUE(QFile::exists(p.data() + QStringLiteral("Trip1.jpg")));
    EXPECT_TRUE(QFile::exists(p.data() + QStringLiteral("part1-1.jpg")));

    // A movie chosen while pictures are made drops them.
    ASSERT_TRUE(editor.autoSet());
    editor.chooseMovie(1);
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(pending(p, 0)));
    EXPECT_FALSE(QFile::exists(pending(p, 1)));
}

} // namespace
