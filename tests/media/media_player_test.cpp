#include "MediaPlayer.h"
#include "ShownPlayer.h"
#include "TestMedia.h"
#include "TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr int OpenTimeoutMs = 10000;

std::unique_ptr<MediaPlayer> nullPlayer(bool autoStart = false) {
    MediaPlayer::Options options;
    options.nullVideo = true;
    options.nullAudio = true;
    options.autoStart = autoStart;
    return std::make_unique<MediaPlayer>(options);
}

bool waitOpen(MediaPlayer& player) {
    return QTest::qWaitFor([&] { return player.openState() == MediaPlayer::Open; }, OpenTimeoutMs);
}

// The position mpv itself reports, once a seek has landed.
double mpvPosition(const MediaPlayer& player) {
    return player.mpvProperty("time-pos").toDouble();
}

QList<int> openStates(const QSignalSpy& spy) {
    QList<int> states;
    for (const QList<QVariant>& args : spy)
        states << args.at(0).toInt();
    return states;
}

class PlayerOpens : public testing::TestWithParam<TestMedia::Clip> {};

TEST_P(PlayerOpens, ReportsLengthSizeAndOpenStages) {
    const TestMedia::Clip& c = GetParam();
    auto player = nullPlayer();
    ASSERT_TRUE(player->isValid());
    QSignalSpy states(player.get(), &MediaPlayer::openStateChanged);
    QSignalSpy streams(player.get(), &MediaPlayer::newStream);
    QSignalSpy errors(player.get(), &MediaPlayer::error);

    const QString path = TestMedia::path(c.name);
    player->setFileName(path);
    EXPECT_EQ(player->fileName(), path);
    // Length and size are known as soon as the file is located (probed in the background
    // unless it was probed before).
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->openState() != MediaPlayer::Locating; },
                                OpenTimeoutMs));
    EXPECT_NEAR(player->duration(), c.duration, 0.05);
    EXPECT_EQ(player->imageSourceWidth(), c.width);
    EXPECT_EQ(player->imageSourceHeight(), c.height);

    ASSERT_TRUE(waitOpen(*player));
    EXPECT_EQ(openStates(states),
              (QList<int>{MediaPlayer::Locating, MediaPlayer::Opening, MediaPlayer::Open}));
    EXPECT_EQ(streams.size(), 1);
    EXPECT_TRUE(errors.isEmpty());
    // Not started by itself unless asked.
    EXPECT_EQ(player->playState(), MediaPlayer::Stopped);
    EXPECT_DOUBLE_EQ(player->currentPosition(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Clips, PlayerOpens, testing::ValuesIn(TestMedia::movies()));

class PlayerRefuses : public testing::TestWithParam<QString> {};

TEST_P(PlayerRefuses, LeavesNoFileAndSaysSo) {
    auto player = nullPlayer(true);
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(waitOpen(*player));

    QSignalSpy states(player.get(), &MediaPlayer::openStateChanged);
    QSignalSpy streams(player.get(), &MediaPlayer::newStream);
    QSignalSpy errors(player.get(), &MediaPlayer::error);
    const QString path = TestMedia::path(GetParam());
    player->setFileName(path);

    EXPECT_EQ(player->fileName(), path);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return player->openState() == MediaPlayer::Closed; }, OpenTimeoutMs));
    EXPECT_EQ(openStates(states),
              (QList<int>{MediaPlayer::Closed, MediaPlayer::Locating, MediaPlayer::Closed}));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_DOUBLE_EQ(player->duration(), 0.0);
    EXPECT_DOUBLE_EQ(player->currentPosition(), 0.0);
    EXPECT_EQ(player->imageSourceWidth(), 0);
    EXPECT_EQ(player->imageSourceHeight(), 0);
    EXPECT_EQ(player->playState(), MediaPlayer::Stopped);
    // The members stay harmless on no file.
    player->play();
    player->setCurrentPosition(1.0);
    player->pause();
    QTest::qWait(300);
    EXPECT_EQ(player->openState(), MediaPlayer::Closed);
    EXPECT_TRUE(streams.isEmpty());
    EXPECT_TRUE(player->mediaInfo(MediaPlayer::InfoTitle).isEmpty());
    // mpv was never given the file: it is idle.
    EXPECT_EQ(player->mpvProperty("idle-active"), QStringLiteral("yes"));
}

INSTANTIATE_TEST_SUITE_P(NotMovies, PlayerRefuses,
                         testing::Values(TestMedia::Missing, TestMedia::Folder,
                                         TestMedia::EmptyFile, TestMedia::TextFile,
                                         TestMedia::TextAsMovie, TestMedia::StillJpeg,
                                         TestMedia::StillPng, TestMedia::AudioOnly));

// A file never probed is probed off the GUI thread: setting the name returns at once, and a
// file asked for later wins over the probe of one asked for before it.
TEST(MediaPlayer, ProbesInTheBackgroundAndTheLastFileWins) {
    TestSupport::TempFolder tmp;
    const QString fresh = tmp.file(QStringLiteral("fresh.avi"));
    ASSERT_TRUE(QFile::copy(TestMedia::path(TestMedia::AviMpeg4), fresh));
    ASSERT_FALSE(MediaProbe::cached(fresh).has_value());
    auto player = nullPlayer();
    QSignalSpy streams(player.get(), &MediaPlayer::newStream);
    player->setFileName(fresh);
    EXPECT_EQ(player->openState(), MediaPlayer::Locating);
    EXPECT_DOUBLE_EQ(player->duration(), 0.0);
    player->setFileName(TestMedia::path(TestMedia::Mp4_16x9));
    ASSERT_TRUE(waitOpen(*player));
    QTest::qWait(300);
    EXPECT_EQ(player->fileName(), TestMedia::path(TestMedia::Mp4_16x9));
    EXPECT_EQ(player->imageSourceHeight(), 180);
    EXPECT_EQ(streams.size(), 1);
    // Once probed the file opens without being read again, until it changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return MediaProbe::cached(fresh).has_value(); }, 5000));
    player->setFileName(fresh);
    EXPECT_EQ(player->openState(), MediaPlayer::Opening);
    EXPECT_EQ(player->imageSourceWidth(), 320);
    ASSERT_TRUE(waitOpen(*player));
    QFile grow(fresh);
    ASSERT_TRUE(grow.open(QIODevice::Append));
    grow.write("x");
    grow.close();
    EXPECT_FALSE(MediaProbe::cached(fresh).has_value());
}

TEST(MediaPlayer, EmptyNameCloses) {
    auto player = nullPlayer();
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(waitOpen(*player));
    player->setFileName(QString());
    EXPECT_TRUE(player->fileName().isEmpty());
    EXPECT_EQ(player->openState(), MediaPlayer::Closed);
    EXPECT_DOUBLE_EQ(player->duration(), 0.0);
    EXPECT_EQ(player->imageSourceWidth(), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return player->mpvProperty("idle-active") == QStringLiteral("yes"); }, 5000));
}

// Positions are looked at with the picture drawn: mpv lands seeks differently when it has a
// video output to feed.
TEST(MediaPlayerShown, SeeksExactlyToTheFrame) {
    ShownPlayer shown;
    MediaPlayer* player = shown.player.get();
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    // Set before the file is open: applied once it is.
    player->setCurrentPosition(0.8);
    EXPECT_DOUBLE_EQ(player->currentPosition(), 0.8);
    ASSERT_TRUE(waitOpen(*player));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(mpvPosition(*player) - 0.8) < 1e-3; }, 5000));

    // 1.52 s is frame 38, far from any keyframe of this clip.
    for (double target : {1.52, 2.2, 0.4}) {
        player->setCurrentPosition(target);
        EXPECT_DOUBLE_EQ(player->currentPosition(), target);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return std::abs(mpvPosition(*player) - target) < 1e-3; }, 5000))
            << target;
        QTest::qWait(50);
        EXPECT_NEAR(player->currentPosition(), target, 1e-3);
    }
    // Beyond the end stays within the file.
    player->setCurrentPosition(99.0);
    EXPECT_DOUBLE_EQ(player->currentPosition(), player->duration());
}

// While the movie plays, the position after a seek goes on from the target with the picture,
// seek after seek, also when the target lies between keyframes.
TEST(MediaPlayerShown, PositionGoesOnAfterASeekWhilePlaying) {
    ShownPlayer shown;
    MediaPlayer& player = *shown.player;
    player.setAutoStart(true);
    player.setFileName(TestMedia::path(TestMedia::HdLong));
    ASSERT_TRUE(waitOpen(player));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.widget.framesDrawn() > 3; }, 5000));
    // However fast the machine plays, the picture moves on from the target, and so does the
    // position the player reports.
    const auto playsOnFrom = [&](double target) {
        return QTest::qWaitFor(
            [&] {
                const double at = mpvPosition(player);
                return at > target + 0.6 && at < target + 5.0;
            },
            10000);
    };
    for (double target : {20.0, 3.4, 25.3}) {
        player.setCurrentPosition(target);
        EXPECT_DOUBLE_EQ(player.currentPosition(), target);
        ASSERT_TRUE(playsOnFrom(target)) << target;
        const double position = player.currentPosition();
        EXPECT_GT(position, target + 0.5) << target;
        // Stuck at the target would be 0.6 s or more behind; a loaded machine may deliver the
        // last position change a little late.
        EXPECT_NEAR(position, mpvPosition(player), 0.5) << target;
    }
    // Seeks given faster than mpv makes them: the last one wins.
    player.setCurrentPosition(5.0);
    player.setCurrentPosition(15.0);
    ASSERT_TRUE(playsOnFrom(15.0));
    EXPECT_GT(player.currentPosition(), 15.5);
    EXPECT_LT(player.currentPosition(), 20.0);
}

TEST(MediaPlayer, PlaysToTheEndAndAgain) {
    auto player = nullPlayer(true);
    QSignalSpy ends(player.get(), &MediaPlayer::endOfStream);
    QSignalSpy plays(player.get(), &MediaPlayer::playStateChanged);
    player->setRate(4.0);
    player->setFileName(TestMedia::path(TestMedia::AviMjpeg));
    EXPECT_EQ(player->playState(), MediaPlayer::Playing);
    ASSERT_TRUE(ends.wait(10000));
    EXPECT_EQ(ends.size(), 1);
    EXPECT_EQ(player->playState(), MediaPlayer::Stopped);
    EXPECT_EQ(player->openState(), MediaPlayer::Open);
    EXPECT_NEAR(player->currentPosition(), 2.0, 0.1);
    ASSERT_FALSE(plays.isEmpty());
    EXPECT_EQ(plays.last().at(1).toInt(), MediaPlayer::Stopped);

    // Play at the end starts from the beginning.
    player->play();
    EXPECT_EQ(player->playState(), MediaPlayer::Playing);
    ASSERT_TRUE(ends.wait(10000));
    EXPECT_EQ(ends.size(), 2);
}

TEST(MediaPlayer, PlayPauseStop) {
    auto player = nullPlayer();
    QSignalSpy plays(player.get(), &MediaPlayer::playStateChanged);
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(waitOpen(*player));
    player->play();
    EXPECT_EQ(player->playState(), MediaPlayer::Playing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpvPosition(*player) > 0.2; }, 5000));
    player->pause();
    EXPECT_EQ(player->playState(), MediaPlayer::Paused);
    QTest::qWait(100);
    EXPECT_EQ(player->mpvProperty("pause"), QStringLiteral("yes"));
    EXPECT_EQ(player->playState(), MediaPlayer::Paused);
    player->stop();
    EXPECT_EQ(player->playState(), MediaPlayer::Stopped);
    EXPECT_DOUBLE_EQ(player->currentPosition(), 0.0);

    QList<QPair<int, int>> changes;
    for (const QList<QVariant>& args : plays)
        changes.append({args.at(0).toInt(), args.at(1).toInt()});
    EXPECT_EQ(changes, (QList<QPair<int, int>>{{MediaPlayer::Stopped, MediaPlayer::Playing},
                                               {MediaPlayer::Playing, MediaPlayer::Paused},
                                               {MediaPlayer::Paused, MediaPlayer::Stopped}}));
}

TEST(MediaPlayer, RateIsHandedToMpvAndKeptInRange) {
    auto player = nullPlayer();
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(waitOpen(*player));
    const struct {
        double set;
        double expected;
    } cases[] = {{2.0, 2.0}, {0.5, 0.5},      {0.0, 0.5},    {-1.0, 0.5},
                 {NAN, 0.5}, {1000.0, 100.0}, {0.001, 0.01}, {1.0, 1.0}};
    for (const auto& c : cases) {
        player->setRate(c.set);
        EXPECT_DOUBLE_EQ(player->rate(), c.expected) << c.set;
        EXPECT_NEAR(player->mpvProperty("speed").toDouble(), c.expected, 1e-6) << c.set;
    }
}

TEST(MediaPlayer, VolumeInHundredthsOfDecibelIsClampedAndMapped) {
    auto player = nullPlayer();
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(waitOpen(*player));
    const struct {
        int set;
        int kept;
        double mpvVolume;
    } cases[] = {{0, 0, 100.0},         {-6000, -6000, 10.0}, {-3000, -3000, 31.6228},
                 {-10000, -10000, 0.0}, {500, 0, 100.0},      {-20000, -10000, 0.0},
                 {-1, -1, 99.9616}};
    for (const auto& c : cases) {
        player->setVolume(c.set);
        EXPECT_EQ(player->volume(), c.kept) << c.set;
        EXPECT_NEAR(player->mpvProperty("volume").toDouble(), c.mpvVolume, 1e-3) << c.set;
    }
    // The volume holds across a new file.
    player->setVolume(-6000);
    player->setFileName(TestMedia::path(TestMedia::AviMpeg4));
    ASSERT_TRUE(waitOpen(*player));
    EXPECT_NEAR(player->mpvProperty("volume").toDouble(), 10.0, 1e-3);
}

struct TagCase {
    QString clip;
    QString title, author, copyright, description;
};

class PlayerTags : public testing::TestWithParam<TagCase> {};

TEST_P(PlayerTags, MediaInfoReadsTheFileTags) {
    const TagCase& c = GetParam();
    auto player = nullPlayer();
    player->setFileName(TestMedia::path(c.clip));
    // Known before mpv has the file open, and the same after.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(player->mediaInfo(MediaPlayer::InfoTitle), c.title);
        EXPECT_EQ(player->mediaInfo(MediaPlayer::InfoAuthor), c.author);
        EXPECT_EQ(player->mediaInfo(MediaPlayer::InfoCopyright), c.copyright);
        EXPECT_EQ(player->mediaInfo(MediaPlayer::InfoDescription), c.description);
        EXPECT_TRUE(player->mediaInfo(11).isEmpty());
        ASSERT_TRUE(waitOpen(*player));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mp4AndAvi, PlayerTags,
    testing::Values(TagCase{TestMedia::Mp4_4x3, TestMedia::Mp4Title, TestMedia::Mp4Author,
                            TestMedia::Mp4Copyright, TestMedia::Mp4Comment},
                    TagCase{TestMedia::AviMpeg4, TestMedia::AviTitle, TestMedia::AviAuthor,
                            TestMedia::AviCopyright, TestMedia::AviComment},
                    TagCase{TestMedia::Mp4_16x9, {}, {}, {}, {}}));

TEST(MediaPlayer, EachFileIsANewStream) {
    auto player = nullPlayer();
    QSignalSpy streams(player.get(), &MediaPlayer::newStream);
    for (const QString& clip : {TestMedia::Mp4_4x3, TestMedia::AviMjpeg, TestMedia::Japanese}) {
        player->setFileName(TestMedia::path(clip));
        ASSERT_TRUE(waitOpen(*player));
    }
    EXPECT_EQ(streams.size(), 3);
    EXPECT_EQ(player->imageSourceWidth(), 320);
    EXPECT_NEAR(player->duration(), 2.0, 0.05);
    // A new name given while the last is still opening: only the last one opens.
    player->setFileName(TestMedia::path(TestMedia::AviMpeg4));
    player->setFileName(TestMedia::path(TestMedia::Mp4_16x9));
    ASSERT_TRUE(waitOpen(*player));
    QTest::qWait(300);
    EXPECT_EQ(player->openState(), MediaPlayer::Open);
    EXPECT_EQ(player->imageSourceHeight(), 180);
    EXPECT_EQ(player->mpvProperty("filename"), TestMedia::Mp4_16x9);
}

TEST(MediaPlayer, AlternateTimeFormatCountsFrames) {
    auto player = nullPlayer();
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(waitOpen(*player));
    player->setTimeFormat(MediaPlayer::Frames);
    EXPECT_NEAR(player->duration(), 75.0, 0.5);
    player->setCurrentPosition(50.0); // frame 50 = 2 s
    player->setTimeFormat(MediaPlayer::Seconds);
    EXPECT_DOUBLE_EQ(player->currentPosition(), 2.0);
    EXPECT_NEAR(player->duration(), 3.0, 0.05);
    player->setTimeFormat(7);
    EXPECT_EQ(player->timeFormat(), MediaPlayer::Seconds);
}

TEST(MediaPlayer, DisplaySizeAsksTheWindow) {
    auto player = nullPlayer();
    QSignalSpy sizes(player.get(), &MediaPlayer::displaySizeChanged);
    player->setDisplaySize(MediaPlayer::FullScreen);
    player->setDisplaySize(5);
    player->setDisplaySize(MediaPlayer::FullScreen);
    player->setDisplaySize(MediaPlayer::DefaultSize);
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes.at(0).at(0).toInt(), 3);
    EXPECT_EQ(sizes.at(1).at(0).toInt(), 0);

    // A double click asks for full screen only where the user may change the size.
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    ASSERT_TRUE(waitOpen(*player));
    player->notifyDoubleClicked();
    EXPECT_EQ(player->displaySize(), MediaPlayer::DefaultSize);
    player->setAllowChangeDisplaySize(true);
    player->notifyDoubleClicked();
    EXPECT_EQ(player->displaySize(), MediaPlayer::FullScreen);
}

TEST(MediaPlayer, ControlsFollowShowControlsAndSwitch23) {
    MediaPlayer player; // with video out: the on-screen controller is loaded
    ASSERT_TRUE(player.isValid());
    EXPECT_FALSE(player.controlsVisible());
    player.setShowControls(true);
    EXPECT_TRUE(player.showControls());
    EXPECT_TRUE(player.controlsVisible());
    player.setShowControls(false);
    EXPECT_FALSE(player.controlsVisible());

    for (auto which : {MediaPlayer::PlaybackPositionBar, MediaPlayer::PlaybackTracker,
                       MediaPlayer::PlaybackControls})
        player.setDisplaySwitch(which, true);
    EXPECT_TRUE(player.controlsVisible());
    player.setDisplaySwitch(MediaPlayer::PlaybackControls, false);
    EXPECT_FALSE(player.controlsVisible());
    EXPECT_TRUE(player.displaySwitch(MediaPlayer::PlaybackPositionBar));
    EXPECT_TRUE(player.displaySwitch(MediaPlayer::PlaybackTracker));

    player.setDisplaySwitch(MediaPlayer::PreviewDisplay, false);
    player.setDisplaySwitch(MediaPlayer::PreviewStatus, false);
    EXPECT_FALSE(player.displaySwitch(MediaPlayer::PreviewDisplay));
    EXPECT_FALSE(player.displaySwitch(MediaPlayer::PreviewStatus));
    EXPECT_EQ(player.mpvProperty("osc"), QStringLiteral("yes"));
}

TEST(MediaPlayer, PointerAndClicksReachTheSignals) {
    auto player = nullPlayer();
    QSignalSpy moves(player.get(), &MediaPlayer::pointerMoved);
    QSignalSpy clicks(player.get(), &MediaPlayer::clicked);
    player->notifyPointerMoved(QPoint(10, 20));
    player->notifyClicked(Qt::RightButton, Qt::ShiftModifier, QPoint(3, 4));
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.at(0).at(0).toPoint(), QPoint(10, 20));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(clicks.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(clicks.at(0).at(2).toPoint(), QPoint(3, 4));
}

TEST(MediaPlayer, StartsUnderANumericLocaleOtherThanC) {
    // The environment's own locale (Japanese in the Japanese run), else C.UTF-8.
    const char* numeric = std::setlocale(LC_NUMERIC, "");
    if (!numeric || std::strcmp(numeric, "C") == 0)
        numeric = std::setlocale(LC_NUMERIC, "C.UTF-8");
    ASSERT_NE(numeric, nullptr);
    ASSERT_STRNE(numeric, "C");
    auto player = nullPlayer();
    EXPECT_TRUE(player->isValid());
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::setlocale(LC_NUMERIC, "C");
}

TEST(MediaPlayer, DestroyedWhileOpeningAndPlaying) {
    for (int i = 0; i < 3; ++i) {
        auto player = nullPlayer(true);
        player->setFileName(TestMedia::path(TestMedia::AviMpeg4));
        if (i > 0)
            QTest::qWait(50 * i);
    }
    auto player = nullPlayer(true);
    player->setFileName(TestMedia::path(TestMedia::Mp4_4x3));
    EXPECT_TRUE(waitOpen(*player));
}

} // namespace
