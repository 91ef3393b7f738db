#pragma once

#include "DiscContract.h"
#include "MovieTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The menu settings the main window shows on its tabs; saving reads them, loading fills them.
using MenuSettings = Disc::MenuSettings;

// What loading a project reads from its files.
struct LoadedProject {
    MenuSettings settings;
    int movieCount = 1; // "FileNum" within what the movie table holds
    bool hasMovieTable = false;
    QList<MovieRecord> records; // every record read, 0 to 70; sources as they were dropped
};

// The project's data files: data/movie2.dat, data/Movie.ini, autorun.inf and File.ini.
namespace MenuData {

struct SaveResult {
    bool ok = true;
    QString error; // in Japanese, for the "保存" message box
};

// What a new main window shows: codec row 0 and context-menu row 0 offer the codec installer.
MenuSettings startValues();

// movies: the rows 1..MovieCount of the movie list. A disc path that starts with a backslash
// loses that one backslash, in `movies` too, so the list shows what was saved.
// Nothing is written when the movie table cannot hold the movies or the data folder is
// missing or not writable. The source files are also kept exactly beside the movie table,
// which holds only what CP932 can. Each file is written once; the error names the first
// file that could not be written.
SaveResult SaveProject(const QString& projectPath, const MenuSettings& settings,
                       QList<MovieRecord>& movies);
// The codec rows into Movie.ini, exactly as typed.
SaveResult SaveCodecSettings(const QString& projectPath, const MenuSettings& settings);
// The file name part of each source file into File.ini, keyed by movie number.
SaveResult SaveSourceNames(const QString& projectPath, const QStringList& sourceFiles);

// Reads the settings and the movie table. "FileNum" is kept to what the movie table holds.
LoadedProject load(const QString& projectPath);
// What loading left out, for the user: a "FileNum" above the 70 movies the table holds. Empty
// when every movie was read.
QString leftOut(const LoadedProject& project);

QString dropLeadingBackslash(const QString& text);

} // namespace MenuData
