// The chapter tab in the main window: a project opened through the dialog, movies dropped on
// the movie list, and the tab "詳細設定" reading them and saving into the project.
#include "ChapterFixture.h"
#include "ChapterTab.h"
#include "EditorApp.h"
#include "Form1.h"
#include "MovieListPanel.h"
#include "NewProject.h"
#include "Open2.h"
#include "PartFile.h"
#include "ProjectCatalog.h"
#include "TestMedia.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ChapterWindow, TheTabReadsTheMovieListAndSavesIntoTheProject) {
    TestSupport::TempFolder tmp;
    TestSupport::ScriptedMessages messages;
    TestSupport::writeBytes(tmp.file(ProjectCatalog::portableMarker()), {});
    QDir(tmp.path()).mkdir(QStringLiteral("Title"));
    EditorApp app(tmp.path());
    app.start();
    Form1* main =
        TestSupport::createAndOpenProject(app, QStringLiteral("旅行"), QStringLiteral("Trip"));
    ASSERT_NE(main, nullptr);

    MovieListPanel* list = main->movieList();
    list->dropPaths({TestMedia::path(TestMedia::Mp4_4x3), TestMedia::path(TestMedia::Mp4_16x9)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isProbing(); }, 10000));
    ASSERT_EQ(list->movieCount(), 2);

    auto* tab = main->findChild<ChapterTab*>();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(main->Combo1(), tab->movieChooser());
    main->SSTab1()->setCurrentIndex(1);
    ASSERT_EQ(tab->movieTable()->rowCount(), 2);
    ASSERT_EQ(tab->movieChooser()->count(), 2);
    EXPECT_TRUE(tab->movieTable()->isVisible());

    const QString wide = TestMedia::path(TestMedia::Mp4_16x9);
    const int row = tab->movieChooser()->findText(wide);
    ASSERT_GE(row, 0);
    tab->chooseMovie(row + 1);
    EXPECT_EQ(tab->editor()->movieFile(), wide);
    tab->editor()->setTitle(1, QStringLiteral("本編"));
    tab->editor()->setTime(1, QStringLiteral("1"));
    QTest::mouseClick(tab->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'\n').toStdString();

    const QString data = tmp.file(QStringLiteral("Title/Trip/data/"));
    const QList<PartRecord> parts =
        PartFile::readFile(data + QStringLiteral("data%1.dat").arg(row + 1));
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts[0], (PartRecord{QStringLiteral("本編"), 1.0f, {}}));
    EXPECT_EQ(tab->movieTable()->item(row, 1)->text(), QStringLiteral("○"));

    // Another tab hides the movie table; coming back keeps the movie.
    main->SSTab1()->setCurrentIndex(0);
    EXPECT_FALSE(tab->movieTable()->isVisible());
    main->SSTab1()->setCurrentIndex(1);
    EXPECT_EQ(tab->movieNumberLabel()->text(), QString::number(row + 1));
    EXPECT_EQ(tab->movieChooser()->currentIndex(), row);
    EXPECT_EQ(tab->movieTable()->item(row, 1)->text(), QStringLiteral("○"));

    // The project loaded again while the tab is shown (its movie table was never saved): the
    // tab shows the list as it is now.
    main->DATAload();
    ASSERT_NE(list->movieCount(), 2);
    EXPECT_EQ(tab->movieTable()->rowCount(), list->movieCount());
    EXPECT_EQ(tab->movieChooser()->count(), list->movieCount());
}

} // namespace
