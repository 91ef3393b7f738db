#pragma once

#include "EditorContext.h"

#include <QMainWindow>

class CommandStrip;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The editor's main window: the command strip, the five tabs and the menu settings on them.
// It is created at the first project open and lives until the editor ends.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(EditorContext& context, QWidget* parent = nullptr);
    ~Form1() override;

    // Fills the window from the project at ProjectPath.
    void DATAload();

    CommandStrip* Picture3() const { return m_strip; }
    QTabWidget* SSTab1() const { return m_tabs; }
    QComboBox* Combo1() const { return m_combo1; }

signals:
    // Command strip item 0: the project dialog comes back (the window is already disabled).
    void projectDialogRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onCommand(int item);
    QWidget* makeFileTab();
    QWidget* makeChapterTab();
    QWidget* makeSettingsTab();
    QWidget* makeSkinTab();
    QWidget* makeAutorunTab();

    EditorContext& m_ctx;
    CommandStrip* m_strip = nullptr;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_combo1 = nullptr;
};
