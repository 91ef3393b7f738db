#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What the file dialog is asked to show.
struct FileDialogRequest {
    QString title;
    QStringList filters; // Qt name filters, first one selected
    QString initialFolder;
    bool save = false;     // asks where to write a file (the name may be new)
    QString suggestedName; // save: the name offered
    QString suffix;        // save: added to a name typed without one
};

// The editor's file dialogs.
class clsFile {
public:
    using Chooser = std::function<QString(QWidget* owner, const FileDialogRequest&)>;

    explicit clsFile(QWidget* owner = nullptr);

    // Filters: filterName with its patterns ("画像ファイル (*.jpg *.bmp)"), then every file.
    // Returns the chosen existing file, or empty text on Cancel.
    QString File_select(const QString& title, const QString& filterName,
                        const QString& filterPattern, const QString& initialFolder) const;

    // Asks where to write a file: `suggestedPath` is offered, `filterPattern` ("*.iso") gives
    // the suffix added to a name typed without one. Returns the chosen path, or empty text on
    // Cancel or when the chosen name is a folder.
    QString File_save(const QString& title, const QString& filterName, const QString& filterPattern,
                      const QString& suggestedPath) const;

    static FileDialogRequest makeRequest(const QString& title, const QString& filterName,
                                         const QString& filterPattern,
                                         const QString& initialFolder);

    // Tests put their own chooser here; null restores the desktop's.
    static void setChooser(Chooser chooser);
    // The desktop's file dialog, installed by a program with a screen (DesktopDialogs).
    static void setDesktopChooser(Chooser chooser);

private:
    QWidget* m_owner;
};
