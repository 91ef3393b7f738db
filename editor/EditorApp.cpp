#include "EditorApp.h"

#include "Form1.h"
#include "Open2.h"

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
