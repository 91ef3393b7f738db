#pragma once

#include "EditorContext.h"

#include <QObject>

#include <memory>

class DiscImageSizer;
class Form1;
class Open2;

// Wires the editor's windows together: the project dialog is the first window; opening a
// project loads it into the main window, which is created at the first open; the main window's
// requests go to the disc jobs, and what the disc would hold to the image's size. It holds no
// behaviour of its own and never reaches into a window's widgets.
class EditorApp : public QObject {
    Q_OBJECT
public:
    explicit EditorApp(const QString& programFolder);
    ~EditorApp() override;

    void start();
    EditorContext& context() { return m_ctx; }
    Open2* dialog() const { return m_dialog.get(); }
    Form1* mainWindow() const { return m_main.get(); }
    // Keeps the disc image's size on the "Disk" tab up to date; null before the first open.
    DiscImageSizer* imageSizer() const { return m_sizer; }

signals:
    void quitRequested();

private:
    void onProjectOpened();
    void showDialogAgain();
    void onDialogClosed();

    EditorContext m_ctx;
    std::unique_ptr<Open2> m_dialog;
    std::unique_ptr<Form1> m_main;
    DiscImageSizer* m_sizer = nullptr; // owned by the main window
};
