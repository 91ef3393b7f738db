#include "CommandStrip.h"
#include "DiscContract.h"
#include "EditorApp.h"
#include "Form1.h"
#include "MovieListModel.h"
#include "MovieListPanel.h"
#include "NewProject.h"
#include "Open2.h"
#include "ProjectCatalog.h"
#include "SkinEditor.h"
#include "SkinFile.h"
#include "SkinTab.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the file manager: file URLs come here instead of to the desktop.
class FolderShown : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void show(const QUrl& url) { urls << url; }
};

// The desktop's answer to which program opens folders, from an xdg-mime first on the search
// path: `manager`, or none when empty.
struct FileManager {
    explicit FileManager(const QString& folder) : bin(folder), path(qgetenv("PATH")) {
        QDir().mkpath(bin);
        qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    }
    ~FileManager() { qputenv("PATH", path); }
    void answer(const QByteArray& manager) const {
        const QString script = bin + QStringLiteral("/xdg-mime");
        TestSupport::writeBytes(script, "#!/bin/sh\necho " + manager + "\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString bin;
    QByteArray path;
};

// Command strip item 2 of a project opened through the dialog, with the runtime box ticked
// and the Windows player's box first cleared, then as a new project has it.
TEST(BuildFromWindow, StripItemTwoBuildsTheDiscShowsItAndSaysSo) {
    TestSupport::TempFolder tmp;
    TestSupport::ScriptedMessages messages;
    const FileManager files(tmp.file(QStringLiteral("bin")));
    files.answer("files.desktop");
    TestSupport::writeBytes(tmp.file(ProjectCatalog::portableMarker()), {});
    QDir(tmp.path()).mkdir(QStringLiteral("Title"));
    TestSupport::writeBytes(tmp.file(QStringLiteral("Menu/orvo")), "player");
    TestSupport::writeBytes(tmp.file(QStringLiteral("Menu/Orvo.exe")), "windows player");
    TestSupport::writeBytes(tmp.file(QStringLiteral("Menu/lib/libQt6Core.so.6")), "qt");
    TestSupport::writeBytes(tmp.file(QStringLiteral("videos/a.avi")), "video");
    FolderShown shown;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &shown, "show");

    EditorApp app(tmp.path());
    app.start();
    Form1* window =
        TestSupport::createAndOpenProject(app, QStringLiteral("旅行"), QStringLiteral("Trip"));
    ASSERT_NE(window, nullptr);
    MovieListModel* list = window->movieList()->model();
    list->setText(1, MovieListModel::ColDisc, QStringLiteral("旅\\a.avi"));
    list->setText(1, MovieListModel::ColSource, tmp.file(QStringLiteral("videos/a.avi")));
    window->Check2()->setChecked(true);
    EXPECT_TRUE(window->Picture3()->isItemEnabled(CommandStrip::BuildItem));
    const auto build = [&] {
        messages.clear();
        emit window->Picture3()->itemActivated(CommandStrip::BuildItem);
        return QTest::qWaitFor([&] { return !messages.shown().isEmpty(); }, 10000);
    };
    const QString project = tmp.file(QStringLiteral("Title/Trip/"));

    ASSERT_TRUE(window->windowsPlayerBox()->isChecked());
    window->windowsPlayerBox()->setChecked(false);
    ASSERT_TRUE(build());
    EXPECT_EQ(messages.shown().last().caption, QStringLiteral("完了"))
        << messages.shown().last().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(project + Disc::autorunProgram()));

    window->windowsPlayerBox()->setChecked(true);
    ASSERT_TRUE(build());
    EXPECT_EQ(messages.shown().last().caption, QStringLiteral("完了"))
        << messages.shown().last().text.toStdString();
    EXPECT_EQ(TestSupport::readBytes(project + Disc::autorunProgram()), "windows player");
    ASSERT_EQ(shown.urls.size(), 2);
    EXPECT_EQ(QDir(shown.urls[0].toLocalFile()), QDir(project));
    EXPECT_TRUE(QFileInfo(project + QStringLiteral("旅")).isDir());
    EXPECT_EQ(TestSupport::readBytes(project + QStringLiteral("orvo")), "player");
    EXPECT_EQ(TestSupport::readBytes(project + QStringLiteral("lib/libQt6Core.so.6")), "qt");
    EXPECT_EQ(window->findChild<QProgressDialog*>(), nullptr); // gone with the build

    // A desktop without a file manager: the folder is not shown, and the message says so.
    files.answer("");
    messages.clear();
    emit window->Picture3()->itemActivated(CommandStrip::BuildItem);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown().isEmpty(); }, 10000));
    EXPECT_EQ(messages.shown().last().caption, QStringLiteral("注意"));
    EXPECT_TRUE(messages.shown().last().text.contains(QStringLiteral("ファイルマネージャー")))
        << messages.shown().last().text.toStdString();
    EXPECT_EQ(shown.urls.size(), 2);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// Two projects in one run, each with a skin of its own: the skin chosen in the second never
// reaches the disc of the first when the first is opened and built again.
TEST(BuildFromWindow, SkinsChosenInTwoProjectsStayTheirOwn) {
    TestSupport::TempFolder tmp;
    TestSupport::ScriptedMessages messages;
    TestSupport::writeBytes(tmp.file(ProjectCatalog::portableMarker()), {});
    QDir(tmp.path()).mkdir(QStringLiteral("Title"));
    TestSupport::writeBytes(tmp.file(QStringLiteral("Menu/orvo")), "player");
    // A set whose one picture item is "Film", with two variations.
    const QString set = tmp.file(QStringLiteral("Skin/UMI/"));
    QDir().mkpath(set);
    ASSERT_TRUE(SkinFile::writeTable(set + QStringLiteral("Skin.dat"),
                                     {{QStringLiteral("フィルム"), 0, 0, 510, 54,
                                       QStringLiteral("Film"), QStringLiteral("GRA")}})
                    .ok);
    TestSupport::writeBytes(set + QStringLiteral("夕焼け/Film"), "sunset film");
    TestSupport::writeBytes(set + QStringLiteral("標準/Film"), "standard film");
    FolderShown shown;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &shown, "show");

    EditorApp app(tmp.path());
    app.start();
    const auto build = [&](Form1* window) {
        messages.clear();
        emit window->Picture3()->itemActivated(CommandStrip::BuildItem);
        return QTest::qWaitFor([&] { return !messages.shown().isEmpty(); }, 10000);
    };
    const auto openRow = [&](int row) {
        app.dialog()->MSFlexGrid1()->setCurrentCell(row - 1, 0);
        QTest::mouseClick(app.dialog()->Command1(0), Qt::LeftButton);
    };
    const auto reopen = [&](Form1* window, int row) {
        window->Picture3()->hover(5);
        window->Picture3()->activate();
        openRow(row);
    };
    const QString first = tmp.file(QStringLiteral("Title/First/data/Skin/Film"));
    const QString second = tmp.file(QStringLiteral("Title/Second/data/Skin/Film"));

    Form1* window =
        TestSupport::createAndOpenProject(app, QStringLiteral("一つ目"), QStringLiteral("First"));
    ASSERT_NE(window, nullptr);
    SkinEditor* skins = window->skinTab()->editor();
    skins->Load(QStringLiteral("UMI"));
    skins->Recall(QStringLiteral("夕焼け"));
    ASSERT_TRUE(build(window));
    EXPECT_EQ(TestSupport::readBytes(first), "sunset film");

    window->Picture3()->hover(5);
    window->Picture3()->activate();
    app.dialog()->titleBox()->setText(QStringLiteral("二つ目"));
    app.dialog()->folderBox()->setText(QStringLiteral("Second"));
    QTest::mouseClick(app.dialog()->Command1(1), Qt::LeftButton);
    openRow(2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("二つ目"));
    skins->Load(QStringLiteral("UMI"));
    skins->Recall(QStringLiteral("標準"));
    ASSERT_TRUE(build(window));
    EXPECT_EQ(TestSupport::readBytes(second), "standard film");

    // The first project again: its own skin comes back, on the screen and on its disc.
    reopen(window, 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("一つ目"));
    EXPECT_EQ(TestSupport::readBytes(skins->workDir() + QStringLiteral("Film")), "sunset film");
    ASSERT_TRUE(build(window));
    EXPECT_EQ(TestSupport::readBytes(first), "sunset film");
    EXPECT_EQ(TestSupport::readBytes(second), "standard film");
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

} // namespace

#include "build_from_window_test.moc"
