// Orvo's start-up and menu window, driven with Qt Test events under the offscreen platform.
#include "MenuWindow.h"
#include "MovieGrid.h"
#include "Orvo.h"
#include "PictureBox.h"
#include "ScreenSaver.h"
#include "SplashWindow.h"
#include "TestDisc.h"
#include "Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

MenuWindow::Options noPreview() {
    MenuWindow::Options o;
    o.preview = false;
    return o;
}

struct Started {
    explicit Started(const TestDisc& disc, const QString& commandLine = {})
        : orvo(disc.root(), commandLine, nullptr, noPreview()) {
        orvo.start();
    }
    MenuWindow& window() { return *orvo.menu(); }
    MenuController& menu() { return orvo.menu()->menu(); }
    Orvo orvo;
};

QPoint rowCentre(MovieGrid* grid, int row) {
    return grid->visualRect(grid->model()->index(row - 1, 1)).center();
}

} // namespace

TEST(OrvoStart, SplashShowsWhileTheMenuLoadsAndClosesOnKeyOrClick) {
    TestDisc disc;
    disc.writeStandard(3);
    disc.writePicture(disc.dataFile(QStringLiteral("Skin/Main")), Qt::darkBlue, "BMP",
                      QSize(300, 200));
    for (int way = 0; way < 2; ++way) {
        Started s(disc);
        SplashWindow* splash = s.orvo.splash();
        ASSERT_NE(splash, nullptr);
        EXPECT_TRUE(splash->isVisible());
        EXPECT_EQ(splash->size(), QSize(300, 200));
        EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(s.window().isVisible());
        EXPECT_TRUE(splash->timer().isActive());
        EXPECT_EQ(splash->timer().interval(), 3000);
        if (way == 0)
            QTest::keyClick(splash, Qt::Key_A);
        else
            QTest::mouseClick(splash, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(s.orvo.splash(), nullptr) << way;
        EXPECT_TRUE(s.window().isVisible());
    }
}

TEST(OrvoStart, SplashClosesByItselfAfterThreeSeconds) {
    TestDisc disc;
    disc.writeStandard(1);
    disc.writePicture(disc.dataFile(QStringLiteral("SKIN/MAIN")), Qt::red, "JPEG", QSize(100, 80));
    Started s(disc);
    ASSERT_NE(s.orvo.splash(), nullptr);
    QTest::qWait(2500);
    EXPECT_NE(s.orvo.splash(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.orvo.splash() == nullptr; }, 2000));
}

TEST(OrvoStart, CommandLineNamesASubfolderOfTheDataFolder) {
    TestDisc disc;
    disc.writeStandard(2); // data/ itself: two movies
    disc.setSubfolder(QStringLiteral("sub"));
    disc.writeStandard(5);
    disc.writePicture(disc.dataFile(QStringLiteral("Skin/Main")), Qt::green, "BMP", QSize(120, 90));
    TestSupport::writeText(disc.file(QStringLiteral("autorun.inf")),
                           QStringLiteral("[autorun]\r\nicon=menu.ico\r\n"));
    disc.writePicture(disc.file(QStringLiteral("menu.ico")), Qt::magenta, "ICO", QSize(32, 32));
    Started s(disc, QStringLiteral("sub"));
    EXPECT_EQ(s.menu().movieCount(), 5);
    ASSERT_NE(s.orvo.splash(), nullptr);
    EXPECT_EQ(s.orvo.splash()->size(), QSize(120, 90));
    // The icon comes from the program folder's autorun.inf and picture.
    const QImage icon = s.window().windowIcon().pixmap(32, 32).toImage();
    EXPECT_EQ(icon.pixelColor(16, 16), QColor(Qt::magenta));
    EXPECT_EQ(s.window().windowTitle(), QStringLiteral("旅の記録"));
}

TEST(OrvoStart, EachMissingFileFallsBackOnItsOwn) {
    enum Missing { Splash, Film, Settings, Autorun, Table, Thumbnail };
    for (int missing = Splash; missing <= Thumbnail; ++missing) {
        SCOPED_TRACE(missing);
        TestDisc disc;
        if (missing != Settings)
            disc.writeSettings(
                4, QStringLiteral("Trip"),
                QStringLiteral("[Setting]\r\nurl=index.htm\r\n[Codec]\r\nCodec1=Xvid\r\n"));
        if (missing != Table)
            disc.writeMovieTable(TestDisc::movies(4));
        disc.writeThumbnails(missing == Settings ? QStringLiteral("0") : QStringLiteral("Trip"), 1,
                             4);
        if (missing == Thumbnail)
            QFile::remove(disc.dataFile(QStringLiteral("Trip3.jpg")));
        if (missing != Splash)
            disc.writePicture(disc.dataFile(QStringLiteral("Skin/Main")), Qt::gray, "BMP",
                              QSize(50, 40));
        if (missing != Film)
            disc.writePicture(disc.dataFile(QStringLiteral("Skin/Film")), Qt::darkRed, "BMP",
                              QSize(200, 30));
        if (missing != Autorun) {
            TestSupport::writeText(disc.file(QStringLiteral("autorun.inf")),
                                   QStringLiteral("[autorun]\r\nicon=menu.ico\r\n"));
            disc.writePicture(disc.file(QStringLiteral("menu.ico")), Qt::magenta, "ICO",
                              QSize(32, 32));
        }
        Started s(disc);
        MenuWindow& w = s.window();
        MenuController& menu = s.menu();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(s.orvo.splash() != nullptr, missing != Splash);
        const QImage upper = w.upperStrip()->picture();
        const QImage lower = w.lowerStrip()->picture();
        ASSERT_FALSE(upper.isNull());
        ASSERT_FALSE(lower.isNull());
        EXPECT_EQ(upper.size() == QSize(200, 30), missing != Film);
        EXPECT_EQ(lower.size() == QSize(200, 30), missing != Film);
        EXPECT_EQ(menu.movieCount(), missing == Settings ? 1 : 4);
        EXPECT_EQ(w.windowTitle(), missing == Settings ? QString() : QStringLiteral("旅の記録"));
        EXPECT_EQ(w.actionButton(MenuWindow::WebButton)->isVisibleTo(&w), missing != Settings);
        EXPECT_EQ(w.codecLabel(1)->text(),
                  missing == Settings ? QString() : QStringLiteral("Xvid"));
        const QColor iconColour = w.windowIcon().pixmap(32, 32).toImage().pixelColor(16, 16);
        EXPECT_EQ(iconColour == QColor(Qt::magenta), missing != Autorun);
        EXPECT_EQ(w.grid()->item(0, 1)->text(),
                  missing == Table ? QString() : QStringLiteral("Movie 1"));
        // Without settings the disc has one movie: thumbnail 3 is past the list.
        EXPECT_EQ(w.thumbnailBox(3)->picture().isNull(),
                  missing == Thumbnail || missing == Settings);
        EXPECT_EQ(w.thumbnailBox(3)->toolTip(),
                  missing == Thumbnail || missing == Table || missing == Settings
                      ? QString()
                      : QStringLiteral("Movie 3"));
        EXPECT_EQ(w.counter()->text(),
                  missing == Settings ? QStringLiteral("1/1") : QStringLiteral("1/4"));
    }
}

TEST(OrvoStart, DamagedFilesShowNothingAndDoNotStopTheMenu) {
    TestDisc disc;
    disc.writeSettings(3);
    disc.write(disc.dataFile(QStringLiteral("movie2.dat")), QByteArray::fromHex("ffff414243"));
    disc.write(disc.dataFile(QStringLiteral("Skin/Main")), QByteArray("\xff\xd8 not a jpeg", 12));
    disc.write(disc.dataFile(QStringLiteral("Trip1.jpg")), QByteArray("BM broken", 9));
    disc.write(disc.dataFile(QStringLiteral("data1.dat")), QByteArray::fromHex("0900414243"));
    Started s(disc);
    EXPECT_EQ(s.orvo.splash(), nullptr);
    EXPECT_TRUE(s.window().isVisible());
    EXPECT_TRUE(s.window().thumbnailBox(1)->picture().isNull());
    EXPECT_EQ(s.window().grid()->item(0, 1)->text(), QString());
    s.menu().gridClicked(1);
    EXPECT_EQ(s.menu().currentMovie(), 1);
    EXPECT_FALSE(s.window().partBox(0)->isEnabled());
}

TEST(MenuWindow, LayoutSizesAndAccessibleNames) {
    TestDisc disc;
    disc.writeStandard(20);
    Started s(disc);
    MenuWindow& w = s.window();
    EXPECT_EQ(w.size(), QSize(Twips::toPixels(9570), Twips::toPixels(7275)));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    MovieGrid* grid = w.grid();
    EXPECT_EQ(grid->rowCount(), 20);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Title"));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Time"));
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Size"));
    EXPECT_EQ(grid->columnWidth(0), Twips::toPixels(250));
    EXPECT_EQ(grid->columnWidth(1), Twips::toPixels(3680));
    EXPECT_EQ(grid->columnWidth(2), Twips::toPixels(700));
    EXPECT_EQ(grid->columnWidth(3), Twips::toPixels(890));
    EXPECT_TRUE(grid->isColumnHidden(4));
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("01:00"));
    // Thirteen movie rows are on screen, each beside its play-list box.
    EXPECT_EQ(grid->rowAt(grid->viewport()->height() - 1), 12);
    for (int i = 1; i <= 13; ++i) {
        const QRect row = grid->visualRect(grid->model()->index(i - 1, 0))
                              .translated(grid->viewport()->mapTo(&w, QPoint()));
        EXPECT_TRUE(row.contains(w.playListBox(i)->geometry().center())) << i;
    }
    EXPECT_EQ(w.thumbnailBox(1)->geometry(), QRect(8, 18, 47, 36));
    EXPECT_EQ(w.partBox(4)->geometry().topLeft(), QPoint(Twips::toPixels(3900 + 720 * 4), 410));
    EXPECT_EQ(w.tabs()->count(), 4);
    EXPECT_EQ(w.tabs()->tabText(0), QStringLiteral("メイン"));
    EXPECT_EQ(w.hoverOption()->text(), QStringLiteral("サムネイルの拡大表示"));
    for (QWidget* child : w.findChildren<QWidget*>()) {
        const bool actable = qobject_cast<PictureBox*>(child) || qobject_cast<QCheckBox*>(child) ||
                             qobject_cast<QAbstractButton*>(child) || child == grid;
        if (actable && child->isVisibleTo(&w)) {
            EXPECT_FALSE(child->accessibleName().isEmpty())
                << child->metaObject()->className() << " " << child->toolTip().toStdString();
        }
    }
}

TEST(MenuWindow, GridClicksAndToolbarButtons) {
    TestDisc disc;
    disc.writeStandard(20);
    Started s(disc);
    MenuWindow& w = s.window();
    MovieGrid* grid = w.grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(grid, 5));
    EXPECT_EQ(s.menu().currentMovie(), 5);
    EXPECT_EQ(w.counter()->text(), QStringLiteral("5/20"));
    EXPECT_EQ(grid->currentRow(), 4);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(4, {}));
    EXPECT_EQ(w.selectedPictureBox()->picture(), w.thumbnailBox(5)->picture());

    auto press = [&](int button) {
        QWidget* b = w.toolbar()->widgetForAction(w.toolbarAction(button));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    };
    press(1); // down
    EXPECT_EQ(w.counter()->text(), QStringLiteral("6/20"));
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(5, {}));
    press(5); // n2
    EXPECT_EQ(s.menu().currentMovie(), 14);
    EXPECT_EQ(grid->topRow(), 14);
    EXPECT_EQ(grid->rowAt(0), 13);
    EXPECT_EQ(w.thumbnailBox(1)->toolTip(), QStringLiteral("Movie 14"));
    EXPECT_EQ(w.thumbnailBox(8)->toolTip(), QString());
    EXPECT_FALSE(w.playListBox(8)->isEnabled());
    EXPECT_FALSE(w.toolbarAction(6)->isEnabled()); // n3: no third page
    // And it looks so: much darker than the enabled page button beside it.
    auto light = [&](int button) {
        const QImage shot = w.toolbar()->widgetForAction(w.toolbarAction(button))->grab().toImage();
        double sum = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                sum += qGray(shot.pixel(x, y));
        return sum / (shot.width() * shot.height());
    };
    EXPECT_GT(light(5) - light(6), 20) << light(5) << " " << light(6);
    press(10); // time
    EXPECT_TRUE(grid->isColumnHidden(2));
    EXPECT_FALSE(w.toolbarAction(10)->isChecked());
    EXPECT_EQ(grid->columnWidth(1), Twips::toPixels(5270 - 890));
    press(10);
    EXPECT_FALSE(grid->isColumnHidden(2));
    EXPECT_TRUE(w.toolbarAction(10)->isChecked());

    // An empty row under the list changes nothing.
    TestDisc small;
    small.writeStandard(3);
    Started t(small);
    QTest::mouseClick(t.window().grid()->viewport(), Qt::LeftButton, {},
                      rowCentre(t.window().grid(), 2));
    QTest::mouseClick(t.window().grid()->viewport(), Qt::LeftButton, {},
                      rowCentre(t.window().grid(), 9));
    EXPECT_EQ(t.menu().currentMovie(), 2);
    EXPECT_EQ(t.window().grid()->currentRow(), 1);
    EXPECT_TRUE(t.window().grid()->selectionModel()->isRowSelected(1, {}));
}

TEST(MenuWindow, ThumbnailsPartsAndHover) {
    TestDisc disc;
    disc.writeStandard(20);
    disc.writePicture(disc.dataFile(QStringLiteral("part16-2.jpg")), Qt::yellow);
    disc.writeParts(16, {{QStringLiteral("OP"), 0.0f, {}},
                         {QStringLiteral("本編"), 4501.0f, QStringLiteral("part16-2.jpg")}});
    Started s(disc);
    MenuWindow& w = s.window();
    s.menu().gridClicked(14);
    QTest::mouseClick(w.thumbnailBox(3), Qt::LeftButton);
    EXPECT_EQ(s.menu().currentMovie(), 16);
    EXPECT_EQ(w.counter()->text(), QStringLiteral("14/20")); // not changed by a thumbnail
    EXPECT_TRUE(w.grid()->selectionModel()->isRowSelected(15, {}));
    EXPECT_FALSE(w.partBox(0)->isEnabled());
    EXPECT_TRUE(w.partBox(1)->isEnabled());
    EXPECT_EQ(w.partBox(1)->toolTip(), QStringLiteral("本編"));

    QTest::mouseMove(w.thumbnailBox(2), QPoint(10, 10));
    EXPECT_TRUE(w.hoverBox()->isVisible());
    EXPECT_EQ(w.hoverBox()->geometry(), QRect(512, 72, 123, 93));
    QTest::mouseMove(w.grid()->viewport(), QPoint(20, 100));
    EXPECT_FALSE(w.hoverBox()->isVisible());
    QTest::mouseMove(w.partBox(1), QPoint(5, 5));
    EXPECT_TRUE(w.hoverBox()->isVisible());
    EXPECT_EQ(w.hoverBox()->y(), 272);
    EXPECT_EQ(w.partTitleLabel()->text(), QStringLiteral("本編"));
    EXPECT_EQ(w.partTimeLabel()->text(), QStringLiteral("75:01"));
    QTest::mouseMove(w.lowerStrip(), QPoint(2, 2));
    EXPECT_FALSE(w.hoverBox()->isVisible());

    // Unticking the hover option on the settings tab turns the preview off.
    w.tabs()->setCurrentIndex(MenuWindow::SettingsTab);
    QTest::mouseClick(w.hoverOption(), Qt::LeftButton);
    EXPECT_FALSE(w.hoverOption()->isChecked());
    w.tabs()->setCurrentIndex(MenuWindow::MainTab);
    QTest::mouseMove(w.thumbnailBox(4), QPoint(10, 10));
    EXPECT_FALSE(w.hoverBox()->isVisible());
}

TEST(MenuWindow, PlayListBoxesScrollingSelectAllAndInfoTab) {
    TestDisc disc;
    disc.writeStandard(20);
    TestSupport::writeText(disc.dataFile(QStringLiteral("data2.txt")),
                           QStringLiteral("二番目の情報\r\n"));
    Started s(disc);
    MenuWindow& w = s.window();
    PlayerState& state = s.orvo.state();
    QTest::mouseClick(w.playListBox(2), Qt::LeftButton);
    EXPECT_EQ(state.playList[2], 0);
    w.grid()->verticalScrollBar()->setValue(1); // top row 2
    EXPECT_FALSE(w.playListBox(1)->isChecked());
    EXPECT_TRUE(w.playListBox(2)->isChecked());
    QTest::mouseClick(w.selectAllBox(), Qt::LeftButton);
    EXPECT_FALSE(w.selectAllBox()->isChecked());
    EXPECT_EQ(state.playList.count(0), 21);
    EXPECT_FALSE(w.playListBox(5)->isChecked());
    QTest::mouseClick(w.selectAllBox(), Qt::LeftButton);
    EXPECT_EQ(state.playList.count(1), 20);

    w.tabs()->setCurrentIndex(MenuWindow::InfoTab);
    EXPECT_EQ(w.infoLabel()->text(), QString());
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, rowCentre(w.grid(), 2));
    EXPECT_EQ(w.infoLabel()->text(), QStringLiteral("二番目の情報"));
}

TEST(MenuWindow, AltEnterShowsTheMenuAgain) {
    TestDisc disc;
    disc.writeStandard(2);
    Started s(disc);
    MenuWindow& w = s.window();
    w.hide();
    s.orvo.state().playbackWindow = PlayerState::JustOpened;
    QTest::keyPress(w.grid(), Qt::Key_Alt);
    QTest::keyPress(w.grid(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(s.orvo.state().playbackWindow, PlayerState::NoPlaybackWindow);
    QTest::keyRelease(w.grid(), Qt::Key_Return, Qt::AltModifier);
    QTest::keyRelease(w.grid(), Qt::Key_Alt);
    EXPECT_FALSE(s.menu().keyDown(18));
}

TEST(MenuWindow, WorksWithoutItsPreviewModule) {
    // The test program's folder holds no preview module: the menu goes on without a player.
    TestDisc disc;
    disc.writeStandard(3);
    disc.writeVideo(QStringLiteral("movie/m2.mp4"));
    MenuWindow::Options options;
    options.factory = previewModuleFactory();
    Orvo orvo(disc.root(), QString(), nullptr, options);
    orvo.start();
    EXPECT_FALSE(orvo.menu()->startPreview());
    EXPECT_EQ(orvo.menu()->player(), nullptr);
    EXPECT_EQ(orvo.menu()->video(), nullptr);
    orvo.menu()->menu().gridClicked(2);
    EXPECT_EQ(orvo.menu()->counter()->text(), QStringLiteral("2/3"));
    EXPECT_TRUE(orvo.menu()->grid()->selectionModel()->isRowSelected(1, {}));
}
