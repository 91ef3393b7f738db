#include "CommandStrip.h"
#include "EditorApp.h"
#include "FileUtil.h"
#include "Form1.h"
#include "MovieListModel.h"
#include "MovieListPanel.h"
#include "Open2.h"
#include "TestSupport.h"
#include "clsIniFile.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using TestSupport::ScriptedMessages;
using TestSupport::TempFolder;

// An installation with one project made and opened through the dialog.
struct OpenedProject {
    TempFolder tmp;
    ScriptedMessages messages;
    std::unique_ptr<EditorApp> app;

    explicit OpenedProject(const QString& folder = QStringLiteral("Trip"),
                           const QString& title = QStringLiteral("家族の旅行")) {
        QDir(tmp.path()).mkdir(QStringLiteral("Title"));
        app = std::make_unique<EditorApp>(tmp.path());
        app->start();
        create(folder, title);
        open(1);
    }
    void create(const QString& folder, const QString& title) {
        Open2* dlg = app->dialog();
        dlg->titleBox()->setText(title);
        dlg->folderBox()->setText(folder);
        QTest::mouseClick(dlg->Command1(1), Qt::LeftButton);
    }
    void open(int row) {
        Open2* dlg = app->dialog();
        dlg->MSFlexGrid1()->setCurrentCell(row - 1, 0);
        QTest::mouseClick(dlg->Command1(0), Qt::LeftButton);
    }
    Form1* main() const { return app->mainWindow(); }
    MovieListModel* list() const { return main()->movieList()->model(); }
    QString project(const QString& folder = QStringLiteral("Trip")) const {
        return tmp.file(QStringLiteral("Title/") + folder + '/');
    }
};

TEST(MainWindow, ACreatedProjectOpensAsOneEmptyRow) {
    OpenedProject p;
    ASSERT_NE(p.main(), nullptr);
    EXPECT_EQ(p.main()->windowTitle(), QStringLiteral("家族の旅行"));
    EXPECT_EQ(p.list()->MovieCount(), 1);
    EXPECT_EQ(p.list()->dataRowCount(), 1);
    EXPECT_TRUE(p.list()->text(1, MovieListModel::ColTitle).isEmpty());
    EXPECT_EQ(p.main()->Text15(0)->text(), QStringLiteral("家族の旅行"));
    EXPECT_EQ(p.main()->Text8(0)->text(), QStringLiteral("家族の旅行"));
    EXPECT_EQ(p.main()->Text8(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(p.main()->Text8(2)->text(), QStringLiteral("Trip"));
    EXPECT_EQ(p.main()->Text12(0)->text(), QStringLiteral("DivX Install"));
    EXPECT_EQ(p.main()->Text13(0)->text(), QStringLiteral("codec\\DivX505Bundle.exe"));
    EXPECT_EQ(p.main()->Text7(0)->text(), QStringLiteral("Codec install"));
    EXPECT_EQ(p.main()->Text11(0)->text(), QStringLiteral("codec\\DivX505Bundle.exe"));
    EXPECT_TRUE(FileUtil::PathExists(p.tmp.file(QStringLiteral("$Temp"))));
    EXPECT_EQ(p.main()->Combo1()->count(), 0);
}

TEST(MainWindow, SaveCloseAndOpenAgainGivesEverythingBack) {
    OpenedProject p;
    MovieListModel* list = p.list();
    p.main()->movieList()->titleBox()->insert(QStringLiteral("海の日")); // typed
    list->setText(1, MovieListModel::ColTime, QStringLiteral("95.5"));
    list->setText(1, MovieListModel::ColSize, QStringLiteral("640ｘ480"));
    list->setText(1, MovieListModel::ColDisc, QStringLiteral("\\movie\\umi.avi"));
    list->setText(1, MovieListModel::ColSource, QStringLiteral("/videos/2024/umi.avi"));
    p.main()->Text15(1)->setText(QStringLiteral("http://example.invalid/"));
    p.main()->Text12(1)->setText(QStringLiteral("XviD"));
    p.main()->Text13(1)->setText(QStringLiteral("codec\\xvid.exe"));
    p.main()->Text7(2)->setText(QStringLiteral("読んでね"));
    p.main()->Text11(2)->setText(QStringLiteral("readme.txt"));

    EXPECT_TRUE(p.main()->SaveProject());
    ASSERT_FALSE(p.messages.shown().isEmpty());
    EXPECT_EQ(p.messages.shown().back().text, QStringLiteral("保存しました。"));
    EXPECT_EQ(p.messages.shown().back().caption, QStringLiteral("保存"));
    EXPECT_EQ(list->text(1, MovieListModel::ColDisc), QStringLiteral("movie\\umi.avi"));
    const QByteArray saved =
        TestSupport::readBytes(p.project() + QStringLiteral("data/movie2.dat"));

    // A second run of the editor opens the project as it was saved.
    p.main()->close();
    EditorApp again(p.tmp.path());
    again.start();
    again.dialog()->MSFlexGrid1()->setCurrentCell(0, 0);
    QTest::mouseClick(again.dialog()->Command1(0), Qt::LeftButton);
    Form1* main = again.mainWindow();
    ASSERT_NE(main, nullptr);
    MovieListModel* back = main->movieList()->model();
    EXPECT_EQ(back->MovieCount(), 1);
    EXPECT_EQ(back->text(1, MovieListModel::ColTitle), QStringLiteral("海の日"));
    EXPECT_EQ(back->text(1, MovieListModel::ColTime), QStringLiteral("95.5"));
    EXPECT_EQ(back->text(1, MovieListModel::ColDisc), QStringLiteral("movie\\umi.avi"));
    EXPECT_EQ(back->text(1, MovieListModel::ColSource), QStringLiteral("/videos/2024/umi.avi"));
    EXPECT_EQ(main->Text15(1)->text(), QStringLiteral("http://example.invalid/"));
    EXPECT_EQ(main->Text12(1)->text(), QStringLiteral("XviD"));
    EXPECT_EQ(main->Text7(2)->text(), QStringLiteral("読んでね"));
    EXPECT_EQ(main->Combo1()->count(), 1);
    EXPECT_EQ(main->Combo1()->itemText(0), QStringLiteral("/videos/2024/umi.avi"));
    // Folders of this system's paths make nodes as backslash paths do.
    EXPECT_NE(main->movieList()->treeNode(QStringLiteral("2024") + QStringLiteral("2")), nullptr);
    EXPECT_NE(main->movieList()->treeNode(QStringLiteral("umi.avi3")), nullptr);

    EXPECT_TRUE(main->SaveProject());
    EXPECT_EQ(TestSupport::readBytes(p.project() + QStringLiteral("data/movie2.dat")), saved);
}

TEST(MainWindow, TwoMoviesInOneFolderShareTheFolderNode) {
    OpenedProject p;
    QList<MovieRecord> table{MovieRecord{}, MovieRecord{}, MovieRecord{}};
    table[1].title = QStringLiteral("a");
    table[1].time = 120.0f;
    table[1].source = QStringLiteral("videos\\a.avi");
    table[2].title = QStringLiteral("b");
    table[2].source = QStringLiteral("videos\\b.avi");
    ASSERT_TRUE(MovieTable::writeFile(p.project() + QStringLiteral("data/movie2.dat"), table));
    clsIniFile ini;
    ini.SetValue(2, p.project() + QStringLiteral("data/Movie.ini"), QStringLiteral("Title"),
                 QStringLiteral("FileNum"));
    p.main()->DATAload();
    EXPECT_EQ(p.list()->MovieCount(), 2);
    EXPECT_EQ(p.list()->text(1, MovieListModel::ColTime), QStringLiteral("120"));
    EXPECT_EQ(p.list()->text(2, MovieListModel::ColTime), QStringLiteral("0"));
    QTreeWidgetItem* folder = p.main()->movieList()->treeNode(QStringLiteral("videos1"));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->childCount(), 2);
    EXPECT_EQ(p.main()->Combo1()->count(), 2);
}

TEST(MainWindow, FileNumZeroShowsOnlyTheHeadingRow) {
    OpenedProject p;
    clsIniFile ini;
    ini.SetValue(0, p.project() + QStringLiteral("data/Movie.ini"), QStringLiteral("Title"),
                 QStringLiteral("FileNum"));
    p.main()->DATAload();
    EXPECT_EQ(p.list()->MovieCount(), 0);
    EXPECT_EQ(p.main()->movieList()->numberStrip()->rowCount(), 0);
}

TEST(MainWindow, ASecondProjectStartsFromCleanSettings) {
    OpenedProject p;
    p.main()->Text15(0)->setText(QStringLiteral("first menu"));
    p.main()->Text12(2)->setText(QStringLiteral("first codec"));
    p.main()->Text13(2)->setText(QStringLiteral("first.exe"));
    p.main()->Text7(1)->setText(QStringLiteral("first shell"));
    p.main()->Text11(1)->setText(QStringLiteral("first.txt"));
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::red);
    ASSERT_TRUE(icon.save(p.project() + QStringLiteral("disc.ico"), "ICO"));
    TestSupport::writeBytes(p.project() + QStringLiteral("autorun.inf"),
                            "[autorun]\r\nicon=disc.ico\r\n");
    p.main()->DATAload();
    EXPECT_FALSE(p.main()->Image2()->pixmap().isNull());

    // Back to the dialog, create a second project and open it.
    p.main()->Picture3()->hover(5);
    p.main()->Picture3()->activate();
    EXPECT_FALSE(p.main()->isEnabled());
    p.create(QStringLiteral("Second"), QStringLiteral("二つ目"));
    p.open(2);
    EXPECT_TRUE(p.main()->isEnabled());
    EXPECT_EQ(p.main()->windowTitle(), QStringLiteral("二つ目"));
    EXPECT_EQ(p.main()->Text15(0)->text(), QStringLiteral("二つ目"));
    EXPECT_TRUE(p.main()->Text12(2)->text().isEmpty());
    EXPECT_TRUE(p.main()->Text7(1)->text().isEmpty());
    EXPECT_TRUE(p.main()->Image2()->pixmap().isNull());
    EXPECT_TRUE(p.main()->iconLabel()->text().isEmpty());
}

TEST(MainWindow, ASaveThatCannotWriteKeepsTheProjectOpen) {
    OpenedProject p;
    p.main()->movieList()->titleBox()->insert(QStringLiteral("kept")); // typed
    ASSERT_TRUE(FileUtil::DeleteTree(p.project() + QStringLiteral("data"), false));
    p.messages.clear();
    EXPECT_FALSE(p.main()->SaveProject());
    EXPECT_EQ(p.list()->text(1, MovieListModel::ColTitle), QStringLiteral("kept"));
    ASSERT_EQ(p.messages.shown().size(), 1);
    EXPECT_EQ(p.messages.shown()[0].caption, QStringLiteral("保存"));
    EXPECT_NE(p.messages.shown()[0].text, QStringLiteral("保存しました。"));
    EXPECT_TRUE(p.main()->isVisible());
    EXPECT_EQ(p.list()->text(1, MovieListModel::ColTitle), QStringLiteral("kept"));
    EXPECT_FALSE(FileUtil::PathExists(p.project() + QStringLiteral("autorun.inf")));
}

TEST(MainWindow, CodecButtonAndSourceNamesButton) {
    OpenedProject p;
    p.main()->Text12(1)->setText(QStringLiteral("Other"));
    p.main()->Text13(1)->setText(QStringLiteral("\\x\\setup.exe"));
    QTest::mouseClick(p.main()->Command17(), Qt::LeftButton);
    clsIniFile ini;
    EXPECT_EQ(ini.GetStrValue(p.project() + QStringLiteral("data/Movie.ini"),
                              QStringLiteral("Codec"), QStringLiteral("CodecPath1")),
              QStringLiteral("\\x\\setup.exe"));
    p.list()->setText(1, MovieListModel::ColSource, QStringLiteral("/v/旅.avi"));
    QTest::mouseClick(p.main()->Command2(), Qt::LeftButton);
    EXPECT_EQ(ini.GetStrValue(p.project() + QStringLiteral("File.ini"), QStringLiteral("FileName"),
                              QStringLiteral("1")),
              QStringLiteral("旅.avi"));
}

} // namespace
