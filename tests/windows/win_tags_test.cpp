// The information panel of Orvo on Windows shows the clip's tags: Windows' media APIs give
// none, so the menu's preview reads them from the file.
#include "MenuController.h"
#include "MenuWindow.h"
#include "MovieInfo.h"
#include "Orvo.h"
#include "PreviewPort.h"
#include "TestDisc.h"
#include "TestMedia.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(WindowsTags, TheInfoPanelShowsTheTagsOfTheMovieInThePreview) {
    TestDisc disc;
    disc.writeStandard(2);
    disc.writeVideo(QStringLiteral("movie\\m1.mp4"), TestMedia::path(TestMedia::Mp4_4x3));
    disc.writeVideo(QStringLiteral("movie\\m2.mp4"), TestMedia::path(TestMedia::Mp4_16x9));
    Orvo orvo(disc.root(), {}, nullptr);
    orvo.start();
    ASSERT_NE(orvo.menu(), nullptr);
    ASSERT_TRUE(orvo.menu()->startPreview());
    MenuWindow& w = *orvo.menu();
    MenuController& menu = w.menu();
    w.tabs()->setCurrentIndex(MenuWindow::InfoTab);

    const MovieInfo::Tags tagged{TestMedia::Mp4Title, TestMedia::Mp4Author, TestMedia::Mp4Copyright,
                                 TestMedia::Mp4Comment};
    const struct {
        int movie;
        MovieInfo::Tags tags;
    } cases[] = {{1, tagged}, {2, {}}};
    for (const auto& c : cases) {
        menu.gridClicked(c.movie);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return menu.preview()->openState() == PreviewPort::Open; }, 10000))
            << c.movie;
        EXPECT_EQ(MovieInfo::tagLines(menu.preview()->tags()).toStdString(),
                  MovieInfo::tagLines(c.tags).toStdString());
        QTest::mouseClick(w.infoOption(MenuController::TagsOption), Qt::LeftButton);
        EXPECT_TRUE(w.infoLabel()->text().endsWith(MovieInfo::tagLines(c.tags)))
            << c.movie << ": " << w.infoLabel()->text().toStdString();
    }
}

} // namespace
