// The second player control: what a closed instance does, and every clamp on a real clip.
#include "ChapterFixture.h"
#include "TestMedia.h"
#include "clsDShowControl.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

TEST(DShowControl, ClosedInstanceDoesNothing) {
    clsDShowControl ds(nullOutputs());
    ds.DS_Play();
    ds.DS_Pause();
    ds.DS_Stop();
    ds.DS_Seek(10);
    ds.DS_SetRate(2);
    ds.DS_SetPosition(1);
    ds.DS_SetVolume(-100);
    ds.DS_SetBalance(100);
    ds.DS_CorrectAspect();
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(ds.DS_GetRate(), 0.0);
    EXPECT_EQ(ds.DS_GetDuration(), 0.0);
    EXPECT_EQ(ds.DS_GetPosition(), 0.0);
    EXPECT_EQ(ds.DS_GetVolume(), 0);
    EXPECT_EQ(ds.DS_GetBalance(), 0);
    EXPECT_FALSE(ds.DS_StillPlaying(10));
    ds.DS_Remove();
    EXPECT_FALSE(ds.isOpen());
}

TEST(DShowControl, ClampsOnARealClip) {
    clsDShowControl ds(nullOutputs());
    ds.DS_OpenFile(TestMedia::path(TestMedia::Mp4_4x3), 0, 0, 121, 91, nullptr);
    ASSERT_TRUE(ds.isOpen());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ds.player()->openState() == MediaPlayer::Open; }, 10000));
    const double d = ds.DS_GetDuration();
    ASSERT_NEAR(d, 3.0, 0.05);
    EXPECT_EQ(ds.DS_GetRate(), 1.0);
    EXPECT_EQ(ds.DS_GetVolume(), 0);
    EXPECT_EQ(ds.DS_GetBalance(), 0);

    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<double()> read;
        double expected;
    };
    auto at = [&](double p, double amount) {
        return [&ds, p, amount] {
            ds.DS_SetPosition(p);
            ds.DS_Seek(amount);
        };
    };
    const QList<Case> cases = {
        {"rate 0", [&] { ds.DS_SetRate(0); }, [&] { return ds.DS_GetRate(); }, 0.1},
        {"rate -2", [&] { ds.DS_SetRate(-2); }, [&] { return ds.DS_GetRate(); }, 0.1},
        {"rate 2", [&] { ds.DS_SetRate(2); }, [&] { return ds.DS_GetRate(); }, 2.0},
        {"volume 500", [&] { ds.DS_SetVolume(500); }, [&] { return ds.DS_GetVolume(); }, 0},
        {"volume -20000", [&] { ds.DS_SetVolume(-20000); }, [&] { return ds.DS_GetVolume(); },
         -10000},
        {"volume -500", [&] { ds.DS_SetVolume(-500); }, [&] { return ds.DS_GetVolume(); }, -500},
        {"balance -20000", [&] { ds.DS_SetBalance(-20000); }, [&] { return ds.DS_GetBalance(); },
         -10000},
        {"balance 20000", [&] { ds.DS_SetBalance(20000); }, [&] { return ds.DS_GetBalance(); },
         10000},
        {"balance 300", [&] { ds.DS_SetBalance(300); }, [&] { return ds.DS_GetBalance(); }, 300},
        {"position -5", [&] { ds.DS_SetPosition(-5); }, [&] { return ds.DS_GetPosition(); }, 0},
        {"position d+10", [&] { ds.DS_SetPosition(d + 10); }, [&] { return ds.DS_GetPosition(); },
         d},
        {"position 1.5", [&] { ds.DS_SetPosition(1.5); }, [&] { return ds.DS_GetPosition(); }, 1.5},
        {"seek -30 at 1", at(1, -30), [&] { return ds.DS_GetPosition(); }, 0},
        {"seek +30 at d-1", at(d - 1, 30), [&] { return ds.DS_GetPosition(); }, d},
        {"seek +0.5 at 1", at(1, 0.5), [&] { return ds.DS_GetPosition(); }, 1.5},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_NEAR(c.read(), c.expected, 1e-6) << c.name;
    }

    // Play at the end starts again from 0.
    ds.DS_SetRate(1);
    ds.DS_SetPosition(d);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return std::lrint(ds.DS_GetPosition()) == std::lrint(d); }, 5000));
    QTest::qWait(200); // the end is reported
    ds.DS_Play();
    EXPECT_LT(ds.DS_GetPosition(), 0.5);
    EXPECT_TRUE(ds.DS_StillPlaying(50));
    // Played through to the end: no longer playing.
    EXPECT_FALSE(ds.DS_StillPlaying(10000));
    ds.DS_Stop();
    EXPECT_EQ(ds.DS_GetPosition(), 0.0);
    ds.DS_Remove();
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(ds.DS_GetDuration(), 0.0);
}

// The balance reaches the sound as a pan filter: the side away from it loses |balance| / 100 dB.
TEST(DShowControl, BalancePansTheSound) {
    MediaPlayer::Options options;
    options.nullAudio = true;
    clsDShowControl ds(options);
    ds.DS_OpenFile(TestMedia::path(TestMedia::Mp4_4x3), 0, 0, 121, 91, nullptr);
    ASSERT_TRUE(ds.isOpen());
    EXPECT_EQ(ds.player()->mpvProperty("af"), QString());
    ds.DS_SetBalance(-20000); // left only: the right side 100 dB down
    EXPECT_TRUE(
        ds.player()->mpvProperty("af").contains(QStringLiteral("c0=1.000000*c0|c1=0.000010*c1")))
        << ds.player()->mpvProperty("af").toStdString();
    ds.DS_SetBalance(2000); // right: the left side 20 dB down
    EXPECT_TRUE(
        ds.player()->mpvProperty("af").contains(QStringLiteral("c0=0.100000*c0|c1=1.000000*c1")))
        << ds.player()->mpvProperty("af").toStdString();
    ds.DS_SetBalance(0);
    EXPECT_EQ(ds.player()->mpvProperty("af"), QString());
}

TEST(DShowControl, LetterboxFit) {
    struct Case {
        double pw, ph;
        int vw, vh;
        QRect expected;
    };
    const QList<Case> cases = {
        {121, 91, 121, 91, {0, 0, 121, 91}},      // same size
        {121, 91, 320, 240, {0, 0, 121, 90}},     // 4:3 into 121 × 91: width bound
        {121, 91, 320, 180, {0, 12, 121, 68}},    // 16:9: top 11.5 goes to 12
        {100, 100, 50, 100, {25, 0, 50, 100}},    // tall picture: height bound, centred
        {101, 100, 100, 100, {0, 0, 100, 100}},   // left 0.5 goes to 0
        {103, 100, 100, 100, {2, 0, 100, 100}},   // left 1.5 goes to 2
        {120.6, 90.4, 320, 240, {0, 0, 120, 90}}, // the area's size to the nearest pixel
        {10, 10, 10000, 1, {0, 4, 10, 1}},        // never below 1; top 4.5 goes to 4
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsDShowControl::correctAspect(c.pw, c.ph, c.vw, c.vh), c.expected)
            << c.pw << "x" << c.ph << " " << c.vw << "x" << c.vh;
}

} // namespace
