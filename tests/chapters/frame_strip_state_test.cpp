#include "FrameStrip.h"

#include <gtest/gtest.h>

namespace {

using Mode = FrameStripState::Mode;

FrameStripState strip(double duration) {
    FrameStripState state;
    state.setWorkFolder(QStringLiteral("/home/user/$Temp"));
    state.setMovie(QStringLiteral("/movies/a.mp4"), duration);
    return state;
}

QList<int> numbers(const FrameStripState& state) {
    QList<int> n;
    for (const FrameStripState::Entry& e : state.pageEntries())
        n << e.number;
    return n;
}

QList<int> range(int first, int last) {
    QList<int> n;
    for (int i = first; i <= last; ++i)
        n << i;
    return n;
}

TEST(FrameStripState, MinutePagesOfShortAndLongMovies) {
    struct Case {
        double duration;
        int pages;
        QList<QList<int>> minutes; // of each page
    };
    const QList<Case> cases = {
        {45, 1, {{0}}},
        {59.9, 1, {{0}}},
        {60, 1, {{0, 1}}},
        {1920, 3, {range(0, 15), range(16, 31), {32}}},
        {1979, 3, {range(0, 15), range(16, 31), {32}}},
        {959, 1, {range(0, 15)}},
        {960, 2, {range(0, 15), {16}}},
    };
    for (const Case& c : cases) {
        FrameStripState state = strip(c.duration);
        EXPECT_EQ(state.minutePageCount(), c.pages) << c.duration;
        EXPECT_EQ(state.minuteFlags(), QString(c.pages, QLatin1Char('0'))) << c.duration;
        EXPECT_EQ(state.minutePage(), 0);
        ASSERT_TRUE(state.setMode(Mode::Minutes));
        EXPECT_FALSE(state.previousPage()) << "paging back from page 1 does nothing";
        for (int p = 0; p < c.pages; ++p) {
            EXPECT_EQ(state.minutePage(), p + 1);
            EXPECT_EQ(numbers(state), c.minutes[p]) << c.duration << " page " << p + 1;
            const auto shown = c.minutes[p].size();
            EXPECT_EQ(state.entry(int(shown)).box, int(shown));
            EXPECT_EQ(state.entry(int(shown) + 1).box, 0) << "the boxes after it are empty";
            EXPECT_EQ(state.nextPage(), p + 1 < c.pages);
        }
        EXPECT_EQ(state.minutePage(), c.pages) << "\"＞\" on the last page does nothing";
    }
}

TEST(FrameStripState, SecondPagesHoldSixteenSecondsAndTheLastThirteen) {
    FrameStripState state = strip(1920);
    state.setMode(Mode::Minutes);
    ASSERT_TRUE(state.doubleClick(3)); // minute 2
    EXPECT_EQ(state.mode(), Mode::Seconds);
    EXPECT_EQ(state.minuteStart(), 120);
    EXPECT_EQ(state.secondPage(), 1);
    EXPECT_EQ(numbers(state), range(0, 15));
    EXPECT_EQ(state.pageEntries().first().seconds, 120.0);
    EXPECT_FALSE(state.previousPage());
    for (int page = 2; page <= 4; ++page)
        EXPECT_TRUE(state.nextPage());
    EXPECT_EQ(numbers(state), range(48, 60));
    EXPECT_EQ(state.pageEntries().size(), 13);
    EXPECT_EQ(state.pageEntries().last().seconds, 180.0) << "second 60 starts the next minute";
    EXPECT_EQ(state.entry(14).box, 0);
    EXPECT_FALSE(state.nextPage()) << "\"＞\" on page 4 does nothing";
    EXPECT_EQ(state.secondPage(), 4);
}

TEST(FrameStripState, HoverShowsTheMinuteAndThenItsSecond) {
    FrameStripState state = strip(1920);
    state.setMode(Mode::Minutes);
    state.nextPage();
    EXPECT_EQ(state.hover(3), QStringLiteral("18:00"));
    EXPECT_EQ(state.minuteStart(), 1080);
    EXPECT_EQ(state.currentTime(), 1080);
    state.setMode(Mode::Seconds);
    state.nextPage();
    EXPECT_EQ(state.secondPage(), 2);
    EXPECT_EQ(state.hover(3), QStringLiteral("18:18"));
    EXPECT_EQ(state.secondOffset(), 18);
    EXPECT_EQ(state.currentTime(), 1098);
    EXPECT_EQ(state.hover(17), QString()) << "no box 17";
    state.setMode(Mode::Minutes);
    EXPECT_EQ(state.hover(1), QStringLiteral("16:00")) << "a minute's time has no stale second";
    EXPECT_EQ(state.currentTime(), 960);
    state.nextPage();
    EXPECT_EQ(state.hover(2), QString()) << "page 3 has one minute only";
    EXPECT_EQ(state.currentTime(), 960);
}

TEST(FrameStripState, TimeText) {
    const QList<std::pair<int, const char*>> cases = {
        {0, "00:00"},      {65, "01:05"},     {599, "09:59"},      {3599, "59:59"},
        {3600, "1:00:00"}, {3725, "1:02:05"}, {36000, "10:00:00"}, {-5, "00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FrameStripState::timeText(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(FrameStripState, ModesColoursAndNoMovie) {
    EXPECT_EQ(FrameStripState::indicatorColour(Mode::Minutes), QColor(128, 128, 255));
    EXPECT_EQ(FrameStripState::indicatorColour(Mode::Seconds), QColor(0, 255, 0));
    EXPECT_EQ(FrameStripState::indicatorColour(Mode::None), QColor(255, 128, 128));

    FrameStripState none;
    EXPECT_FALSE(none.setMode(Mode::Seconds)) << "the slider does nothing without a movie";
    EXPECT_EQ(none.mode(), Mode::Minutes);
    EXPECT_TRUE(none.pageEntries().isEmpty());

    FrameStripState unknown = strip(0);
    EXPECT_TRUE(unknown.setMode(Mode::Minutes));
    EXPECT_TRUE(unknown.pageEntries().isEmpty()) << "duration 0 shows nothing";
    EXPECT_FALSE(unknown.clickMinutesBar(10, 100));

    FrameStripState state = strip(300);
    EXPECT_TRUE(state.setMode(Mode::Minutes));
    EXPECT_FALSE(state.setMode(Mode::None));
    EXPECT_EQ(state.indicatorColour(), QColor(255, 128, 128));
    EXPECT_TRUE(state.pageEntries().isEmpty());
    EXPECT_FALSE(state.nextPage());
}

TEST(FrameStripState, FlagsAndFilesOfMadePages) {
    FrameStripState state = strip(1920);
    state.setMode(Mode::Minutes);
    EXPECT_FALSE(state.pageMade());
    state.setPageMade(Mode::Minutes, 1);
    EXPECT_TRUE(state.pageMade());
    EXPECT_EQ(state.minuteFlags(), QStringLiteral("100"));
    EXPECT_EQ(state.pageEntries()[5].file, QStringLiteral("/home/user/$Temp/5tempH.bmp"));
    state.nextPage();
    EXPECT_FALSE(state.pageMade());

    state.setMode(Mode::Minutes);
    state.doubleClick(1); // minute 16
    EXPECT_EQ(state.minuteStart(), 960);
    EXPECT_EQ(state.secondFlags(), QStringLiteral("0000"));
    EXPECT_EQ(state.pageEntries()[7].file, QStringLiteral("/home/user/$Temp/7tempS.bmp"));
    state.setPageMade(Mode::Seconds, 1);
    EXPECT_TRUE(state.pageMade());
    EXPECT_EQ(state.secondFlags(), QStringLiteral("1000"));
    // Back to the minutes: the second files are made again for whichever minute is opened.
    EXPECT_TRUE(state.backToMinutes());
    EXPECT_EQ(state.secondFlags(), QStringLiteral("0000"));
    EXPECT_EQ(state.secondPage(), 0);
    EXPECT_EQ(state.minutePage(), 2) << "the minute page is kept";

    // Another movie: nothing is made, nothing shown yet.
    state.setMovie(QStringLiteral("/movies/b.mp4"), 45);
    EXPECT_EQ(state.minuteFlags(), QStringLiteral("0"));
    EXPECT_EQ(state.minutePage(), 0);
    EXPECT_EQ(state.secondFlags(), QStringLiteral("0000"));
}

TEST(FrameStripState, TimeBarsPickPagesAndPlaceTheirShapes) {
    FrameStripState state = strip(1920);
    state.setMode(Mode::Minutes);
    EXPECT_TRUE(state.clickMinutesBar(480, 960)); // Int(0.5 × 1920 / 960) + 1
    EXPECT_EQ(state.minutePage(), 2);
    EXPECT_TRUE(state.clickMinutesBar(960, 960));
    EXPECT_EQ(state.minutePage(), 3);
    EXPECT_TRUE(state.clickMinutesBar(0, 960));
    EXPECT_EQ(state.minutePage(), 1);
    state.clickMinutesBar(480, 960);
    EXPECT_DOUBLE_EQ(state.markerWidth(960), 30.0); // 960 × 60 / 1920
    EXPECT_DOUBLE_EQ(state.pageWindowLeft(960), 480.0);
    state.hover(3);
    EXPECT_DOUBLE_EQ(state.markerLeft(960), 18 * 30.0);

    state.doubleClick(3);
    EXPECT_TRUE(state.clickSecondsBar(300, 600)); // Int(0.5 × 60 / 16) + 1
    EXPECT_EQ(state.secondPage(), 2);
    EXPECT_TRUE(state.clickSecondsBar(600, 600));
    EXPECT_EQ(state.secondPage(), 4);
    EXPECT_DOUBLE_EQ(state.markerWidth(600), 10.0);
    EXPECT_DOUBLE_EQ(state.pageWindowLeft(600), 480.0);
}

} // namespace
