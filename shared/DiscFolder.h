#pragma once

#include <QString>

// Where the player finds its files: the program folder, and below it the data folder "data"
// (or the subfolder of "data" named on the command line, so that one disc can carry several
// menus). Every lookup ignores the case of the names, as on the file system the disc is made
// for; names written in the data files use "\" and are converted here.
class DiscFolder {
public:
    DiscFolder();
    // The command line is taken as it stands: an empty one means the data folder itself.
    DiscFolder(const QString& programFolder, const QString& commandLine);

    // Ends with "/".
    const QString& programFolder() const { return m_program; }
    // "data" or "data/" + command line, relative to the program folder.
    const QString& dataRelative() const { return m_dataRelative; }

    // The file `relative` (either separator) below the program folder, or below the data
    // folder, in the spelling found on the disc.
    QString programFile(const QString& relative) const;
    QString dataFile(const QString& relative) const;

private:
    QString m_program;
    QString m_dataRelative;
};
