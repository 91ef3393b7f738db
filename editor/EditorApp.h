#pragma once

#include "EditorContext.h"

#include <QObject>

#include <memory>

class Form1;
class Open2;

// Ties the project dialog to the main window: the dialog is the first window; opening a
// project loads it into the main window, which is created at the first open.
class EditorApp : public QObject {
    Q_OBJECT
public:
    explicit EditorApp(const QString& programFolder);
    ~EditorApp() override;

    void start();
    EditorContext& context() { return m_ctx; }
    Open2* dialog() const { return m_dialog.get(); }
    Form1* mainWindow() const { return m_main.get(); }

signals:
    void quitRequested();

private:
    void onProjectOpened();
    void showDialogAgain();
    void onDialogClosed();

    EditorContext m_ctx;
    std::unique_ptr<Open2> m_dialog;
    std::unique_ptr<Form1> m_main;
};
