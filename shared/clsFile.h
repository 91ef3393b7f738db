#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What the file-open dialog is asked to show.
struct FileDialogRequest {
    QString title;
    QStringList filters; // Qt name filters, first one selected
    QString initialFolder;
};

// The editor's file-open dialog.
class clsFile {
public:
    using Chooser = std::function<QString(QWidget* owner, const FileDialogRequest&)>;

    explicit clsFile(QWidget* owner = nullptr);

    // Filters: filterName immediately followed by filterPattern, then "すべてのファイル(*.*)".
    // Returns the chosen existing file, or empty text on Cancel.
    QString File_select(const QString& title, const QString& filterName,
                        const QString& filterPattern, const QString& initialFolder) const;

    static FileDialogRequest makeRequest(const QString& title, const QString& filterName,
                                         const QString& filterPattern,
                                         const QString& initialFolder);

    // Tests put their own chooser here; null restores the QFileDialog one.
    static void setChooser(Chooser chooser);

private:
    QWidget* m_owner;
};
