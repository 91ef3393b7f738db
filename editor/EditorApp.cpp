#include "EditorApp.h"

#include "DiscActions.h"
#include "DiscImageSizer.h"
#include "Form1.h"
#include "Open2.h"

#include <QGuiApplication>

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
        Form1* window = m_main.get();
        connect(window, &Form1::projectDialogRequested, this, &EditorApp::showDialogAgain);
        connect(window, &Form1::windowClosed, this, &EditorApp::quitRequested);
        connect(window, &Form1::buildRequested, window,
                [window] { DiscActions::buildFolder(*window); });
        connect(window, &Form1::imageRequested, window,
                [window] { DiscActions::makeImage(*window); });
        // The image's size follows what the disc would hold.
        m_sizer = new DiscImageSizer([window] { return window->discInput(); }, window);
        connect(window, &Form1::discContentsChanged, m_sizer, &DiscImageSizer::schedule);
        // Files may have changed outside the editor while it was in the background.
        connect(qApp, &QGuiApplication::applicationStateChanged, m_sizer,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive)
                        m_sizer->schedule();
                });
        connect(m_sizer, &DiscImageSizer::measured, window,
                [window](qint64 sectors) { window->showImageSize(sectors); });
    }
    m_main->DATAload();
    m_main->showImageSize(-1);
    m_sizer->schedule();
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
