#include "FolderView.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace FolderView {

QString fileManager() {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return {};
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"),
                    QStringLiteral("inode/directory")});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

bool show(const QString& folder) {
    return !fileManager().isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace FolderView
