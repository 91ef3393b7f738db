#include "EditorApp.h"

#include "DiscBuild.h"
#include "DiscBurnDialog.h"
#include "DiscImage.h"
#include "FileUtil.h"
#include "Form1.h"
#include "MessageBox.h"
#include "MovieListModel.h"
#include "MovieListPanel.h"
#include "Open2.h"
#include "clsFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>

namespace {

const QString kImageCaption = QStringLiteral("ディスクイメージの作成");

// After a good image: where this computer has an optical drive, the offer to burn it.
void offerBurn(QWidget* window, const QString& image) {
    if (QDir(QStringLiteral("/dev"))
            .entryList({QStringLiteral("sr*")}, QDir::System | QDir::Files)
            .isEmpty())
        return;
    if (Messages::show(window, QStringLiteral("続けてディスクに書き込みますか？"),
                       QStringLiteral("書き込み"), MsgIcon::Question,
                       MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    auto* dialog = new DiscBurnDialog(image, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace

EditorApp::EditorApp(const QString& programFolder)
    : m_dialog(std::make_unique<Open2>(m_ctx, programFolder)) {
    connect(m_dialog.get(), &Open2::projectOpened, this, &EditorApp::onProjectOpened);
    connect(m_dialog.get(), &Open2::quitRequested, this, &EditorApp::quitRequested);
    connect(m_dialog.get(), &Open2::returnToMainWindow, this, &EditorApp::onDialogClosed);
}

EditorApp::~EditorApp() = default;

void EditorApp::start() {
    m_dialog->show();
}

void EditorApp::onProjectOpened() {
    if (!m_main) {
        m_main = std::make_unique<Form1>(m_ctx);
        connect(m_main.get(), &Form1::projectDialogRequested, this, &EditorApp::showDialogAgain);
        connect(m_main.get(), &Form1::windowClosed, this, &EditorApp::quitRequested);
        connect(m_main.get(), &Form1::buildRequested, this,
                [this] { (new DiscBuildJob(m_main.get(), windowInput()))->start(); });
        connect(m_main.get(), &Form1::imageRequested, this, &EditorApp::makeImage);
        MovieListPanel* panel = m_main->movieList();
        panel->setDiscFilesSize(
            [this] { return DiscBuild::playerBytes(m_ctx.AppDir, m_main->Check2()->isChecked()); });
        // The image's size follows the list, the runtime box and what the other tabs saved.
        m_sizer = new DiscImageSizer([this] { return windowInput(); }, m_main.get());
        connect(panel, &MovieListPanel::discContentsChanged, m_sizer, &DiscImageSizer::schedule);
        connect(m_main->Check2(), &QCheckBox::toggled, m_sizer, &DiscImageSizer::schedule);
        connect(m_main->SSTab1(), &QTabWidget::currentChanged, m_sizer, &DiscImageSizer::schedule);
        connect(m_main.get(), &Form1::projectSaved, m_sizer, &DiscImageSizer::schedule);
        // Files may have changed outside the editor while it was in the background.
        connect(qApp, &QGuiApplication::applicationStateChanged, m_sizer,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive)
                        m_sizer->schedule();
                });
        connect(m_sizer, &DiscImageSizer::measured, panel,
                [panel](qint64 sectors) { panel->showImageSize(sectors); });
    }
    m_main->DATAload();
    m_main->movieList()->showImageSize(-1);
    m_sizer->schedule();
    m_main->setEnabled(true);
    m_main->show();
    m_main->raise();
    m_main->activateWindow();
}

DiscBuildInput EditorApp::windowInput() const {
    DiscBuildInput in;
    in.projectPath = m_ctx.ProjectPath;
    in.appDir = m_ctx.AppDir;
    in.tempDir = m_ctx.TempDir;
    in.settings = m_main->menuSettings();
    in.runtime = m_main->Check2()->isChecked();
    const MovieListModel* list = m_main->movieList()->model();
    for (int r = 1; r <= list->MovieCount(); ++r)
        in.movies.append(
            {list->text(r, MovieListModel::ColDisc), list->text(r, MovieListModel::ColSource)});
    return in;
}

void EditorApp::makeImage() {
    Form1* window = m_main.get();
    // The image holds the project as saved, as the disc's player reads it.
    if (window->hasUnsavedChanges()) {
        const MsgAnswer a = Messages::show(
            window,
            QStringLiteral(
                "変更が保存されていません。保存してからディスクイメージを作成しますか？"),
            kImageCaption, MsgIcon::Question, MsgButtons::YesNoCancel);
        if (a == MsgAnswer::Cancel || (a == MsgAnswer::Yes && !window->SaveProject()))
            return;
    }
    const QString folder = QDir(m_ctx.ProjectPath).dirName();
    const QString target = clsFile(window).File_save(
        QStringLiteral("ディスクイメージの保存先"), QStringLiteral("ディスクイメージ"),
        QStringLiteral("*.iso"),
        QDir::homePath() + QLatin1Char('/') + folder + QStringLiteral(".iso"));
    if (target.isEmpty())
        return;
    if (const std::optional<QString> refused =
            DiscImage::targetProblem(m_ctx.ProjectPath, target)) {
        Messages::show(window, *refused, kImageCaption, MsgIcon::Exclamation);
        return;
    }
    DiscBuildInput in = DiscImage::savedInput(m_ctx.ProjectPath);
    in.appDir = m_ctx.AppDir;
    in.tempDir = m_ctx.TempDir;
    in.runtime = window->Check2()->isChecked();
    (new DiscImageJob(window, std::move(in), target, offerBurn))->start();
}

void EditorApp::showDialogAgain() {
    m_dialog->loadForm();
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void EditorApp::onDialogClosed() {
    if (m_main && !m_main->isEnabled()) {
        m_main->setEnabled(true);
        m_main->activateWindow();
        m_main->setFocus();
    }
}
