// The menu's logic without a window: start-up values, toolbar page arithmetic, column
// toggles, grid and thumbnail clicks, the part strip, the hover preview, the play-list boxes
// and the key state.
#include "FakePreview.h"
#include "MenuController.h"
#include "ScreenSaver.h"
#include "TestDisc.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class FixedScreenSaver final : public ScreenSaverProbe {
public:
    explicit FixedScreenSaver(bool active) : m_active(active) {}
    bool isActive() override { return m_active; }

private:
    bool m_active;
};

// A loaded disc with its menu started.
struct Menu {
    explicit Menu(int count, bool thumbnails = true) {
        disc.writeSettings(count);
        disc.writeMovieTable(TestDisc::movies(count));
        if (thumbnails)
            disc.writeThumbnails(QStringLiteral("Trip"), 1, count);
        load();
    }
    void load() {
        state.load(DiscFolder(disc.root(), {}));
        menu = std::make_unique<MenuController>(state);
        menu->setPreview(&preview);
        menu->start();
    }
    // The movie the thumbnail shows, told by its colour.
    int movieOnThumbnail(int k) const {
        const QImage& p = menu->thumbnail(k).picture;
        return p.isNull() ? 0
                          : TestDisc::movieOfColour(p.pixelColor(p.width() / 2, p.height() / 2));
    }
    void setCurrent(int c, int top) {
        // Reach the position through the grid: a click selects, a scroll moves the top row.
        menu->gridClicked(c);
        menu->gridScrolled(top);
    }

    TestDisc disc;
    PlayerState state;
    FakePreview preview;
    std::unique_ptr<MenuController> menu;
};

constexpr int Down = 1, Up = 2, N1 = 4, N4 = 7, N5 = 8, Time = 10, Size = 11, Codec = 12;

} // namespace

TEST(MenuStart, GridPagesBoxesAndToolbarFollowTheCount) {
    struct Case {
        int count;
        int rows;
        int titleWidth;
        int extraPages;
        int lastEnabledButton;
        int lastEnabledBox;
    };
    const Case cases[] = {
        {13, 14, 3880, 0, 4, 13}, {14, 15, 3680, 1, 5, 13}, {5, 14, 3880, 0, 4, 5},
        {70, 71, 3680, 5, 9, 13}, {0, 14, 3880, 0, 4, 0},
    };
    for (const Case& c : cases) {
        Menu m(c.count);
        MenuController& menu = *m.menu;
        SCOPED_TRACE(c.count);
        EXPECT_EQ(menu.rowCount(), c.rows);
        EXPECT_EQ(menu.columnWidth(0), 250);
        EXPECT_EQ(menu.columnWidth(1), c.titleWidth);
        EXPECT_EQ(menu.columnWidth(2), 700);
        EXPECT_EQ(menu.columnWidth(3), 890);
        EXPECT_EQ(menu.columnWidth(4), 0);
        EXPECT_EQ(menu.extraPages(), c.extraPages);
        for (int b = 1; b <= 9; ++b)
            EXPECT_EQ(menu.toolbarEnabled(b), b <= c.lastEnabledButton) << b;
        for (int b = 10; b <= 12; ++b)
            EXPECT_TRUE(menu.toolbarEnabled(b));
        EXPECT_TRUE(menu.toolbarPressed(Time));
        EXPECT_TRUE(menu.toolbarPressed(Size));
        for (int i = 1; i <= 13; ++i) {
            EXPECT_EQ(menu.playListBox(i).enabled, i <= c.lastEnabledBox) << i;
            EXPECT_EQ(menu.playListBox(i).checked, i <= c.lastEnabledBox) << i;
        }
        for (int k = 1; k <= 13; ++k) {
            EXPECT_EQ(m.movieOnThumbnail(k), k <= c.count ? k : 0) << k;
            EXPECT_EQ(menu.thumbnail(k).toolTip,
                      k <= c.count ? QStringLiteral("Movie %1").arg(k) : QString())
                << k;
        }
        EXPECT_EQ(menu.currentMovie(), 1);
        EXPECT_EQ(menu.counterText(), QStringLiteral("1/%1").arg(c.count));
        EXPECT_EQ(menu.shownPage(), 0);
        EXPECT_FALSE(menu.rowHighlighted());
        for (int k = 0; k < 5; ++k)
            EXPECT_FALSE(menu.part(k).enabled);
    }
}

TEST(MenuStart, CellTextsAndEmptyRows) {
    Menu m(3);
    m.state.movies[2].time = 3600.0f;
    m.state.movies[3].time = 5025.9f;
    EXPECT_EQ(m.menu->cellText(1, 1), QStringLiteral("Movie 1"));
    EXPECT_EQ(m.menu->cellText(1, 2), QStringLiteral("01:00"));
    EXPECT_EQ(m.menu->cellText(2, 2), QStringLiteral("1:00:00"));
    EXPECT_EQ(m.menu->cellText(3, 2), QStringLiteral("1:23:45"));
    EXPECT_EQ(m.menu->cellText(1, 3), QStringLiteral("320ｘ240"));
    EXPECT_EQ(m.menu->cellText(1, 4), QStringLiteral("movie\\m1.mp4"));
    EXPECT_EQ(m.menu->cellText(4, 1), QString());
}

TEST(MenuStart, MissingMovieTableAndThumbnails) {
    Menu m(5, false);
    m.disc.write(m.disc.dataFile(QStringLiteral("movie2.dat")), {});
    QFile::remove(m.disc.dataFile(QStringLiteral("movie2.dat")));
    m.disc.writeThumbnails(QStringLiteral("Trip"), 2, 2);
    m.load();
    EXPECT_EQ(m.menu->rowCount(), 14);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(m.menu->cellText(r, c), QString());
    // A missing thumbnail stays empty without a tip; the one there shows.
    EXPECT_TRUE(m.menu->thumbnail(1).picture.isNull());
    EXPECT_EQ(m.menu->thumbnail(1).toolTip, QString());
    EXPECT_EQ(m.movieOnThumbnail(2), 2);
}

TEST(MenuStart, RecordsTheScreenSaver) {
    Menu m(1);
    FixedScreenSaver on(true), off(false);
    m.menu->start(&on);
    EXPECT_TRUE(m.menu->screenSaverWasActive());
    m.menu->start(&off);
    EXPECT_FALSE(m.menu->screenSaverWasActive());
}

TEST(MenuToolbar, PageArithmetic) {
    struct Case {
        int count, current, top, button;
        int expectCurrent, expectTop, expectPage;
        int firstThumbnailMovie; // 0: none shown
    };
    const Case cases[] = {
        // down from the last visible row turns the list a page
        {20, 13, 1, Down, 14, 14, 1, 14},
        // up onto the top row turns it back
        {20, 15, 14, Up, 14, 1, 1, 14},
        // up above the top row leaves the list; the thumbnails go to page 0
        {20, 14, 14, Up, 13, 14, 0, 1},
        // at the end nothing moves
        {20, 20, 14, Down, 20, 14, 1, 14},
        // at the start nothing moves
        {20, 1, 1, Up, 1, 1, 0, 1},
        {45, 1, 1, N4, 40, 40, 3, 40},
        {70, 60, 53, N1, 1, 1, 0, 1},
        {70, 1, 1, N5, 53, 53, 4, 53},
        // past the fifth page with down
        {70, 65, 53, Down, 66, 66, 5, 66},
        {70, 66, 66, Up, 65, 66, 4, 53},
        {20, 7, 1, Codec, 7, 1, 0, 1},
    };
    for (const Case& c : cases) {
        Menu m(c.count);
        m.setCurrent(c.current, c.top);
        ASSERT_EQ(m.menu->topRow(), c.top);
        m.preview.calls.clear();
        const QString counterBefore = m.menu->counterText();
        m.menu->toolbarClicked(c.button);
        SCOPED_TRACE(testing::Message() << "N=" << c.count << " c=" << c.current << " top=" << c.top
                                        << " button=" << c.button);
        EXPECT_EQ(m.menu->currentMovie(), c.expectCurrent);
        EXPECT_EQ(m.menu->gridRow(), c.expectCurrent);
        EXPECT_TRUE(m.menu->rowHighlighted());
        EXPECT_EQ(m.menu->topRow(), c.expectTop);
        EXPECT_EQ(m.menu->shownPage(), c.expectPage);
        EXPECT_EQ(m.movieOnThumbnail(1), c.firstThumbnailMovie);
        if (c.button == Down || c.button == Up)
            EXPECT_EQ(m.menu->counterText(),
                      QStringLiteral("%1/%2").arg(c.expectCurrent).arg(c.count));
        else
            EXPECT_EQ(m.menu->counterText(), counterBefore);
        // The toolbar moves the selection only: no movie is loaded.
        EXPECT_TRUE(m.preview.calls.isEmpty())
            << m.preview.calls.join(QLatin1Char(',')).toStdString();
    }
}

TEST(MenuToolbar, LastPageShowsEmptyThumbnails) {
    Menu m(20);
    m.setCurrent(13, 1);
    m.menu->toolbarClicked(Down);
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(m.movieOnThumbnail(k), 13 + k);
    for (int k = 8; k <= 13; ++k) {
        EXPECT_TRUE(m.menu->thumbnail(k).picture.isNull());
        EXPECT_EQ(m.menu->thumbnail(k).toolTip, QString());
    }
}

TEST(MenuToolbar, DisabledPageButtonsDoNothing) {
    Menu m(20);
    m.menu->toolbarClicked(N4);
    EXPECT_EQ(m.menu->currentMovie(), 1);
    EXPECT_FALSE(m.menu->rowHighlighted());
}

TEST(MenuToolbar, ColumnTogglesAndTotals) {
    struct Step {
        int button;
        int title, time, size;
    };
    struct Case {
        int count;
        QList<Step> steps;
    };
    const Case cases[] = {
        {5,
         {{Time, 4580, 0, 890}, {Size, 5500, 0, 0}, {Time, 4770, 700, 0}, {Size, 3910, 700, 890}}},
        {20,
         {{Size, 4600, 700, 0}, {Time, 5270, 0, 0}, {Size, 4410, 0, 890}, {Time, 3680, 700, 890}}},
    };
    for (const Case& c : cases) {
        Menu m(c.count);
        bool timeShown = true, sizeShown = true;
        for (const Step& s : c.steps) {
            m.menu->toolbarClicked(s.button);
            (s.button == Time ? timeShown : sizeShown) ^= true;
            SCOPED_TRACE(testing::Message() << "N=" << c.count << " button " << s.button);
            EXPECT_EQ(m.menu->columnWidth(1), s.title);
            EXPECT_EQ(m.menu->columnWidth(2), s.time);
            EXPECT_EQ(m.menu->columnWidth(3), s.size);
            EXPECT_EQ(m.menu->toolbarPressed(Time), timeShown);
            EXPECT_EQ(m.menu->toolbarPressed(Size), sizeShown);
        }
    }
}

TEST(MenuGrid, ClickLoadsTheMovieAndItsParts) {
    Menu m(20);
    m.disc.writeVideo(QStringLiteral("MOVIE/M15.MP4"));
    m.disc.writePicture(m.disc.dataFile(QStringLiteral("part15-1.jpg")), Qt::green);
    m.disc.writeParts(15, {{QStringLiteral("プロローグ"), 0.0f, QStringLiteral("part15-1.jpg")},
                           {QStringLiteral("本編"), 75.0f, QString()},
                           {QStringLiteral("次回予告"), 4500.5f, QStringLiteral("missing.jpg")}});
    m.disc.write(m.disc.dataFile(QStringLiteral("data15.txt")), "info of 15\r\n");
    m.menu->setInfoMode(1);
    m.menu->gridClicked(15);
    EXPECT_EQ(m.menu->currentMovie(), 15);
    EXPECT_EQ(m.menu->counterText(), QStringLiteral("15/20"));
    EXPECT_EQ(m.menu->shownPage(), 1);
    EXPECT_EQ(m.movieOnThumbnail(2), 15);
    EXPECT_EQ(m.preview.calls, (QStringList{QStringLiteral("pause"), QStringLiteral("load")}));
    EXPECT_EQ(m.preview.file, m.disc.file(QStringLiteral("MOVIE/M15.MP4")));
    EXPECT_TRUE(m.menu->rowHighlighted());
    EXPECT_EQ(m.menu->gridRow(), 15);
    EXPECT_EQ(m.menu->infoText(), QStringLiteral("info of 15"));
    // Parts with a picture name are shown and can be clicked; a missing picture leaves the
    // part empty but there.
    EXPECT_TRUE(m.menu->part(0).enabled);
    EXPECT_FALSE(m.menu->part(0).picture.isNull());
    EXPECT_EQ(m.menu->part(0).toolTip, QStringLiteral("プロローグ"));
    EXPECT_FALSE(m.menu->part(1).enabled);
    EXPECT_TRUE(m.menu->part(2).enabled);
    EXPECT_TRUE(m.menu->part(2).picture.isNull());
    EXPECT_FALSE(m.menu->part(3).enabled);
    // The selected-movie picture is the movie's thumbnail.
    EXPECT_EQ(m.menu->selectedPicture(), m.menu->thumbnail(2).picture);

    m.menu->partClicked(2);
    EXPECT_EQ(m.preview.calls.last(), QStringLiteral("seek 4500.5"));
}

TEST(MenuGrid, StartPositionAppliesAndMissingVideoClosesThePreview) {
    Menu m(3);
    m.disc.writeVideo(QStringLiteral("movie/m2.mp4"));
    m.state.startPosition = 42;
    m.state.startMovie = 2;
    m.menu->gridClicked(2);
    EXPECT_EQ(m.preview.calls, (QStringList{QStringLiteral("pause"), QStringLiteral("load"),
                                            QStringLiteral("seek 42")}));
    m.preview.calls.clear();
    m.menu->gridClicked(3);
    EXPECT_EQ(m.preview.calls, (QStringList{QStringLiteral("pause"), QStringLiteral("close")}));
    EXPECT_EQ(m.menu->currentMovie(), 3);
    EXPECT_EQ(m.menu->gridRow(), 3);
}

// Back from full screen the preview shows where it was left; that position belongs to its
// movie, and another movie starts from its beginning.
TEST(MenuGrid, TheStartPositionBelongsToItsMovie) {
    Menu m(3);
    m.disc.writeVideo(QStringLiteral("movie/m1.mp4"));
    m.disc.writeVideo(QStringLiteral("movie/m2.mp4"));
    m.menu->gridClicked(1);
    m.preview.calls.clear();
    m.menu->playbackClosed(1, 9);
    EXPECT_EQ(m.preview.calls, QStringList{QStringLiteral("seek 9")});
    m.preview.calls.clear();
    m.menu->gridClicked(2);
    EXPECT_EQ(m.preview.calls, (QStringList{QStringLiteral("pause"), QStringLiteral("load")}));
    m.preview.calls.clear();
    m.menu->gridClicked(1);
    EXPECT_EQ(m.preview.calls, (QStringList{QStringLiteral("pause"), QStringLiteral("load"),
                                            QStringLiteral("seek 9")}));
}

TEST(MenuGrid, EmptyRowAndBusyPreviewChangeNothing) {
    Menu m(5);
    m.menu->gridClicked(2);
    m.preview.calls.clear();
    m.menu->gridClicked(9); // an empty row under the list
    EXPECT_EQ(m.menu->currentMovie(), 2);
    EXPECT_EQ(m.menu->gridRow(), 2);
    EXPECT_EQ(m.menu->counterText(), QStringLiteral("2/5"));
    EXPECT_EQ(m.preview.calls, QStringList{QStringLiteral("pause")});

    m.preview.calls.clear();
    m.preview.state = 3; // still opening a file
    m.menu->gridClicked(4);
    m.menu->thumbnailClicked(4);
    EXPECT_EQ(m.menu->currentMovie(), 2);
    EXPECT_TRUE(m.preview.calls.isEmpty());
    // Part clicks seek in every state.
    m.preview.file = QStringLiteral("x");
    m.state.parts[1].time = 12.0f;
    m.menu->partClicked(1);
    EXPECT_EQ(m.preview.calls, QStringList{QStringLiteral("seek 12")});
}

TEST(MenuThumbnails, ClickLoadsWithoutCounterOrStartPosition) {
    Menu m(20);
    m.disc.writeVideo(QStringLiteral("movie/m16.mp4"));
    m.setCurrent(14, 14);
    m.state.startPosition = 30;
    m.preview.calls.clear();
    m.menu->thumbnailClicked(3); // page 1: movie 16
    EXPECT_EQ(m.menu->currentMovie(), 16);
    EXPECT_EQ(m.menu->gridRow(), 16);
    EXPECT_EQ(m.menu->counterText(), QStringLiteral("14/20"));
    EXPECT_EQ(m.preview.calls, (QStringList{QStringLiteral("pause"), QStringLiteral("load")}));
    EXPECT_EQ(m.menu->selectedPicture(), m.menu->thumbnail(3).picture);

    // A thumbnail past the list does nothing.
    m.preview.calls.clear();
    m.menu->thumbnailClicked(10);
    EXPECT_EQ(m.menu->currentMovie(), 16);
    EXPECT_EQ(m.preview.calls, QStringList{QStringLiteral("pause")});

    // A double-click plays what the click before it loaded; a thumbnail without video closes.
    m.preview.calls.clear();
    m.menu->thumbnailDoubleClicked(3);
    EXPECT_EQ(m.preview.calls, QStringList{QStringLiteral("play")});
    m.preview.calls.clear();
    m.menu->thumbnailClicked(4);
    m.menu->thumbnailDoubleClicked(4);
    EXPECT_EQ(m.preview.calls, (QStringList{QStringLiteral("pause"), QStringLiteral("close"),
                                            QStringLiteral("pause"), QStringLiteral("close")}));
}

TEST(MenuHover, ThumbnailsPartsAndLabels) {
    Menu m(3);
    m.disc.writePicture(m.disc.dataFile(QStringLiteral("p1.jpg")), Qt::blue);
    m.disc.writeParts(1, {{QStringLiteral("OP"), 4500.0f, QStringLiteral("p1.jpg")},
                          {QStringLiteral("ED"), 61.9f, QStringLiteral("p1.jpg")}});
    m.menu->gridClicked(1);

    m.menu->pointerOverThumbnail(2);
    EXPECT_TRUE(m.menu->hoverVisible());
    EXPECT_EQ(m.menu->hoverTop(), 1080);
    EXPECT_EQ(m.menu->hoverPicture(), m.menu->thumbnail(2).picture);
    m.menu->pointerOverThumbnail(5); // no picture there
    EXPECT_FALSE(m.menu->hoverVisible());

    m.menu->pointerOverPart(0);
    EXPECT_TRUE(m.menu->hoverVisible());
    EXPECT_EQ(m.menu->hoverTop(), 4080);
    EXPECT_EQ(m.menu->partTitleText(), QStringLiteral("OP"));
    EXPECT_EQ(m.menu->partTimeText(), QStringLiteral("75:00"));
    m.menu->pointerOverPart(1);
    EXPECT_EQ(m.menu->partTitleText(), QStringLiteral("ED"));
    EXPECT_EQ(m.menu->partTimeText(), QStringLiteral("01:01"));

    // The list or a strip's background hides the box; coming back shows it again.
    m.menu->pointerOverBackground();
    EXPECT_FALSE(m.menu->hoverVisible());
    m.menu->pointerOverPart(1);
    EXPECT_TRUE(m.menu->hoverVisible());

    // Without the hover option nothing shows.
    m.menu->setHoverEnabled(false);
    EXPECT_FALSE(m.menu->hoverVisible());
    m.menu->pointerOverThumbnail(1);
    EXPECT_FALSE(m.menu->hoverVisible());
}

// A page turned under the pointer by continuous play: the box does not go on showing a
// thumbnail of the page before; the next move over the thumbnails shows the new one.
TEST(MenuHover, APageTurnedUnderThePointerDropsTheOldPicture) {
    Menu m(20);
    m.disc.writeVideo(QStringLiteral("movie/m13.mp4"));
    m.disc.writeVideo(QStringLiteral("movie/m14.mp4"));
    m.setCurrent(13, 1);
    m.menu->pointerOverThumbnail(1);
    ASSERT_TRUE(m.menu->hoverVisible());
    const QImage before = m.menu->hoverPicture();
    m.preview.reportEndOfStream();
    ASSERT_EQ(m.menu->currentMovie(), 14);
    ASSERT_EQ(m.menu->shownPage(), 1);
    EXPECT_FALSE(m.menu->hoverVisible());
    m.menu->pointerOverThumbnail(1);
    EXPECT_TRUE(m.menu->hoverVisible());
    EXPECT_EQ(m.menu->hoverPicture(), m.menu->thumbnail(1).picture);
    EXPECT_NE(m.menu->hoverPicture(), before);
}

TEST(MenuPlayList, BoxesFollowScrollingAndSelectAll) {
    Menu m(20);
    m.menu->playListBoxClicked(3, false);
    EXPECT_EQ(m.state.playList[3], 0);
    m.menu->gridScrolled(3);
    EXPECT_FALSE(m.menu->playListBox(1).checked); // movie 3
    EXPECT_TRUE(m.menu->playListBox(2).checked);
    m.menu->playListBoxClicked(13, false); // movie 15
    EXPECT_EQ(m.state.playList[15], 0);
    // Boxes beside rows without a movie are off and do nothing.
    m.menu->gridScrolled(14);
    EXPECT_TRUE(m.menu->playListBox(7).enabled); // movie 20
    EXPECT_FALSE(m.menu->playListBox(8).enabled);
    m.menu->playListBoxClicked(8, true);
    EXPECT_EQ(m.state.playList.size(), 21);

    m.menu->selectAllClicked(true);
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(m.state.playList[i], 1) << i;
    m.menu->selectAllClicked(false);
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(m.state.playList[i], 0) << i;
    EXPECT_FALSE(m.menu->playListBox(1).checked);
}

TEST(MenuPlayList, SelectAllWithMoreThanSeventyMovies) {
    // The disc says 80; the table holds 70 and the box covers them all.
    TestDisc disc;
    disc.writeSettings(80);
    disc.writeMovieTable(TestDisc::movies(70));
    PlayerState state;
    state.load(DiscFolder(disc.root(), {}));
    MenuController menu(state);
    menu.start();
    EXPECT_EQ(menu.movieCount(), 70);
    EXPECT_EQ(menu.counterText(), QStringLiteral("1/70"));
    menu.selectAllClicked(false);
    EXPECT_EQ(state.playList.count(0), 71);
    menu.selectAllClicked(true);
    EXPECT_EQ(state.playList.count(1), 70);
}

TEST(MenuKeys, AltEnterBringsTheMenuBackFromAJustOpenedPlaybackWindow) {
    Menu m(1);
    int requests = 0;
    QObject::connect(m.menu.get(), &MenuController::mainWindowRequested, [&] { ++requests; });
    m.menu->keyPressed(13);
    m.menu->keyPressed(18);
    EXPECT_EQ(requests, 0); // no playback window
    m.menu->keyReleased(13);
    m.menu->keyReleased(18);
    m.state.playbackWindow = PlayerState::JustOpened;
    m.menu->keyPressed(18);
    EXPECT_TRUE(m.menu->keyDown(18));
    m.menu->keyPressed(13);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(m.state.playbackWindow, PlayerState::NoPlaybackWindow);
    m.menu->keyReleased(18);
    EXPECT_FALSE(m.menu->keyDown(18));
    m.menu->keyPressed(300); // outside the key codes
    EXPECT_FALSE(m.menu->keyDown(300));
}

TEST(MenuDisc, UpperCaseNames) {
    TestDisc disc;
    disc.writeSettings(QStringLiteral("[Title]\r\nFileNum=2\r\nDefDir=Trip\r\n"),
                       QStringLiteral("MOVIE.INI"));
    disc.writeMovieTable(TestDisc::movies(2), QStringLiteral("MOVIE2.DAT"));
    disc.writePicture(disc.dataFile(QStringLiteral("TRIP2.JPG")), TestDisc::colourOf(2));
    disc.writePicture(disc.dataFile(QStringLiteral("PART2-1.JPG")), Qt::green);
    disc.write(disc.dataFile(QStringLiteral("DATA2.DAT")),
               PartFile::encode({{QStringLiteral("OP"), 1.0f, QStringLiteral("part2-1.jpg")}}));
    disc.writeVideo(QStringLiteral("Movie/M2.mp4"));
    PlayerState state;
    state.load(DiscFolder(disc.root(), {}));
    FakePreview preview;
    MenuController menu(state);
    menu.setPreview(&preview);
    menu.start();
    EXPECT_EQ(menu.movieCount(), 2);
    EXPECT_EQ(menu.cellText(2, 1), QStringLiteral("Movie 2"));
    EXPECT_FALSE(menu.thumbnail(2).picture.isNull());
    menu.gridClicked(2);
    EXPECT_EQ(preview.file, disc.file(QStringLiteral("Movie/M2.mp4")));
    EXPECT_FALSE(menu.part(0).picture.isNull());
}
