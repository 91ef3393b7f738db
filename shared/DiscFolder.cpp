#include "DiscFolder.h"

#include "DiscContract.h"
#include "FileUtil.h"

DiscFolder::DiscFolder() : m_dataRelative(Disc::dataFolder()) {}

DiscFolder::DiscFolder(const QString& programFolder, const QString& commandLine)
    : m_program(FileUtil::fromDataPath(programFolder)), m_dataRelative(Disc::dataFolder()) {
    if (!m_program.endsWith(QLatin1Char('/')))
        m_program += QLatin1Char('/');
    if (!commandLine.isEmpty())
        m_dataRelative += QLatin1Char('/') + FileUtil::fromDataPath(commandLine);
}

QString DiscFolder::programFile(const QString& relative) const {
    return FileUtil::findNoCase(m_program, relative);
}

QString DiscFolder::dataFile(const QString& relative) const {
    return FileUtil::findNoCase(m_program, m_dataRelative + QLatin1Char('/') +
                                               FileUtil::fromDataPath(relative));
}
