#include "EditorApp.h"

#include "DiscBuild.h"
#include "Form1.h"
#include "MovieListModel.h"
#include "MovieListPanel.h"
#include "Open2.h"

#include <QCheckBox>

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
        connect(m_main.get(), &Form1::buildRequested, this, [this] {
            Form1* window = m_main.get();
            DiscBuildInput in;
            in.projectPath = m_ctx.ProjectPath;
            in.appDir = m_ctx.AppDir;
            in.tempDir = m_ctx.TempDir;
            in.settings = window->menuSettings();
            in.runtime = window->Check2()->isChecked();
            const MovieListModel* list = window->movieList()->model();
            for (int r = 1; r <= list->MovieCount(); ++r)
                in.movies.append({list->text(r, MovieListModel::ColDisc),
                                  list->text(r, MovieListModel::ColSource)});
            (new DiscBuildJob(window, std::move(in)))->start();
        });
        m_main->movieList()->setDiscFilesSize(
            [this] { return DiscBuild::playerBytes(m_ctx.AppDir, m_main->Check2()->isChecked()); });
    }
    m_main->DATAload();
    m_main->setEnabled(true);
    m_main->show();
    m_main->raise();
    m_main->activateWindow();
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
