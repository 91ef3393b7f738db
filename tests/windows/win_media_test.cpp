// The Windows player's media engine on a real short clip, for each API it uses: what it
// reports, its clamps and its play states. Under Wine, with the sound device of
// scripts/wine-run.sh, both DirectShow and Media Foundation's media session play, seek and
// keep volume and balance.
#include "TestMedia.h"
#include "WinMediaPlayer.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <windows.h>

#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using Kind = MediaBackend::Kind;
using Microsoft::WRL::ComPtr;

bool underWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Whether the system has a sound output device.
bool soundDevice() {
    ComPtr<IMMDeviceEnumerator> devices;
    ComPtr<IMMDevice> output;
    return SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                      IID_PPV_ARGS(&devices))) &&
           SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &output));
}

enum class Need { Playing, Seeking, Volume };

// What keeps an engine from doing what a case needs on this system; empty when nothing does.
// Wine's media APIs render no sound without a sound device: its Media Foundation then plays
// nothing of these clips, and its filter graph keeps no volume. scripts/wine-run.sh gives
// each run a device of its own where PulseAudio is installed.
std::string whatIsMissing(Kind kind, Need need) {
    const bool wineWithoutSound = underWine() && !soundDevice();
    if (kind == Kind::MediaFoundation) {
        if (wineWithoutSound)
            return "Wine's Media Foundation plays nothing without a sound device, and Wine has "
                   "none here (is pulseaudio installed?)";
    } else if (need == Need::Volume && wineWithoutSound) {
        return "Wine's filter graph renders no sound without a sound device, and Wine has none "
               "here (is pulseaudio installed?)";
    }
    return {};
}
#define SKIP_WHERE_MISSING(kind, need)                                                             \
    if (const std::string why = whatIsMissing(kind, need); !why.empty())                           \
    GTEST_SKIP() << why

struct Shown {
    explicit Shown(Kind kind, bool autoStart = false) {
        window.resize(320, 240);
        window.show();
        player =
            std::make_unique<WinMediaPlayer>(WinMediaPlayer::Options{autoStart, {kind}}, &window);
        player->videoWidget()->setGeometry(0, 0, 320, 240);
        player->videoWidget()->show();
    }
    bool open(const QString& clip) {
        player->setFileName(TestMedia::path(clip));
        return QTest::qWaitFor([this] { return player->openState() != WinMediaPlayer::Opening; },
                               10000) &&
               player->openState() == WinMediaPlayer::Open;
    }
    bool advancesPast(double seconds) {
        return QTest::qWaitFor([&] { return player->currentPosition() > seconds; }, 10000);
    }
    QWidget window;
    std::unique_ptr<WinMediaPlayer> player;
};

struct Case {
    Kind kind;
    QString clip;
    int width;
    int height;
};

std::string caseName(const testing::TestParamInfo<Case>& info) {
    return (info.param.kind == Kind::DirectShow ? std::string("DirectShow")
                                                : std::string("MediaFoundation")) +
           (info.param.clip.endsWith(QLatin1String(".avi")) ? "_Avi" : "_Mp4");
}

class Opens : public testing::TestWithParam<Case> {};

TEST_P(Opens, ReportsLengthSizeAndPlays) {
    const Case& c = GetParam();
    SKIP_WHERE_MISSING(c.kind, Need::Playing);
    Shown s(c.kind);
    QSignalSpy streams(s.player.get(), &WinMediaPlayer::newStream);
    ASSERT_TRUE(s.open(c.clip));
    EXPECT_EQ(s.player->engine(), c.kind);
    EXPECT_EQ(streams.size(), 1);
    EXPECT_EQ(s.player->fileName(), TestMedia::path(c.clip));
    EXPECT_NEAR(s.player->duration(), 3.0, 0.1);
    EXPECT_EQ(s.player->nativeSize(), QSize(c.width, c.height));
    // Given a file, the preview does not start by itself.
    EXPECT_EQ(s.player->playState(), WinMediaPlayer::Stopped);
    EXPECT_LT(s.player->currentPosition(), 0.1);
    s.player->play();
    EXPECT_EQ(s.player->playState(), WinMediaPlayer::Playing);
    EXPECT_TRUE(s.advancesPast(0.5));
    s.player->pause();
    EXPECT_EQ(s.player->playState(), WinMediaPlayer::Paused);
    const double paused = s.player->currentPosition();
    QTest::qWait(400);
    EXPECT_NEAR(s.player->currentPosition(), paused, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Clips, Opens,
                         testing::Values(Case{Kind::DirectShow, TestMedia::Mp4_4x3, 320, 240},
                                         Case{Kind::DirectShow, TestMedia::AviMpeg4, 320, 240},
                                         Case{Kind::MediaFoundation, TestMedia::Mp4_4x3, 320, 240},
                                         Case{Kind::MediaFoundation, TestMedia::AviMpeg4, 320,
                                              240}),
                         caseName);

TEST(WinMediaPlayer, PicksDirectShowFirstAndThePlaybackPlayerStartsByItself) {
    QWidget window;
    WinMediaPlayer player(WinMediaPlayer::Options{true, {}}, &window);
    player.setFileName(TestMedia::path(TestMedia::Mp4_16x9));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.openState() == WinMediaPlayer::Open; }, 10000));
    EXPECT_EQ(player.engine(), Kind::DirectShow);
    EXPECT_EQ(player.playState(), WinMediaPlayer::Playing);
}

TEST(WinMediaPlayer, ClosedOrRefusedReadsAsNoFile) {
    for (const QString& name : {TestMedia::Missing, TestMedia::TextAsMovie, TestMedia::EmptyFile,
                                TestMedia::Folder, QString()}) {
        Shown s(Kind::DirectShow);
        s.player->setFileName(name.isEmpty() ? name : TestMedia::path(name));
        QTest::qWait(name.isEmpty() ? 0 : 200);
        EXPECT_EQ(s.player->openState(), WinMediaPlayer::Closed) << name.toStdString();
        EXPECT_EQ(s.player->engine(), std::nullopt);
        // Every member of a closed player does nothing and reads 0.
        s.player->play();
        s.player->setCurrentPosition(2);
        s.player->setVolume(-500);
        s.player->setRate(2);
        EXPECT_EQ(s.player->playState(), WinMediaPlayer::Stopped);
        EXPECT_DOUBLE_EQ(s.player->duration(), 0.0);
        EXPECT_DOUBLE_EQ(s.player->currentPosition(), 0.0);
        EXPECT_DOUBLE_EQ(s.player->rate(), 0.0);
        EXPECT_EQ(s.player->volume(), 0);
        EXPECT_EQ(s.player->balance(), 0);
        EXPECT_EQ(s.player->nativeSize(), QSize());
    }
}

class Engine : public testing::TestWithParam<Kind> {};

std::string engineName(const testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::DirectShow ? "DirectShow" : "MediaFoundation";
}

TEST_P(Engine, ClampsSeeksAndPlaysOnToTheEnd) {
    SKIP_WHERE_MISSING(GetParam(), Need::Seeking);
    Shown s(GetParam());
    QSignalSpy ends(s.player.get(), &WinMediaPlayer::endOfStream);
    ASSERT_TRUE(s.open(TestMedia::Mp4_4x3));
    const double d = s.player->duration();
    struct Seek {
        double asked, lands;
    };
    // Media Foundation seeks in the background.
    for (const Seek& seek : {Seek{1.5, 1.5}, Seek{-5, 0}, Seek{d + 10, d}, Seek{0.8, 0.8}}) {
        s.player->setCurrentPosition(seek.asked);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return std::abs(s.player->currentPosition() - seek.lands) < 0.05; }, 3000))
            << seek.asked << " landed at " << s.player->currentPosition();
    }
    // A seek while playing lands, and playing goes on from there to the end.
    s.player->play();
    s.player->setCurrentPosition(2.0);
    EXPECT_TRUE(s.advancesPast(2.1));
    EXPECT_TRUE(ends.wait(5000));
    EXPECT_EQ(s.player->playState(), WinMediaPlayer::Stopped);
}

TEST_P(Engine, VolumeAndBalanceInHundredthsOfADecibel) {
    SKIP_WHERE_MISSING(GetParam(), Need::Volume);
    Shown s(GetParam());
    ASSERT_TRUE(s.open(TestMedia::Mp4_16x9));
    // A file opens at full volume, centred.
    EXPECT_EQ(s.player->volume(), 0);
    EXPECT_EQ(s.player->balance(), 0);
    struct Level {
        int asked, set;
    };
    for (const Level& v :
         {Level{500, 0}, Level{-20000, -10000}, Level{-2500, -2500}, Level{-2000, -2000}}) {
        s.player->setVolume(v.asked);
        EXPECT_EQ(s.player->volume(), v.set) << v.asked;
    }
    for (const Level& b : {Level{-20000, -10000}, Level{20000, 10000}, Level{300, 300}}) {
        s.player->setBalance(b.asked);
        EXPECT_EQ(s.player->balance(), b.set) << b.asked;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Engine, testing::Values(Kind::DirectShow, Kind::MediaFoundation),
                         engineName);

TEST(WinMediaPlayer, DirectShowRateFromATenthUp) {
    if (underWine())
        GTEST_SKIP() << "Wine 8's filter graph keeps its rate at 1 whatever it is given (with a "
                        "sound device as without)";
    Shown s(Kind::DirectShow);
    ASSERT_TRUE(s.open(TestMedia::Mp4_4x3));
    struct Rate {
        double asked, set;
    };
    for (const Rate& r : {Rate{0, 0.1}, Rate{-2, 0.1}, Rate{1.5, 1.5}, Rate{1, 1}}) {
        s.player->setRate(r.asked);
        EXPECT_NEAR(s.player->rate(), r.set, 1e-6) << r.asked;
    }
}

TEST(WinMediaPlayer, DirectShowPlaysToTheEndAndAgainFromTheStart) {
    Shown s(Kind::DirectShow);
    QSignalSpy ends(s.player.get(), &WinMediaPlayer::endOfStream);
    ASSERT_TRUE(s.open(TestMedia::AviMpeg4));
    s.player->setCurrentPosition(2.5);
    s.player->play();
    ASSERT_TRUE(ends.wait(10000));
    EXPECT_EQ(ends.size(), 1);
    EXPECT_EQ(s.player->playState(), WinMediaPlayer::Stopped);
    EXPECT_EQ(s.player->openState(), WinMediaPlayer::Open);
    // At the end, play starts from the beginning.
    s.player->play();
    EXPECT_EQ(s.player->playState(), WinMediaPlayer::Playing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.player->currentPosition() < 1.0; }, 3000));
    ASSERT_TRUE(ends.wait(10000));
    EXPECT_EQ(ends.size(), 2);
}

} // namespace
