#include "AppStart.h"
#include "CommandStrip.h"
#include "EditorApp.h"
#include "FileFaults.h"
#include "FileUtil.h"
#include "Form1.h"
#include "MovieGridView.h"
#include "MovieListModel.h"
#include "MovieListPanel.h"
#include "Open2.h"
#include "ProjectCatalog.h"
#include "TestSupport.h"
#include "TextCodec.h"
#include "clsIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>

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
        // A program folder the user unpacked, so the projects live beside it.
        TestSupport::writeBytes(tmp.file(ProjectCatalog::portableMarker()), {});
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
    // A second run of the editor in the same program folder, its first project opened.
    std::unique_ptr<EditorApp> runAgain() {
        main()->close();
        auto again = std::make_unique<EditorApp>(tmp.path());
        again->start();
        again->dialog()->MSFlexGrid1()->setCurrentCell(0, 0);
        QTest::mouseClick(again->dialog()->Command1(0), Qt::LeftButton);
        return again;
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
    const std::unique_ptr<EditorApp> again = p.runAgain();
    Form1* main = again->mainWindow();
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

// A table of 2000 movies: the list holds the first 70, and the user is told so before a save
// could drop the rest unsaid.
TEST(MainWindow, MoviesPastTheTablesSeventyAreSaid) {
    OpenedProject p;
    QList<MovieRecord> table{MovieRecord{}};
    for (int i = 1; i <= 2000; ++i) {
        MovieRecord r;
        r.title = QStringLiteral("動画%1").arg(i);
        table.append(r);
    }
    QByteArray bytes;
    for (const MovieRecord& r : table)
        bytes += MovieTable::encodeRecord(r);
    ASSERT_TRUE(TestSupport::writeBytes(p.project() + QStringLiteral("data/movie2.dat"), bytes));
    clsIniFile ini;
    ini.SetValue(2000, p.project() + QStringLiteral("data/Movie.ini"), QStringLiteral("Title"),
                 QStringLiteral("FileNum"));
    p.messages.clear();
    p.main()->DATAload();
    EXPECT_EQ(p.list()->MovieCount(), 70);
    const QString said = p.messages.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(said.contains(QStringLiteral("2000")) && said.contains(QStringLiteral("1930")))
        << said.toStdString();

    // Within the table nothing is said.
    ini.SetValue(70, p.project() + QStringLiteral("data/Movie.ini"), QStringLiteral("Title"),
                 QStringLiteral("FileNum"));
    p.messages.clear();
    p.main()->DATAload();
    EXPECT_EQ(p.list()->MovieCount(), 70);
    EXPECT_TRUE(p.messages.texts().isEmpty());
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

TEST(MainWindow, AReadOnlyProjectTellsEverySaveThatFails) {
    OpenedProject p;
    p.main()->Text12(1)->setText(QStringLiteral("Other"));
    p.main()->Text13(1)->setText(QStringLiteral("x\\setup.exe"));
    p.list()->setText(1, MovieListModel::ColSource, QStringLiteral("/v/旅.avi"));
    auto readOnly = std::make_unique<TestSupport::ReadOnlyMount>(p.project());
    if (!readOnly->ok())
        GTEST_SKIP() << readOnly->why().toStdString();
    const auto failureShown = [&p](const QString& file) {
        const QList<MessageRequest> shown = p.messages.shown();
        p.messages.clear();
        return shown.size() == 1 && shown[0].caption == QStringLiteral("保存") &&
               shown[0].icon == MsgIcon::Critical && shown[0].text.contains(file);
    };
    p.messages.clear();
    EXPECT_FALSE(p.main()->SaveProject());
    EXPECT_TRUE(failureShown(QStringLiteral("書き込めない")));
    QTest::mouseClick(p.main()->Command17(), Qt::LeftButton);
    EXPECT_TRUE(failureShown(QStringLiteral("Movie.ini")));
    QTest::mouseClick(p.main()->Command2(), Qt::LeftButton);
    EXPECT_TRUE(failureShown(QStringLiteral("File.ini")));
    readOnly.reset();

    // The project dialog writes the catalogue when it opens a project; the project still opens.
    const TestSupport::ReadOnlyMount catalogue(p.tmp.file(QStringLiteral("edit.dat")));
    ASSERT_TRUE(catalogue.ok()) << catalogue.why().toStdString();
    p.main()->Picture3()->hover(5);
    p.main()->Picture3()->activate();
    p.open(1);
    EXPECT_TRUE(failureShown(QStringLiteral("edit.dat")));
    EXPECT_TRUE(p.main()->isEnabled());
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

// --- closing with unsaved changes ---

struct CloseCase {
    const char* name;
    bool change;
    QList<MsgAnswer> answers;
    bool asked;
    bool closed;
    bool saved;
};

class CloseTest : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseTest, AsksToSaveOnlyWhenSomethingChanged) {
    const CloseCase& c = GetParam();
    OpenedProject p;
    p.main()->show();
    if (c.change)
        p.list()->setText(1, MovieListModel::ColTitle, QStringLiteral("変更"));
    p.messages.clear();
    for (MsgAnswer a : c.answers)
        p.messages.answer({a});
    QSignalSpy closed(p.main(), &Form1::windowClosed);
    p.main()->close();
    const QStringList asked = p.messages.texts();
    EXPECT_EQ(asked.contains(QStringLiteral("保存しますか？")), c.asked);
    if (c.asked) {
        EXPECT_EQ(p.messages.shown()[0].buttons, MsgButtons::YesNoCancel);
    }
    EXPECT_EQ(closed.size(), c.closed ? 1 : 0);
    EXPECT_EQ(p.main()->isVisible(), !c.closed);
    EXPECT_EQ(FileUtil::FileExists(p.project() + QStringLiteral("data/movie2.dat")), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseTest,
    testing::Values(CloseCase{"Unchanged", false, {}, false, true, false},
                    CloseCase{"Cancel", true, {MsgAnswer::Cancel}, true, false, false},
                    CloseCase{"No", true, {MsgAnswer::No}, true, true, false},
                    CloseCase{"Yes", true, {MsgAnswer::Yes}, true, true, true}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST(MainWindow, ASaveOrALoadIsTheNewStartForChanges) {
    OpenedProject p;
    EXPECT_FALSE(p.main()->hasUnsavedChanges());
    p.main()->Text15(1)->setText(QStringLiteral("http://example.invalid/"));
    EXPECT_TRUE(p.main()->hasUnsavedChanges());
    p.main()->Text15(1)->clear(); // typed and taken back
    EXPECT_FALSE(p.main()->hasUnsavedChanges());
    p.main()->movieList()->titleBox()->insert(QStringLiteral("旅")); // still being typed
    EXPECT_TRUE(p.main()->hasUnsavedChanges());
    ASSERT_TRUE(p.main()->SaveProject());
    EXPECT_FALSE(p.main()->hasUnsavedChanges());
    p.main()->Text12(2)->setText(QStringLiteral("x"));
    p.main()->DATAload();
    EXPECT_FALSE(p.main()->hasUnsavedChanges());
}

// The Windows player's box: ticked for a new project, a change to save, kept in Movie.ini and
// given back by the next run of the editor.
TEST(MainWindow, TheWindowsPlayerBoxIsTickedForANewProjectAndSavedWithIt) {
    OpenedProject p;
    QCheckBox* box = p.main()->windowsPlayerBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Windows 用プレーヤー（Orvo.exe）をディスクに入れる"));
    EXPECT_EQ(box->accessibleName(), box->text());
    EXPECT_TRUE(p.main()->windowsPlayerOnDisc());
    EXPECT_TRUE(p.main()->discInput().windowsPlayer);

    QSignalSpy changed(p.main(), &Form1::discContentsChanged);
    box->setChecked(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(p.main()->hasUnsavedChanges());
    EXPECT_FALSE(p.main()->discInput().windowsPlayer);
    ASSERT_TRUE(p.main()->SaveProject());
    EXPECT_EQ(ProfileFile::readString(p.project() + QStringLiteral("data/Movie.ini"),
                                      QStringLiteral("Setting"), QStringLiteral("WindowsPlayer"),
                                      QString()),
              QStringLiteral("0"));

    const std::unique_ptr<EditorApp> again = p.runAgain();
    Form1* main = again->mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->windowsPlayerOnDisc());
    EXPECT_FALSE(main->hasUnsavedChanges());
    main->windowsPlayerBox()->setChecked(true);
    ASSERT_TRUE(main->SaveProject());
    main->windowsPlayerBox()->setChecked(false);
    main->DATAload();
    EXPECT_TRUE(main->windowsPlayerOnDisc());
}

TEST(MainWindow, AMenuTitleCp932ChangesIsWarnedUnderItsBox) {
    OpenedProject p;
    p.main()->show();
    EXPECT_FALSE(p.main()->menuTitleWarning()->isVisible() &&
                 !p.main()->menuTitleWarning()->text().isEmpty());
    p.main()->SSTab1()->setCurrentIndex(2);
    p.main()->Text15(0)->setText(QStringLiteral("Café 🎉"));
    ASSERT_TRUE(p.main()->menuTitleWarning()->isVisible());
    const QString stored = TextCodec::fromCp932(TextCodec::toCp932(QStringLiteral("Café 🎉")));
    EXPECT_TRUE(p.main()->menuTitleWarning()->text().contains(stored));
    p.main()->Text15(0)->setText(QStringLiteral("家族の旅行"));
    EXPECT_FALSE(p.main()->menuTitleWarning()->isVisible());
}

// --- the disc build item ---

TEST(MainWindow, TheBuildAndImageItemsActOnlyOnceSomethingMakesThem) {
    struct Item {
        int item;
        void (Form1::*signal)();
        void (Form1::*enable)(bool);
    };
    for (const Item& c :
         {Item{CommandStrip::BuildItem, &Form1::buildRequested, &Form1::setBuildEnabled},
          Item{CommandStrip::ImageItem, &Form1::imageRequested, &Form1::setImageEnabled}}) {
        SCOPED_TRACE(c.item);
        EditorContext ctx; // a window nothing has connected to yet
        Form1 window(ctx);
        CommandStrip* strip = window.Picture3();
        EXPECT_FALSE(strip->isItemEnabled(c.item));
        QSignalSpy acted(strip, &CommandStrip::itemActivated);
        const QImage before = strip->visibleImage();
        strip->hover(c.item * CommandStrip::ItemHeight + 5);
        strip->activate();
        EXPECT_EQ(acted.size(), 0);
        EXPECT_EQ(strip->visibleImage(), before); // never drawn highlighted

        int made = 0;
        QObject::connect(&window, c.signal, [&made] { ++made; });
        EXPECT_TRUE(strip->isItemEnabled(c.item));
        strip->hover(5);
        strip->hover(c.item * CommandStrip::ItemHeight + 5);
        strip->activate();
        EXPECT_EQ(made, 1);
        (window.*c.enable)(false);
        strip->activate();
        EXPECT_EQ(made, 1);
    }
}

// --- a first drop ---

TEST(MainWindow, AFirstDropOfOnlyARefusedFileShowsWhyAndKeepsTheWindowSize) {
    OpenedProject p;
    p.main()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.main()));
    const QSize before = p.main()->size();
    const QString empty = p.tmp.file(QStringLiteral("empty.mp4"));
    TestSupport::writeBytes(empty, {});
    MovieListPanel* panel = p.main()->movieList();
    QSignalSpy done(panel, &MovieListPanel::dropFinished);
    panel->dropPaths({empty});
    ASSERT_TRUE(done.wait(30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(p.main()->size(), before);
    EXPECT_EQ(panel->sidePanel()->tabText(panel->sidePanel()->currentIndex()),
              QStringLiteral("Disk"));
    EXPECT_TRUE(panel->messageBox()->toPlainText().contains(QStringLiteral("空のファイルです")));
}

// --- start-up ---

TEST(StartUp, AMissingRuntimeFolderIsMadePrivate) {
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    AppStart::ensureRuntimeDir();
    const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", before);
    ASSERT_FALSE(dir.isEmpty());
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(dir).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
    // A folder already set is left alone.
    qputenv("XDG_RUNTIME_DIR", "/somewhere/else");
    AppStart::ensureRuntimeDir();
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/somewhere/else"));
    qputenv("XDG_RUNTIME_DIR", before);
}

} // namespace
