#include "CommandStrip.h"
#include "DiscContract.h"
#include "DiscImage.h"
#include "DiscImageSizer.h"
#include "EditorApp.h"
#include "Form1.h"
#include "MovieChecks.h"
#include "MovieListModel.h"
#include "MovieListPanel.h"
#include "NewProject.h"
#include "ProjectCatalog.h"
#include "TestSupport.h"
#include "clsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Command strip item 3 of a project opened through the dialog: the size shown on the "Disk"
// tab while the list changes, the question to save, the file chooser, the image.

// Orvo.exe of the program folder: 512 sectors on the image.
constexpr int kWindowsPlayerBytes = 1 << 20;

// A program folder with both players, a project "Trip" opened through the dialog and a video of
// `videoBytes` bytes beside them.
struct WindowProject {
    TestSupport::TempFolder tmp;
    TestSupport::ScriptedMessages messages;
    QFile video;
    std::unique_ptr<EditorApp> app;
    Form1* window = nullptr;

    explicit WindowProject(qint64 videoBytes) {
        TestSupport::writeBytes(tmp.file(ProjectCatalog::portableMarker()), {});
        QDir(tmp.path()).mkdir(QStringLiteral("Title"));
        QDir(tmp.path()).mkdir(QStringLiteral("out"));
        TestSupport::writeBytes(tmp.file(QStringLiteral("Menu/orvo")), "player");
        TestSupport::writeBytes(tmp.file(QStringLiteral("Menu/Orvo.exe")),
                                QByteArray(kWindowsPlayerBytes, 'w'));
        QDir().mkpath(tmp.file(QStringLiteral("videos")));
        video.setFileName(tmp.file(QStringLiteral("videos/a.mp4")));
        EXPECT_TRUE(video.open(QIODevice::WriteOnly) && video.resize(videoBytes));
        video.close();
        app = std::make_unique<EditorApp>(tmp.path());
        app->start();
        window =
            TestSupport::createAndOpenProject(*app, QStringLiteral("旅行"), QStringLiteral("Trip"));
    }
};

TEST(ImageFromWindow, TheSizeShownIsTheImageWrittenFromStripItemThree) {
    WindowProject p(3 << 20);
    TestSupport::TempFolder& tmp = p.tmp;
    TestSupport::ScriptedMessages& messages = p.messages;
    QFile& video = p.video;
    EditorApp& app = *p.app;
    Form1* window = p.window;
    ASSERT_NE(window, nullptr);
    ASSERT_NE(app.imageSizer(), nullptr);
    EXPECT_TRUE(window->Picture3()->isItemEnabled(CommandStrip::ImageItem));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.imageSizer()->sectors() > 0; }, 10000));
    const qint64 empty = app.imageSizer()->sectors();

    // The size follows the list.
    MovieListModel* list = window->movieList()->model();
    list->setText(1, MovieListModel::ColDisc, QStringLiteral("旅\\a.mp4"));
    list->setText(1, MovieListModel::ColSource, video.fileName());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.imageSizer()->sectors() >= empty + (3 << 20) / 2048; }, 10000));
    QLabel* shown = window->movieList()->imageSizeLabel();
    QLocale grouped = QLocale::system();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    EXPECT_TRUE(shown->accessibleName().contains(grouped.toString(app.imageSizer()->sectors())))
        << shown->accessibleName().toStdString();

    // Strip item 3: the unsaved list is saved first, then the image goes where the user says.
    FileDialogRequest asked;
    const QString target = tmp.file(QStringLiteral("out/trip.iso"));
    clsFile::setChooser([&](QWidget*, const FileDialogRequest& r) {
        asked = r;
        return target;
    });
    messages.clear();
    messages.answer({MsgAnswer::Yes});
    emit window->Picture3()->itemActivated(CommandStrip::ImageItem);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !messages.shown().isEmpty() &&
                   messages.shown().last().caption != QStringLiteral("保存");
        },
        20000));
    clsFile::setChooser({});
    EXPECT_TRUE(messages.texts().join(QLatin1Char('\n')).contains(QStringLiteral("保存しました")));
    EXPECT_EQ(messages.shown().last().caption, QStringLiteral("完了"))
        << messages.shown().last().text.toStdString();
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.suggestedName, QStringLiteral("Trip.iso"));
    EXPECT_EQ(window->findChild<QProgressDialog*>(), nullptr);
    const qint64 written = QFileInfo(target).size() / DiscImage::SectorBytes;
    EXPECT_GT(written, (3 << 20) / 2048);
    // What the save wrote is measured again: the size shown is the image's, to the sector.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.imageSizer()->sectors() == written; }, 10000))
        << app.imageSizer()->sectors() << " shown, " << written << " written";

    // An image inside the project would go onto the next image of it: refused.
    clsFile::setChooser([&](QWidget*, const FileDialogRequest&) {
        return tmp.file(QStringLiteral("Title/Trip/trip.iso"));
    });
    messages.clear();
    emit window->Picture3()->itemActivated(CommandStrip::ImageItem);
    clsFile::setChooser({});
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("外に保存")));
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("Title/Trip/trip.iso"))));
}

// The "Disk" tab's meter and the line under it show one size, the image's, as the list and the
// runtime box change, without "Check！"; the chooser shows the medium both use.
TEST(ImageFromWindow, MeterAndSectorLineShowOneSize) {
    WindowProject p(300 << 20);
    ASSERT_NE(p.window, nullptr);
    EditorApp& app = *p.app;
    QFile& video = p.video;
    TestSupport::ScriptedMessages& messages = p.messages;
    Form1* window = p.window;
    MovieListPanel* panel = window->movieList();
    EXPECT_EQ(panel->mediumChooser()->currentText(), QStringLiteral("CD (650M)"));
    auto agree = [&] {
        const qint64 sectors = app.imageSizer()->sectors();
        if (sectors <= 0)
            return false;
        const MovieChecks::Meter m =
            MovieChecks::imageMeter(sectors, panel->mediumChooser()->currentIndex());
        return panel->percentLabel()->text() == m.percentText &&
               panel->sizeLabel()->text() ==
                   QString(m.sizeText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    ASSERT_TRUE(QTest::qWaitFor(agree, 10000)) << panel->sizeLabel()->text().toStdString();
    const qint64 empty = app.imageSizer()->sectors();
    EXPECT_EQ(panel->sizeCaption()->text(), QStringLiteral("使用済残量（動画なし）"));

    // A movie added: 300 MB more on both, at once.
    MovieListModel* list = panel->model();
    list->setText(1, MovieListModel::ColDisc, QStringLiteral("a.mp4"));
    list->setText(1, MovieListModel::ColSource, video.fileName());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.imageSizer()->sectors() >= empty + (300 << 20) / 2048 && agree(); },
        10000))
        << panel->sizeLabel()->text().toStdString();
    EXPECT_EQ(panel->percentLabel()->text(), QStringLiteral("46%"));
    EXPECT_EQ(panel->sizeCaption()->text(), QStringLiteral("使用済残量"));
    // Another medium: the meter and the line measure against it.
    panel->mediumChooser()->setCurrentIndex(2);
    EXPECT_TRUE(agree());
    EXPECT_TRUE(panel->imageSizeLabel()->text().contains(QStringLiteral("DVD (4.7G)")));
    // Removed again: back to what the disc holds without it.
    list->setText(1, MovieListModel::ColSource, QString());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return app.imageSizer()->sectors() == empty && agree(); }, 10000));
    // The Windows player's box cleared: Orvo.exe is no longer counted.
    window->windowsPlayerBox()->setChecked(false);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // its sectors, and perhaps one more for the directories that name it
            const qint64 less = empty - app.imageSizer()->sectors();
            return less >= kWindowsPlayerBytes / 2048 && less <= kWindowsPlayerBytes / 2048 + 2 &&
                   agree();
        },
        10000))
        << app.imageSizer()->sectors() << " of " << empty;
    window->windowsPlayerBox()->setChecked(true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return app.imageSizer()->sectors() == empty && agree(); }, 10000));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

} // namespace
