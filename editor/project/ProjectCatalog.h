#pragma once

#include "AtomicFile.h"
#include "Catalogue.h"
#include "EditorContext.h"

#include <QList>
#include <QString>

class QWidget;

// What the project dialog does, without its widgets: the list of catalogue rows (row 1 is the
// first data row), the selected row, and creating, opening and deleting projects.
class ProjectCatalog {
public:
    enum class OpenTrigger { Button, DoubleClick };

    explicit ProjectCatalog(EditorContext& context) : m_ctx(context) {}

    // Loading the dialog: AppDir from the program folder, DataDir from dataFolderFor, edit.dat
    // made when missing, its records read, empty counts filled from the projects' "FileNum".
    void load(const QString& programFolder);

    // The file beside the program that says the user unpacked it to keep projects there.
    static QString portableMarker() { return QStringLiteral("portable"); }
    // Where the catalogue and the projects live for a program in `programFolder` (with its
    // trailing separator): the program folder itself when the user unpacked it there (the
    // marker file beside the program, and the folder writable), else the user's data folder
    // ($XDG_DATA_HOME/bexel/), so that an installed package or a build folder never holds
    // the user's projects.
    static QString dataFolderFor(const QString& programFolder);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // Data row n (1-based).
    const CatalogueRecord& row(int n) const { return m_rows[n - 1]; }
    const QList<CatalogueRecord>& rows() const { return m_rows; }
    int selectedRow() const { return m_selected; }
    void setSelectedRow(int n);

    // The dialog shows the "新規作成" frame.
    bool expanded() const { return m_expanded; }
    void setExpanded(bool on) { m_expanded = on; }

    // Frame "O K": a new project folder with its settings. False when refused.
    bool create(const QString& title, const QString& folder, QWidget* parent = nullptr);
    // "O K" of the button row or a double click: true when the project was handed over
    // (ProjectPath and ProjectOpened set); the caller closes the dialog and loads it.
    bool open(OpenTrigger trigger, QWidget* parent = nullptr);
    // "削除": the selected project folder to the trash, its row removed.
    void remove(QWidget* parent = nullptr);

    QString cataloguePath() const { return m_ctx.DataDir + QStringLiteral("edit.dat"); }
    QString titleFolder() const { return m_ctx.DataDir + QStringLiteral("Title/"); }
    QString projectPath(const QString& folder) const { return titleFolder() + folder + '/'; }

    // The project's settings file, found without regard to case.
    QString settingsFile(const QString& folder) const;

private:
    AtomicFile::Result writeCatalogue() const;
    AtomicFile::Result writeTitleSection(const QString& folder, const QString& title,
                                         const QString& count) const;

    EditorContext& m_ctx;
    QList<CatalogueRecord> m_rows;
    int m_selected = 1;
    bool m_expanded = false;
};
