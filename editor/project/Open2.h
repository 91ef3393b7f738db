#pragma once

#include "ProjectCatalog.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The project dialog "プロジェクトを開く": the catalogue grid, the button row and the
// expanding "新規作成" frame. Its behaviour lives in ProjectCatalog.
class Open2 : public QDialog {
    Q_OBJECT
public:
    // Heights of the dialog, collapsed and with the "新規作成" frame shown.
    static constexpr int CollapsedHeightTwips = 5475;
    static constexpr int ExpandedHeightTwips = 6705;

    // programFolder: where edit.dat and Title/ live (the editor's own folder).
    Open2(EditorContext& context, const QString& programFolder, QWidget* parent = nullptr);

    ProjectCatalog& catalog() { return m_catalog; }
    QTableWidget* MSFlexGrid1() const { return m_grid; }
    QPushButton* Command1(int index) const { return m_ok[index]; }
    QPushButton* Command2(int index) const { return m_cancel[index]; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* deleteButton() const { return m_delete; }
    QLineEdit* titleBox() const { return m_titleBox; }
    QLineEdit* folderBox() const { return m_folderBox; }
    QGroupBox* createFrame() const { return m_frame; }

    // Lays the grid's headings and column widths out again.
    void setform();
    // What the dialog does each time it comes up: the grid laid out and filled from the
    // catalogue file again, the "新規作成" frame folded away and emptied.
    void loadForm();
    // Shows the catalogue's rows in the grid.
    void showRows();

signals:
    // A project was handed over (ProjectPath is set); the dialog has closed.
    void projectOpened();
    // The dialog was closed without a project before any project was opened.
    void quitRequested();
    // The dialog was closed after a project had been opened: the main window comes back.
    void returnToMainWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setExpanded(bool on);
    void openSelected(ProjectCatalog::OpenTrigger trigger);
    void syncSelection();

    EditorContext& m_ctx;
    ProjectCatalog m_catalog;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok[2] = {};
    QPushButton* m_cancel[2] = {};
    QGroupBox* m_frame = nullptr;
    QLineEdit* m_titleBox = nullptr;
    QLineEdit* m_folderBox = nullptr;
    QString m_programFolder;
    bool m_handingOver = false;
};
