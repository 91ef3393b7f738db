#include "CommandStrip.h"
#include "EditorApp.h"
#include "FileUtil.h"
#include "Form1.h"
#include "Open2.h"
#include "TestSupport.h"
#include "TextCodec.h"
#include "Twips.h"
#include "clsIniFile.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TestSupport::ScriptedMessages;
using TestSupport::TempFolder;

QString iniValue(const QString& file, const char* key) {
    clsIniFile ini;
    return ini.GetStrValue(file, QStringLiteral("Title"), QString::fromUtf8(key),
                           QStringLiteral("<none>"));
}

// A program folder the user unpacked to keep the projects in it, with Title/ as it comes.
void unpackPortable(const TempFolder& tmp, bool withTitleFolder = true) {
    TestSupport::writeBytes(tmp.file(ProjectCatalog::portableMarker()), {});
    if (withTitleFolder)
        QDir(tmp.path()).mkdir(QStringLiteral("Title"));
}

struct Installation {
    TempFolder tmp;
    EditorContext ctx;
    ProjectCatalog catalog{ctx};
    ScriptedMessages messages;

    Installation(bool withTitleFolder = true) { unpackPortable(tmp, withTitleFolder); }
    QString path(const QString& rel) const { return tmp.file(rel); }
    void load() { catalog.load(tmp.path()); }
};

TEST(ProjectCatalog, FreshInstallationShowsThePlaceholderAndTheFirstProjectFillsIt) {
    Installation inst;
    inst.load();
    EXPECT_EQ(inst.ctx.AppDir, inst.tmp.path() + '/');
    EXPECT_EQ(TestSupport::readBytes(inst.path(QStringLiteral("edit.dat"))), QByteArray(",,\r\n"));
    ASSERT_EQ(inst.catalog.rowCount(), 1);
    EXPECT_EQ(inst.catalog.row(1), (CatalogueRecord{"", "1", ""}));

    ASSERT_TRUE(inst.catalog.create(QStringLiteral("旅行"), QStringLiteral("Trip")));
    ASSERT_EQ(inst.catalog.rowCount(), 1);
    EXPECT_EQ(inst.catalog.row(1), (CatalogueRecord{"旅行", "1", "Trip"}));
    const QString ini = inst.path(QStringLiteral("Title/Trip/data/Movie.ini"));
    EXPECT_EQ(iniValue(ini, "Title"), QStringLiteral("旅行"));
    EXPECT_EQ(iniValue(ini, "FileNum"), QStringLiteral("1"));
    EXPECT_EQ(iniValue(ini, "DefDir"), QStringLiteral("Trip"));
    // Creating neither writes the catalogue nor opens the project.
    EXPECT_EQ(TestSupport::readBytes(inst.path(QStringLiteral("edit.dat"))), QByteArray(",,\r\n"));
    EXPECT_FALSE(inst.ctx.ProjectOpened);
    EXPECT_TRUE(inst.messages.shown().isEmpty());
}

TEST(ProjectCatalog, RefusedNamesCreateNothing) {
    struct Case {
        QString title;
        QString folder;
        QString message;
    } cases[] = {
        {"x", "TRIP", "同名のフォルダがあります。"},
        {"x", "..", "このフォルダ名は使えません。"},
        {"x", ".", "このフォルダ名は使えません。"},
        {"x", "a/b", "このフォルダ名は使えません。"},
        {"x", "a\\b", "このフォルダ名は使えません。"},
        {"x", "a:b", "このフォルダ名は使えません。"},
        {"x", QStringLiteral("a") + QChar(0), "このフォルダ名は使えません。"},
        {"say \"hi\"", "quoted", "タイトルとフォルダ名には"},
        {"x", QStringLiteral("한국"), "タイトルとフォルダ名には"},
    };
    Installation inst;
    inst.load();
    ASSERT_TRUE(inst.catalog.create(QStringLiteral("旅行"), QStringLiteral("Trip")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        inst.messages.clear();
        const QStringList before = QDir(inst.path(QStringLiteral("Title")))
                                       .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const int rows = inst.catalog.rowCount();
        EXPECT_FALSE(inst.catalog.create(c.title, c.folder));
        ASSERT_EQ(inst.messages.shown().size(), 1);
        EXPECT_TRUE(inst.messages.shown()[0].text.startsWith(c.message));
        EXPECT_EQ(inst.catalog.rowCount(), rows);
        EXPECT_EQ(QDir(inst.path(QStringLiteral("Title")))
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  before);
    }

    // An empty name matches the placeholder row's empty folder.
    Installation fresh;
    fresh.load();
    EXPECT_FALSE(fresh.catalog.create(QStringLiteral("x"), QString()));
    EXPECT_EQ(fresh.messages.texts(), QStringList{QStringLiteral("同名のフォルダがあります。")});
}

TEST(ProjectCatalog, NewRowCountComesFromFileNumAtTheNextStart) {
    Installation inst;
    inst.load();
    ASSERT_TRUE(inst.catalog.create(QStringLiteral("A"), QStringLiteral("a")));
    ASSERT_TRUE(inst.catalog.create(QStringLiteral("B"), QStringLiteral("b")));
    ASSERT_EQ(inst.catalog.rowCount(), 2);
    EXPECT_EQ(inst.catalog.row(2).count, QString());
    inst.catalog.setSelectedRow(2);
    ASSERT_TRUE(inst.catalog.open(ProjectCatalog::OpenTrigger::Button));
    EXPECT_EQ(inst.ctx.ProjectPath, inst.path(QStringLiteral("Title/b/")));
    EXPECT_TRUE(inst.ctx.ProjectOpened);
    EXPECT_EQ(TestSupport::readBytes(inst.path(QStringLiteral("edit.dat"))),
              QByteArray("\"A\",\"1\",\"a\"\r\n\"B\",\"\",\"b\"\r\n"));

    clsIniFile ini;
    ini.SetValue(7, inst.path(QStringLiteral("Title/b/data/Movie.ini")), QStringLiteral("Title"),
                 QStringLiteral("FileNum"));
    // A project saved with four movies shows four, whatever the catalogue wrote when it was made.
    ini.SetValue(4, inst.path(QStringLiteral("Title/a/data/Movie.ini")), QStringLiteral("Title"),
                 QStringLiteral("FileNum"));
    EditorContext next;
    ProjectCatalog again(next);
    again.load(inst.tmp.path());
    EXPECT_EQ(again.row(2).count, QStringLiteral("7"));
    EXPECT_EQ(again.row(1).count, QStringLiteral("4"));
}

TEST(ProjectCatalog, MissingTitleFolderIsOfferedAtOpenAndYesCreatesIt) {
    Installation inst(false);
    inst.load();
    ASSERT_TRUE(inst.catalog.create(QStringLiteral("旅"), QStringLiteral("Trip")));
    EXPECT_FALSE(FileUtil::PathExists(inst.path(QStringLiteral("Title"))));

    inst.messages.answer({MsgAnswer::No});
    EXPECT_FALSE(inst.catalog.open(ProjectCatalog::OpenTrigger::Button));
    EXPECT_FALSE(inst.ctx.ProjectOpened);
    ASSERT_EQ(inst.messages.shown().size(), 1);
    EXPECT_EQ(inst.messages.shown()[0].text, QStringLiteral("ファイルがありません作成しますか？"));
    EXPECT_EQ(inst.messages.shown()[0].caption, QStringLiteral("確認"));
    EXPECT_EQ(inst.messages.shown()[0].buttons, MsgButtons::YesNo);
    // The catalogue was written before the open was refused.
    EXPECT_EQ(TestSupport::readBytes(inst.path(QStringLiteral("edit.dat"))),
              TextCodec::toCp932(QStringLiteral("\"旅\",\"1\",\"Trip\"\r\n")));

    inst.messages.answer({MsgAnswer::Yes});
    ASSERT_TRUE(inst.catalog.open(ProjectCatalog::OpenTrigger::Button));
    const QString ini = inst.path(QStringLiteral("Title/Trip/data/Movie.ini"));
    EXPECT_EQ(iniValue(ini, "Title"), QStringLiteral("旅"));
    EXPECT_EQ(iniValue(ini, "FileNum"), QStringLiteral("1"));
    EXPECT_EQ(iniValue(ini, "DefDir"), QStringLiteral("Trip"));
}

TEST(ProjectCatalog, OpeningThePlaceholderWarns) {
    Installation inst;
    inst.load();
    EXPECT_FALSE(inst.catalog.open(ProjectCatalog::OpenTrigger::Button));
    EXPECT_FALSE(inst.catalog.expanded());
    EXPECT_FALSE(inst.catalog.open(ProjectCatalog::OpenTrigger::DoubleClick));
    EXPECT_TRUE(inst.catalog.expanded());
    ASSERT_EQ(inst.messages.shown().size(), 2);
    EXPECT_EQ(inst.messages.shown()[0].text, QStringLiteral("プロジェクトがありません"));
    EXPECT_EQ(inst.messages.shown()[1].text,
              QStringLiteral("プロジェクトがありません。新規作成してください。"));
    for (const MessageRequest& r : inst.messages.shown()) {
        EXPECT_EQ(r.caption, QStringLiteral("注意"));
        EXPECT_EQ(r.icon, MsgIcon::Exclamation);
    }
    EXPECT_EQ(TestSupport::readBytes(inst.path(QStringLiteral("edit.dat"))), QByteArray());
}

TEST(ProjectCatalog, DeleteMovesTheFolderToTheTrashAndKeepsOnePlaceholderRow) {
    Installation inst;
    inst.load();
    ASSERT_TRUE(inst.catalog.create(QStringLiteral("A"), QStringLiteral("a")));
    ASSERT_TRUE(inst.catalog.create(QStringLiteral("B"), QStringLiteral("b")));
    inst.catalog.setSelectedRow(1);

    inst.messages.answer({MsgAnswer::No});
    inst.catalog.remove();
    EXPECT_EQ(inst.catalog.rowCount(), 2);
    EXPECT_TRUE(FileUtil::PathExists(inst.path(QStringLiteral("Title/a"))));
    EXPECT_EQ(inst.messages.shown()[0].text, QStringLiteral("aを削除します。"));
    EXPECT_EQ(inst.messages.shown()[0].caption, QStringLiteral("削除確認"));

    inst.messages.answer({MsgAnswer::Yes, MsgAnswer::Yes});
    inst.catalog.remove();
    EXPECT_FALSE(FileUtil::PathExists(inst.path(QStringLiteral("Title/a"))));
    ASSERT_EQ(inst.catalog.rowCount(), 1);
    EXPECT_EQ(inst.catalog.row(1).folder, QStringLiteral("b"));
    inst.catalog.remove();
    ASSERT_EQ(inst.catalog.rowCount(), 1);
    EXPECT_EQ(inst.catalog.row(1), CatalogueRecord{});
    EXPECT_TRUE(FileUtil::PathExists(inst.path(QStringLiteral("Title"))));
    EXPECT_FALSE(FileUtil::PathExists(inst.path(QStringLiteral("Title/b"))));
}

TEST(ProjectCatalog, EditedCatalogueCannotReachOutsideTheProjects) {
    Installation inst;
    ASSERT_TRUE(TestSupport::writeBytes(inst.path(QStringLiteral("Title/keep/data/Movie.ini")),
                                        "[Title]\r\nFileNum=2\r\n"));
    ASSERT_TRUE(TestSupport::writeBytes(inst.path(QStringLiteral("edit.dat")),
                                        "\"up\",\"\",\"..\"\r\n\"root\",\"1\",\"\"\r\n"
                                        "\"abs\",\"1\",\"/tmp\"\r\n\"k\",\"\",\"keep\"\r\n"));
    inst.load();
    ASSERT_EQ(inst.catalog.rowCount(), 4);
    EXPECT_EQ(inst.catalog.row(4).count, QStringLiteral("2"));
    for (int row : {1, 2, 3}) {
        inst.catalog.setSelectedRow(row);
        inst.messages.answer({MsgAnswer::Yes});
        EXPECT_FALSE(inst.catalog.open(ProjectCatalog::OpenTrigger::Button));
    }
    EXPECT_FALSE(inst.ctx.ProjectOpened);
    for (int i = 0; i < 3; ++i) {
        inst.catalog.setSelectedRow(1);
        inst.messages.answer({MsgAnswer::Yes});
        inst.catalog.remove();
    }
    EXPECT_TRUE(FileUtil::PathExists(inst.path(QStringLiteral("Title/keep/data/Movie.ini"))));
    EXPECT_TRUE(FileUtil::PathExists(inst.path(QStringLiteral("edit.dat"))));
    ASSERT_EQ(inst.catalog.rowCount(), 1);
    EXPECT_EQ(inst.catalog.row(1).folder, QStringLiteral("keep"));
}

TEST(Open2Window, LayoutCaptionsAndHeights) {
    Installation inst;
    Open2 dlg(inst.ctx, inst.tmp.path());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("プロジェクトを開く"));
    QTableWidget* grid = dlg.MSFlexGrid1();
    const char* headings[] = {"タイトル", "ファイル数", "フォルダ"};
    const int widths[] = {2600, 900, 2500};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), QString::fromUtf8(headings[c]));
        EXPECT_EQ(grid->columnWidth(c), Twips::toPixels(widths[c]));
    }
    EXPECT_EQ(dlg.newButton()->text(), QStringLiteral("新規作成"));
    EXPECT_EQ(dlg.deleteButton()->text(), QStringLiteral("削除"));
    EXPECT_EQ(dlg.Command1(0)->text(), QStringLiteral("O K"));
    EXPECT_EQ(dlg.Command2(0)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dlg.height(), Twips::toPixels(Open2::CollapsedHeightTwips));
    EXPECT_FALSE(dlg.createFrame()->isVisible());
    QTest::mouseClick(dlg.newButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.height(), Twips::toPixels(Open2::ExpandedHeightTwips));
    EXPECT_TRUE(dlg.createFrame()->isVisible());
    EXPECT_EQ(dlg.createFrame()->title(), QStringLiteral("新規作成"));
    QTest::mouseClick(dlg.Command2(1), Qt::LeftButton);
    EXPECT_EQ(dlg.height(), Twips::toPixels(Open2::CollapsedHeightTwips));
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QTableWidget*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
}

TEST(Open2Window, DoubleClickOnThePlaceholderExpandsTheDialog) {
    Installation inst;
    Open2 dlg(inst.ctx, inst.tmp.path());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTableWidget* grid = dlg.MSFlexGrid1();
    const QRect cell = grid->visualItemRect(grid->item(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(inst.messages.shown().size(), 1);
    EXPECT_EQ(inst.messages.shown()[0].text,
              QStringLiteral("プロジェクトがありません。新規作成してください。"));
    EXPECT_EQ(dlg.height(), Twips::toPixels(Open2::ExpandedHeightTwips));
}

TEST(EditorAppFlow, CreateOpenShowsTheMainWindowAndStripItemZeroBringsTheDialogBack) {
    TempFolder tmp;
    unpackPortable(tmp);
    ScriptedMessages messages;
    EditorApp app(tmp.path());
    QSignalSpy quit(&app, &EditorApp::quitRequested);
    app.start();
    Open2* dlg = app.dialog();
    QTest::mouseClick(dlg->newButton(), Qt::LeftButton);
    dlg->titleBox()->insert(QStringLiteral("家族の旅行")); // typed through an input method
    QTest::keyClicks(dlg->folderBox(), QStringLiteral("Trip"));
    QTest::mouseClick(dlg->Command1(1), Qt::LeftButton);
    EXPECT_EQ(dlg->MSFlexGrid1()->item(0, 2)->text(), QStringLiteral("Trip"));
    EXPECT_TRUE(dlg->isVisible());

    QTest::mouseClick(dlg->Command1(0), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    Form1* main = app.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("家族の旅行"));
    const char* tabs[] = {"ファイル構成", "詳細設定", "動作設定", "スキン", "AUTORUN"};
    ASSERT_EQ(main->SSTab1()->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(main->SSTab1()->tabText(i), QString::fromUtf8(tabs[i]));

    CommandStrip* strip = main->Picture3();
    QTest::mouseMove(strip, QPoint(10, 10));
    strip->hover(10);
    EXPECT_EQ(strip->highlighted(), 0);
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(main->isEnabled());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(app.context().ProjectOpened);

    dlg->close(); // Cancel: back to the main window
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(quit.count(), 0);
    main->close(); // closing the main window ends the editor
    EXPECT_EQ(quit.count(), 1);
}

TEST(EditorAppFlow, CancelBeforeAnyOpenEndsTheEditor) {
    TempFolder tmp;
    unpackPortable(tmp, false);
    ScriptedMessages messages;
    EditorApp app(tmp.path());
    QSignalSpy quit(&app, &EditorApp::quitRequested);
    app.start();
    QTest::mouseClick(app.dialog()->Command2(0), Qt::LeftButton);
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(app.mainWindow(), nullptr);
}

TEST(CommandStripHover, HighlightsOneItemAtATime) {
    CommandStrip strip;
    EXPECT_EQ(strip.highlighted(), CommandStrip::NoItem);
    const QImage start = strip.visibleImage();
    strip.hover(60);
    EXPECT_EQ(strip.highlighted(), 1);
    EXPECT_NE(strip.visibleImage().pixel(2, 50), start.pixel(2, 50));
    EXPECT_EQ(strip.visibleImage().pixel(2, 2), start.pixel(2, 2));
    strip.hover(200);
    EXPECT_EQ(strip.highlighted(), CommandStrip::BelowItems);
    EXPECT_NE(strip.visibleImage().pixel(2, 50), start.pixel(2, 50)); // the last look stays
    strip.hover(5);
    EXPECT_EQ(strip.highlighted(), 0);
    EXPECT_EQ(strip.visibleImage().pixel(2, 50), start.pixel(2, 50));
    EXPECT_NE(strip.visibleImage().pixel(2, 2), start.pixel(2, 2));

    QSignalSpy acted(&strip, &CommandStrip::itemActivated);
    strip.hover(100);
    strip.activate();
    strip.hover(150);
    strip.activate();
    ASSERT_EQ(acted.count(), 2);
    EXPECT_EQ(acted[0][0].toInt(), 2);
    EXPECT_EQ(acted[1][0].toInt(), 3);
    strip.hover(250);
    strip.activate();
    EXPECT_EQ(acted.count(), 2);
}

// A screen reader meets the strip's items as push buttons and presses them; a disabled one
// does nothing.
TEST(CommandStripHover, ItemsArePushButtonsForAScreenReader) {
    CommandStrip strip;
    strip.show();
    QSignalSpy acted(&strip, &CommandStrip::itemActivated);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&strip);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), CommandStrip::ItemCount);
    QAccessibleInterface* save = root->child(1);
    EXPECT_EQ(save->role(), QAccessible::Button);
    EXPECT_EQ(save->text(QAccessible::Name), QStringLiteral("保存"));
    ASSERT_NE(save->actionInterface(), nullptr);
    ASSERT_TRUE(
        save->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    save->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return acted.count() == 1; }, 2000));
    EXPECT_EQ(acted[0][0].toInt(), 1);
    strip.setItemEnabled(CommandStrip::ImageItem, false);
    root->child(CommandStrip::ImageItem)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(300);
    EXPECT_EQ(acted.count(), 1);
}

// --- where the projects live ---

// The user's data folder of this test, a fresh one, for as long as the object lives.
struct OwnDataHome {
    TempFolder home;
    QByteArray before = qgetenv("XDG_DATA_HOME");
    OwnDataHome() { qputenv("XDG_DATA_HOME", QFile::encodeName(home.path())); }
    ~OwnDataHome() { qputenv("XDG_DATA_HOME", before); }
    QString bexel(const QString& rel = {}) const {
        return home.file(QStringLiteral("bexel/") + rel);
    }
};

TEST(DataFolder, AProgramFolderNotUnpackedByTheUserKeepsNoProjects) {
    OwnDataHome data;
    Installation inst;
    QFile::remove(inst.path(ProjectCatalog::portableMarker())); // an installed package
    inst.load();
    EXPECT_EQ(inst.ctx.AppDir, inst.tmp.path() + '/');
    EXPECT_EQ(inst.ctx.DataDir, data.bexel());
    EXPECT_TRUE(FileUtil::FileExists(data.bexel(QStringLiteral("edit.dat"))));
    EXPECT_FALSE(FileUtil::FileExists(inst.path(QStringLiteral("edit.dat"))));
    ASSERT_TRUE(inst.catalog.create(QStringLiteral("旅行"), QStringLiteral("Trip")));
    EXPECT_TRUE(FileUtil::FileExists(data.bexel(QStringLiteral("Title/Trip/data/Movie.ini"))));
    EXPECT_FALSE(FileUtil::PathExists(inst.path(QStringLiteral("Title/Trip"))));
    ASSERT_TRUE(inst.catalog.open(ProjectCatalog::OpenTrigger::Button));
    EXPECT_EQ(inst.ctx.ProjectPath, data.bexel(QStringLiteral("Title/Trip/")));
}

TEST(DataFolder, AnUnpackedProgramFolderKeepsItsProjectsBesideIt) {
    OwnDataHome data;
    Installation inst;
    inst.load();
    EXPECT_EQ(inst.ctx.DataDir, inst.ctx.AppDir);
    EXPECT_TRUE(FileUtil::FileExists(inst.path(QStringLiteral("edit.dat"))));
    EXPECT_FALSE(FileUtil::PathExists(data.bexel()));
}

TEST(EditorAppFlow, TheDialogComesBackAsItShowsAtStart) {
    TempFolder tmp;
    unpackPortable(tmp);
    ScriptedMessages messages;
    EditorApp app(tmp.path());
    app.start();
    Open2* dlg = app.dialog();
    dlg->titleBox()->setText(QStringLiteral("旅"));
    dlg->folderBox()->setText(QStringLiteral("Trip"));
    QTest::mouseClick(dlg->Command1(1), Qt::LeftButton);
    QTest::mouseClick(dlg->newButton(), Qt::LeftButton);
    dlg->titleBox()->setText(QStringLiteral("half typed"));
    QTest::mouseClick(dlg->Command1(0), Qt::LeftButton);
    ASSERT_NE(app.mainWindow(), nullptr);
    // Another program changed the catalogue meanwhile: the dialog reads it again.
    clsIniFile ini;
    ini.SetValue(4, tmp.file(QStringLiteral("Title/Trip/data/Movie.ini")), QStringLiteral("Title"),
                 QStringLiteral("FileNum"));
    TestSupport::writeBytes(tmp.file(QStringLiteral("edit.dat")), "\"Trip\",\"\",\"Trip\"\r\n");

    app.mainWindow()->Picture3()->hover(5);
    app.mainWindow()->Picture3()->activate();
    ASSERT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->createFrame()->isVisible());
    EXPECT_EQ(dlg->height(), Twips::toPixels(Open2::CollapsedHeightTwips));
    EXPECT_TRUE(dlg->titleBox()->text().isEmpty());
    EXPECT_TRUE(dlg->folderBox()->text().isEmpty());
    EXPECT_EQ(dlg->MSFlexGrid1()->item(0, 1)->text(), QStringLiteral("4"));
    EXPECT_EQ(dlg->MSFlexGrid1()->currentRow(), 0);
}

} // namespace
