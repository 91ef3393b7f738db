#pragma once

#include "DiscBuild.h"
#include "EditorContext.h"
#include "MenuData.h"

#include <QMainWindow>
#include <QStringList>

class CommandStrip;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class MovieListPanel;
class StoredFormWarning;
class SkinTab;
class DiscIconChooser;

// The editor's main window: the command strip, the five tabs and the menu settings on them.
// It is created at the first project open and lives until the editor ends; the movie list and
// the other tabs keep their behaviour in classes of their own.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(EditorContext& context, QWidget* parent = nullptr);
    ~Form1() override;

    // Fills the window from the project at ProjectPath.
    void DATAload();
    // Command strip item 1; false when the project could not be saved (the user was told).
    bool SaveProject();
    // The codec rows ("Codecを保存"); false when they could not be saved (the user was told).
    bool SaveCodecSettings();
    // The list or the settings differ from what the last load or save had.
    bool hasUnsavedChanges();
    // Command strip items 2 and 3 act only while enabled: each is enabled when something
    // connects to its signal (buildRequested, imageRequested), and may be switched here.
    void setBuildEnabled(bool on);
    void setImageEnabled(bool on);
    // "元のファイル名の保存": the source names into File.ini; false when that failed (told).
    bool SaveSourceNames();

    // What the settings boxes hold, and putting values into them.
    MenuSettings menuSettings() const;
    void setMenuSettings(const MenuSettings& settings);

    // What the disc jobs take from the window: the project, the program and work folders, the
    // menu settings, columns 4 and 5 of rows 1..MovieCount and the two player boxes. A copy: the
    // window may change while a job runs.
    DiscBuildInput discInput() const;
    // The runtime box ("必要なランタイムファイルをディスクに入れる") is ticked.
    bool runtimeOnDisc() const;
    // The Windows player's box ("Windows 用プレーヤー（Orvo.exe）をディスクに入れる") is ticked:
    // Orvo.exe goes to the disc root. Saved with the project; ticked for a new one.
    bool windowsPlayerOnDisc() const;
    // The disc image's size in sectors on the movie list's "Disk" tab; -1: not known yet.
    void showImageSize(qint64 sectors);

    CommandStrip* Picture3() const { return m_strip; }
    QTabWidget* SSTab1() const { return m_tabs; }
    QComboBox* Combo1() const { return m_combo1; }
    MovieListPanel* movieList() const { return m_movies; }
    QLineEdit* Text15(int index) const { return m_text15[index]; }
    // Under the menu title: how it will be stored when CP932 cannot hold it as typed.
    StoredFormWarning* menuTitleWarning() const { return m_menuTitleWarning; }
    QLineEdit* Text12(int k) const { return m_text12[k]; }
    QLineEdit* Text13(int k) const { return m_text13[k]; }
    QLineEdit* Text7(int k) const { return m_text7[k]; }
    QLineEdit* Text11(int k) const { return m_text11[k]; }
    // Project information: 0 title, 1 movie count (on the movie list's "Disk" tab), 2 folder.
    QLineEdit* Text8(int index) const;
    QLabel* iconLabel() const { return m_iconLabel; }
    QLabel* Image2() const { return m_image2; }
    DiscIconChooser* discIcon() const { return m_discIcon; }
    SkinTab* skinTab() const { return m_skins; }
    QCheckBox* Check2() const { return m_check2; }
    QCheckBox* windowsPlayerBox() const { return m_windowsBox; }
    QPushButton* Command17() const { return m_command17; }
    QPushButton* Command2() const { return m_command2; }

signals:
    // Command strip item 0: the project dialog comes back (the window is already disabled).
    void projectDialogRequested();
    // Command strip item 2.
    void buildRequested();
    // Command strip item 3.
    void imageRequested();
    // The project was saved.
    void projectSaved();
    // What the disc would hold may have changed: the list, the player boxes, a save, or what
    // another tab wrote (a tab was left).
    void discContentsChanged();
    // The window was closed: the editor ends.
    void windowClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    void onCommand(int item);
    QWidget* makeFileTab();
    QWidget* makeChapterTab();
    QWidget* makeSettingsTab();
    QWidget* makeSkinTab();
    QWidget* makeAutorunTab();
    QString projectPath() const { return m_ctx.ProjectPath; }
    // A failed save shown in the "保存" box.
    bool reportSaved(const MenuData::SaveResult& result);
    // What saving would write, to tell whether anything changed since the last load or save.
    QStringList projectState();

    EditorContext& m_ctx;
    QStringList m_savedState; // empty before the first load
    StoredFormWarning* m_menuTitleWarning = nullptr;
    CommandStrip* m_strip = nullptr;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_combo1 = nullptr;
    MovieListPanel* m_movies = nullptr;
    QLineEdit* m_text15[2] = {};
    QLineEdit* m_text12[Disc::Rows] = {};
    QLineEdit* m_text13[Disc::Rows] = {};
    QLineEdit* m_text7[Disc::Rows] = {};
    QLineEdit* m_text11[Disc::Rows] = {};
    QLineEdit* m_text8[3] = {};
    QLabel* m_iconLabel = nullptr;
    QLabel* m_image2 = nullptr;
    DiscIconChooser* m_discIcon = nullptr;
    SkinTab* m_skins = nullptr;
    QCheckBox* m_check2 = nullptr;
    QCheckBox* m_windowsBox = nullptr;
    QPushButton* m_command17 = nullptr;
    QPushButton* m_command2 = nullptr;
};
