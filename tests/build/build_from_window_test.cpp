#include "CommandStrip.h"
#include "DiscContract.h"
#include "EditorApp.h"
#include "Form1.h"
#include "MovieListModel.h"
#include "MovieListPanel.h"
#include "NewProject.h"
#include "Open2.h"
#include "ProjectCatalog.h"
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

// Command strip item 2 of a project opened through the dialog, with the runtime box ticked.
TEST(BuildFromWindow, StripItemTwoBuildsTheDiscShowsItAndSaysSo) {
    TestSupport::TempFolder tmp;
    TestSupport::ScriptedMessages messages;
    TestSupport::writeBytes(tmp.file(ProjectCatalog::portableMarker()), {});
    QDir(tmp.path()).mkdir(QStringLiteral("Title"));
    TestSupport::writeBytes(tmp.file(QStringLiteral("Menu/orvo")), "player");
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
    messages.clear();

    emit window->Picture3()->itemActivated(CommandStrip::BuildItem);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown().isEmpty(); }, 10000));
    const QString project = tmp.file(QStringLiteral("Title/Trip/"));
    EXPECT_EQ(messages.shown().last().caption, QStringLiteral("完了"))
        << messages.shown().last().text.toStdString();
    ASSERT_EQ(shown.urls.size(), 1);
    EXPECT_EQ(QDir(shown.urls[0].toLocalFile()), QDir(project));
    EXPECT_TRUE(QFileInfo(project + QStringLiteral("旅")).isDir());
    EXPECT_EQ(TestSupport::readBytes(project + QStringLiteral("orvo")), "player");
    EXPECT_EQ(TestSupport::readBytes(project + QStringLiteral("lib/libQt6Core.so.6")), "qt");
    EXPECT_EQ(window->findChild<QProgressDialog*>(), nullptr); // gone with the build
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

} // namespace

#include "build_from_window_test.moc"
