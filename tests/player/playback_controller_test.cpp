// The playback window's behaviour without a window: opening, moving between movies, the
// control strip, parts, the wheel, the pointer bands and the idle timer, closing.
#include "DiscFolder.h"
#include "FakeDisplay.h"
#include "FakePlayback.h"
#include "PlaybackController.h"
#include "TestDisc.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using PC = PlaybackController;

// A disc of `count` movies; the videos of the movies in `missing` are not there.
struct PlaybackDisc {
    explicit PlaybackDisc(int count, QList<int> missing = {}) {
        disc.writeSettings(count);
        disc.writeMovieTable(TestDisc::movies(count));
        for (int i = 1; i <= count; ++i)
            if (!missing.contains(i))
                disc.writeVideo(QStringLiteral("movie/m%1.mp4").arg(i));
        display.modes = {FakeDisplay::mode(640, 480, 32, 1), FakeDisplay::mode(800, 600, 32, 2),
                         FakeDisplay::mode(1280, 1024, 32, 3)};
        display.screen = FakeDisplay::mode(1280, 1024, 32, 3);
    }
    PC& controller() {
        if (!m_controller) {
            state.load(DiscFolder(disc.root(), QString()));
            PC::Platform platform{fakeDisplayFactory(display), [this] {
                                      return std::unique_ptr<ScreenSaverInhibitor>(
                                          new FakeScreenSaver(screenSaver));
                                  }};
            m_controller = std::make_unique<PC>(state, platform);
            m_controller->setPlayer(&player);
        }
        return *m_controller;
    }
    PC& open(int movie, int start = 0, PlaybackOptions options = {}) {
        controller().setOptions(options);
        controller().open(movie, start);
        return controller();
    }
    QString video(int i) const {
        return DiscFolder(disc.root(), QString())
            .programFile(QStringLiteral("movie/m%1.mp4").arg(i));
    }

    TestDisc disc;
    PlayerState state;
    FakePlayback player;
    FakeDisplayState display;
    FakeScreenSaverState screenSaver;

private:
    std::unique_ptr<PC> m_controller;
};

} // namespace

TEST(Playback, RoundsToWholeSecondsHalvesToEven) {
    struct Case {
        double in;
        int out;
    };
    for (const Case& c : {Case{61.5, 62}, Case{62.5, 62}, Case{100.2, 100}, Case{125.4, 125},
                          Case{0.5, 0}, Case{1.5, 2}, Case{-0.4, 0}, Case{std::nan(""), 0}})
        EXPECT_EQ(roundToWholeSeconds(c.in), c.out) << c.in;
}

TEST(Playback, OpensOnTheMovieFromTheStartPosition) {
    PlaybackDisc d(3);
    PC& pc = d.open(2, 100);
    EXPECT_TRUE(pc.isOpen());
    EXPECT_EQ(pc.windowState(), PlayerState::JustOpened);
    EXPECT_EQ(d.state.currentMovie, 2);
    EXPECT_EQ(d.player.file, d.video(2));
    EXPECT_EQ(d.player.position, 100.0);
    EXPECT_EQ(pc.screenSize(), QSize(1280, 1024));
    EXPECT_EQ(pc.playerWidth(), 1280);
    EXPECT_FALSE(pc.controlsShown());
    EXPECT_FALSE(pc.panelShown());
    EXPECT_TRUE(pc.pointerShown());
    EXPECT_EQ(pc.hoveredCell(), 0);
}

TEST(Playback, AMissingVideoLeavesThePlayerEmptyAndFillsTheParts) {
    PlaybackDisc d(3, {2});
    d.disc.writeParts(2, {{QStringLiteral("A"), 3.0f, {}}});
    PC& pc = d.open(2, 10);
    EXPECT_TRUE(d.player.files.isEmpty());
    EXPECT_EQ(pc.part(0).label, QStringLiteral("A"));
    EXPECT_TRUE(pc.part(0).enabled);
}

TEST(Playback, PartPanelLabelsAndPictures) {
    PlaybackDisc d(1);
    d.disc.writePicture(d.disc.dataFile(QStringLiteral("p1.jpg")), Qt::red);
    d.disc.writePicture(d.disc.dataFile(QStringLiteral("p2.jpg")), Qt::green);
    d.disc.writeParts(1, {{QStringLiteral("終盤"), 3725.0f, QStringLiteral("p1.jpg")},
                          {QString(), 12.0f, QStringLiteral("p2.jpg")},
                          {QStringLiteral("字幕のみ"), 20.0f, {}},
                          {QStringLiteral("時間なし"), 0.0f, {}},
                          {}});
    PC& pc = d.open(1);
    struct Case {
        int k;
        QString label;
        bool enabled, picture;
    };
    for (const Case& c :
         {Case{0, QStringLiteral("終盤\r\n1:02:05"), true, true}, Case{1, QString(), true, true},
          Case{2, QStringLiteral("字幕のみ"), true, false}, Case{3, QString(), false, false},
          Case{4, QString(), false, false}}) {
        EXPECT_EQ(pc.part(c.k).label, c.label) << c.k;
        EXPECT_EQ(pc.part(c.k).enabled, c.enabled) << c.k;
        EXPECT_EQ(!pc.part(c.k).picture.isNull(), c.picture) << c.k;
    }
    // The part's own time is kept; a click seeks to it.
    EXPECT_EQ(d.state.parts[0].time, 3725.0f);
    pc.partClicked(0);
    EXPECT_EQ(d.player.position, 3725.0);
    // A disabled part does nothing.
    pc.partClicked(3);
    EXPECT_EQ(d.player.position, 3725.0);
}

TEST(Playback, WithoutAPartFileThePanelIsEmpty) {
    PlaybackDisc d(1);
    PC& pc = d.open(1);
    for (int k = 0; k < PartFile::PartCount; ++k) {
        EXPECT_FALSE(pc.part(k).enabled);
        EXPECT_TRUE(pc.part(k).label.isEmpty());
        EXPECT_TRUE(pc.part(k).picture.isNull());
    }
}

TEST(Playback, PreviousAndNextMovieSkipMissingVideos) {
    struct Case {
        int count;
        QList<int> missing;
        int from;
        int cell;
        int current;   // afterwards
        int loadedNow; // the movie given to the player by the cell; 0 none
        int direction;
    };
    const Case cases[] = {
        {5, {}, 3, PC::NextMovieCell, 4, 4, 1},
        {5, {4}, 3, PC::NextMovieCell, 5, 5, 1},
        {5, {4, 5}, 3, PC::NextMovieCell, 3, 0, 1}, // nothing further: movie 3 plays on
        {5, {}, 5, PC::NextMovieCell, 5, 5, 1},     // the last one again from the start
        {5, {2}, 3, PC::PreviousMovieCell, 1, 1, -1},
        {5, {1, 2}, 3, PC::PreviousMovieCell, 3, 0, -1},
        {5, {}, 1, PC::PreviousMovieCell, 1, 1, -1},
        {5, {}, 3, PC::BlankCell, 3, 0, 1},
    };
    for (const Case& c : cases) {
        PlaybackDisc d(c.count, c.missing);
        PC& pc = d.open(c.from);
        d.player.files.clear();
        pc.activateCell(c.cell);
        EXPECT_EQ(d.state.currentMovie, c.current) << c.from << " cell " << c.cell;
        EXPECT_EQ(d.player.files, c.loadedNow ? QStringList{d.video(c.loadedNow)} : QStringList())
            << c.from << " cell " << c.cell;
        EXPECT_EQ(pc.direction(), c.direction);
        EXPECT_TRUE(pc.isOpen());
    }
}

TEST(Playback, AnotherMovieStartsFromTheBeginningWithItsParts) {
    PlaybackDisc d(2);
    d.disc.writeParts(2, {{QStringLiteral("二"), 30.0f, {}}});
    PC& pc = d.open(1, 50);
    pc.activateCell(PC::NextMovieCell);
    EXPECT_EQ(d.player.position, 0.0);
    EXPECT_EQ(pc.part(0).label, QStringLiteral("二"));
}

TEST(Playback, PreviousAndNextPart) {
    struct Case {
        QList<float> parts;
        double position;
        int cell;
        double after;
    };
    const Case cases[] = {
        {{0, 60, 120}, 125.4, PC::PreviousPartCell, 119},
        {{0, 60, 120}, 119, PC::PreviousPartCell, 59},
        {{0, 60, 120}, 59, PC::PreviousPartCell, 0},
        {{0, 60, 120}, 0, PC::PreviousPartCell, 0},
        {{60.5f, 120}, 70, PC::PreviousPartCell, 59}, // 60.5 rounds to 60
        {{60, 120}, 125, PC::NextPartCell, 125},
        {{60, 120}, 30, PC::NextPartCell, 60},
        {{60, 120}, 60, PC::NextPartCell, 120},
        {{60, 120, 200}, 130, PC::NextPartCell, 130}, // 200 lies past the end
    };
    for (const Case& c : cases) {
        PlaybackDisc d(1);
        QList<PartRecord> parts;
        for (float t : c.parts)
            parts.append({QStringLiteral("p"), t, {}});
        d.disc.writeParts(1, parts);
        PC& pc = d.open(1);
        d.player.length = 180;
        d.player.position = c.position;
        pc.activateCell(c.cell);
        EXPECT_EQ(d.player.position, c.after) << c.position << " cell " << c.cell;
    }
}

TEST(Playback, TheWheelSeeksAndWithShiftSetsTheVolume) {
    struct Case {
        double position;
        int volume;
        QList<int> turns;
        bool shift;
        double positionAfter;
        int volumeAfter;
        double length = 12; // of the video; 0 while it is being opened
    };
    const Case cases[] = {
        {10, 0, {-120}, false, 12, 0}, // clamped to the 12 s of the video
        {5.4, 0, {-120}, false, 9, 0},
        {2, 0, {120}, false, 0, 0},
        {8, 0, {120, 120}, false, 0, 0},
        {8, 0, {-40, -40, -40}, false, 12, 0}, // a fine wheel's three thirds make a notch
        {8, 0, {-40}, false, 8, 0},
        {8, 0, {0}, false, 8, 0}, // a tilt to the side
        {8, -9800, {-120}, true, 8, -10000},
        {8, -10000, {-120}, true, 8, -10000},
        {8, -200, {120}, true, 8, 0},
        {8, -1000, {120}, true, 8, -600},
        {3, 0, {-120}, false, 3, 0, 0},
    };
    for (const Case& c : cases) {
        PlaybackDisc d(1);
        PC& pc = d.open(1);
        d.player.length = c.length;
        d.player.position = c.position;
        d.player.vol = c.volume;
        for (int turn : c.turns)
            pc.wheel(turn, c.shift);
        EXPECT_EQ(d.player.position, c.positionAfter) << c.position << " " << c.turns.size();
        EXPECT_EQ(d.player.vol, c.volumeAfter) << c.volume;
    }
}

TEST(Playback, EndOfAMovieGoesOnToTheNext) {
    struct Case {
        int count;
        QList<int> missing;
        int from;
        int next;
    };
    for (const Case& c :
         {Case{3, {}, 1, 2}, Case{3, {2}, 1, 3}, Case{3, {}, 3, 3}, Case{3, {3}, 2, 2}}) {
        PlaybackDisc d(c.count, c.missing);
        PC& pc = d.open(c.from, 40);
        d.player.files.clear();
        pc.newStream();
        pc.endOfStream();
        EXPECT_EQ(d.state.currentMovie, c.next) << c.from;
        EXPECT_EQ(d.player.files, QStringList{d.video(c.next)}) << c.from;
        EXPECT_EQ(d.state.startPosition, 0);
    }
}

TEST(Playback, BackKeepsThePositionAndGivesTheDesktopBack) {
    PlaybackDisc d(3);
    PC& pc = d.open(1, 0, PlaybackOptions{true, 1});
    EXPECT_EQ(d.display.screen.id, 2u);
    EXPECT_EQ(pc.screenSize(), QSize(800, 600));
    EXPECT_EQ(d.screenSaver.held, 1);
    pc.activateCell(PC::NextMovieCell);
    d.player.position = 61.5;
    QSignalSpy closed(&pc, &PC::closed);
    pc.stripClicked(); // the hovered cell is 0 until the pointer moves over the strip
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed[0][0].toInt(), 2);
    EXPECT_EQ(closed[0][1].toInt(), 62);
    EXPECT_EQ(d.state.startPosition, 62);
    EXPECT_EQ(d.state.playbackWindow, PlayerState::NoPlaybackWindow);
    EXPECT_FALSE(pc.isOpen());
    EXPECT_TRUE(d.player.file.isEmpty());
    EXPECT_EQ(d.display.screen.id, 3u);
    EXPECT_EQ(d.screenSaver.held, 0);
}

TEST(Playback, ARejectedModeLeavesTheScreenAsItIs) {
    PlaybackDisc d(1);
    d.display.rejected = {1};
    PC& pc = d.open(1, 0, PlaybackOptions{false, 0});
    EXPECT_EQ(pc.screenSize(), QSize(1280, 1024));
    EXPECT_EQ(d.screenSaver.requests, 0);
}

TEST(Playback, ClosingWithTheProgramGivesTheDisplayBack) {
    PlaybackDisc d(1);
    {
        PlayerState state;
        state.load(DiscFolder(d.disc.root(), QString()));
        PC pc(state, PC::Platform{fakeDisplayFactory(d.display), {}});
        pc.setOptions(PlaybackOptions{false, 0});
        pc.open(1, 0);
        EXPECT_EQ(d.display.screen.id, 1u);
    }
    EXPECT_EQ(d.display.screen.id, 3u);
}

TEST(Playback, BandsAndTheIdleTimer) {
    PlaybackDisc d(1);
    PC& pc = d.open(1);
    // Nothing hides while the window has just opened.
    pc.idleTimerFired();
    EXPECT_EQ(pc.windowState(), PlayerState::JustOpened);
    EXPECT_TRUE(pc.pointerShown());

    pc.videoPointerMoved({600, 1024 - 47});
    EXPECT_EQ(pc.windowState(), PlayerState::PointerInPicture);
    EXPECT_FALSE(pc.controlsShown());
    pc.videoPointerMoved({600, 1024 - 46});
    EXPECT_EQ(pc.windowState(), PlayerState::PointerAtBottom);
    EXPECT_TRUE(pc.controlsShown());
    EXPECT_TRUE(d.player.controls);
    pc.idleTimerFired(); // resting in the band keeps the controls
    EXPECT_TRUE(pc.controlsShown());

    pc.videoPointerMoved({1280 - 46, 300});
    EXPECT_EQ(pc.windowState(), PlayerState::PointerAtRight);
    EXPECT_TRUE(pc.panelShown());
    EXPECT_EQ(pc.playerWidth(), 1280 - PC::PanelWidth);
    pc.idleTimerFired();
    EXPECT_TRUE(pc.panelShown());

    pc.videoPointerMoved({600, 300});
    EXPECT_EQ(pc.windowState(), PlayerState::PointerInPicture);
    EXPECT_TRUE(pc.panelShown()); // until the timer
    pc.idleTimerFired();
    EXPECT_EQ(pc.windowState(), PlayerState::Idle);
    EXPECT_FALSE(pc.controlsShown());
    EXPECT_FALSE(d.player.controls);
    EXPECT_FALSE(pc.panelShown());
    EXPECT_FALSE(pc.pointerShown());
    EXPECT_EQ(pc.playerWidth(), 1280);

    pc.videoPointerMoved({600, 301});
    EXPECT_TRUE(pc.pointerShown());
    EXPECT_EQ(pc.idleTimer().interval(), 3000);
    EXPECT_TRUE(pc.idleTimer().isActive());
}

TEST(Playback, TheStripHighlightsTheCellUnderThePointer) {
    PlaybackDisc d(3);
    QImage strip(2 * 2 + 31 * 6, 93, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::darkGray);
    for (int cell = 0; cell < 6; ++cell)
        for (int y = 47; y < 93; ++y)
            for (int x = 0; x < 31; ++x)
                strip.setPixelColor(2 + 31 * cell + x, y, QColor(10 * cell, 200, 0));
    d.controller().setStripTemplate(strip);
    PC& pc = d.open(2);
    EXPECT_EQ(pc.strip().height(), 46);
    // At opening no cell is lit.
    for (int cell = 0; cell < 6; ++cell)
        EXPECT_EQ(pc.strip().pixelColor(2 + 31 * cell + 15, 20), QColor(Qt::darkGray)) << cell;
    struct Case {
        int x, cell;
    };
    for (const Case& c : {Case{1, -1}, Case{2, 0}, Case{32, 0}, Case{33, 1},
                          Case{2 + 31 * 2 + 5, 2}, Case{2 + 31 * 5 + 30, 5}, Case{2 + 31 * 6, 6}}) {
        pc.stripPointerMoved(c.x);
        EXPECT_EQ(pc.hoveredCell(), c.cell) << c.x;
        for (int cell = 0; cell < 6; ++cell) {
            const QColor expected =
                cell == c.cell ? QColor(10 * cell, 200, 0) : QColor(Qt::darkGray);
            EXPECT_EQ(pc.strip().pixelColor(2 + 31 * cell + 15, 20), expected)
                << c.x << " " << cell;
        }
    }
    pc.stripPointerMoved(2 + 31 * 2 + 1);
    pc.stripClicked();
    EXPECT_EQ(d.state.currentMovie, 3);
    pc.stripPointerMoved(1); // left of the first cell
    pc.stripClicked();
    EXPECT_TRUE(pc.isOpen());
}

TEST(Playback, SpacePausesAndPlays) {
    PlaybackDisc d(1);
    PC& pc = d.open(1);
    EXPECT_TRUE(d.player.isPlaying);
    pc.togglePause();
    EXPECT_FALSE(d.player.isPlaying);
    pc.togglePause();
    EXPECT_TRUE(d.player.isPlaying);
}
