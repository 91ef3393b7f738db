#pragma once

#include "DiscBuild.h"
#include "EditorContext.h"

#include <QObject>

#include <memory>

class DiscImageSizer;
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
    // Keeps the disc image's size on the "Disk" tab up to date; null before the first open.
    DiscImageSizer* imageSizer() const { return m_sizer; }

signals:
    void quitRequested();

private:
    void onProjectOpened();
    void showDialogAgain();
    void onDialogClosed();
    // What the disc build and the image's size take from the main window now.
    DiscBuildInput windowInput() const;
    // Command strip item 3: asks to save, asks where, writes the image.
    void makeImage();

    EditorContext m_ctx;
    std::unique_ptr<Open2> m_dialog;
    std::unique_ptr<Form1> m_main;
    DiscImageSizer* m_sizer = nullptr; // owned by the main window
};
