#include "StartFolder.h"

#include "DiscContract.h"
#include "FileUtil.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool holdsData(const QString& folder) {
    return QFileInfo(FileUtil::findNoCase(folder, Disc::dataFolder())).isDir();
}

} // namespace

StartFolder findStartFolder(const QString& programFolder, const QStringList& arguments) {
    const QString whole = arguments.join(QLatin1Char(' '));
    if (arguments.size() == 1) {
        const QFileInfo named(arguments.front());
        if (named.isAbsolute() && named.isDir() && holdsData(named.absoluteFilePath()))
            return {named.absoluteFilePath(), QString(), true};
    }
    return {programFolder, whole, holdsData(programFolder)};
}
