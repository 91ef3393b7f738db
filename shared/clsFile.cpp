#include "clsFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

clsFile::Chooser& chooserSlot() {
    static clsFile::Chooser chooser;
    return chooser;
}

clsFile::Chooser& desktopSlot() {
    static clsFile::Chooser chooser;
    return chooser;
}

// The chooser of a test, else the desktop's; without either, Cancel.
QString choose(QWidget* owner, const FileDialogRequest& r) {
    const clsFile::Chooser& c = chooserSlot() ? chooserSlot() : desktopSlot();
    return c ? c(owner, r) : QString();
}

// A Windows pattern list "*.jpg;*.bmp" becomes Qt's "(*.jpg *.bmp)".
QString qtFilter(const QString& display, const QString& pattern) {
    QString globs = pattern;
    globs.replace(QLatin1Char(';'), QLatin1Char(' '));
    return display + QStringLiteral(" (") + globs + QLatin1Char(')');
}

} // namespace

clsFile::clsFile(QWidget* owner) : m_owner(owner) {}

FileDialogRequest clsFile::makeRequest(const QString& title, const QString& filterName,
                                       const QString& filterPattern, const QString& initialFolder) {
    FileDialogRequest r;
    r.title = title;
    // The name shows once, with its patterns in Qt's form: "画像ファイル (*.jpg *.bmp *.gif)".
    r.filters << qtFilter(filterName, filterPattern)
              << qtFilter(QStringLiteral("すべてのファイル"), QStringLiteral("*"));
    r.initialFolder = initialFolder.isEmpty() ? QDir::rootPath() : initialFolder;
    return r;
}

QString clsFile::File_select(const QString& title, const QString& filterName,
                             const QString& filterPattern, const QString& initialFolder) const {
    const FileDialogRequest r = makeRequest(title, filterName, filterPattern, initialFolder);
    const QString chosen = choose(m_owner, r);
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return {};
    return chosen;
}

QString clsFile::File_save(const QString& title, const QString& filterName,
                           const QString& filterPattern, const QString& suggestedPath) const {
    const QFileInfo suggested(suggestedPath);
    FileDialogRequest r = makeRequest(title, filterName, filterPattern, suggested.path());
    r.save = true;
    r.suggestedName = suggested.fileName();
    r.suffix = filterPattern.section(QLatin1Char('.'), 1).section(QLatin1Char(';'), 0, 0);
    QString chosen = choose(m_owner, r);
    if (chosen.isEmpty() || QFileInfo(chosen).isDir())
        return {};
    if (QFileInfo(chosen).suffix().isEmpty() && !r.suffix.isEmpty())
        chosen += QLatin1Char('.') + r.suffix;
    return chosen;
}

void clsFile::setChooser(Chooser chooser) {
    chooserSlot() = std::move(chooser);
}

void clsFile::setDesktopChooser(Chooser chooser) {
    desktopSlot() = std::move(chooser);
}
